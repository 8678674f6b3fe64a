// Shared fixture of the rules tests: a Game wired to a recording front end
// and a recording network link, with a small text table, and helpers that
// set up a game in progress on a board picture.
#pragma once

#include "flow/GameFlow.h"
#include "flow/Moves.h"
#include "model/Board.h"
#include "model/Game.h"
#include "model/Provinces.h"
#include "support/BoardPicture.h"
#include "support/RecordingLink.h"

#include "support/RecordingFrontEnd.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace vell::test {

// Texts of the rules, short and recognisable.
inline const char* RULES_TEXTS =
    "3000:Network game\n3001:Island\n3002:Day\n"
    "4040: took too long\n4520:Left\n4540:Timed out\n4541:ran out of time\n"
    "4560:Surrendered\n4561:gives up\n4570:Winner\n4571:wins\n"
    "5000:Tip\n5010:tip1\n5011:tip2\n5012:tip3\n5013:tip4\n5014:tip5\n5015:tip6\n"
    "5016:tip7\n5017:tip8\n5018:tip9\n5030:more tips?\n"
    "5230:Very Stupid\n5231:Stupid\n5232:Clever\n5233:Very Clever\n5804:Unplayable\n"
    "6000:Save first?\n6001:Surrender?\n6002:Restart?\n6004:Put it down\n"
    "6005:Men can move\n6006:Money to spend\n6008:End anyway?\n6011:We give up\n"
    "6016:Scores not written\n6020:Undo all?\n";

class RulesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        game.front = &front;
        game.net = &link;
        game.texts.LoadFromBytes(RULES_TEXTS);
    }

    // A game in progress on board b: colours 0..colours-1 in play, colour 0
    // a person to move, the others computers (unless kinds are given), day 1.
    void Begin(const Board& b, int colours = 2, std::vector<int> kinds = {}) {
        game.board = b;
        game.rec.iColours = colours;
        for (int c = 0; c < MAX_COLOURS; ++c) {
            int kind = c < colours ? (c == 0 ? KIND_PERSON : KIND_COMPUTER) : KIND_NONE;
            if (c < static_cast<int>(kinds.size())) kind = kinds[c];
            game.rec.iKind[c] = kind;
        }
        game.rec.iPlaying = 1;
        game.rec.iGameOver = 0;
        game.iWaitingRoom = 0;
        game.rec.iDay = 1;
        game.rec.iCurrentColour = 0;
        game.rec.iSelected = game.rec.iInHand = game.rec.iLifted = 0;
        game.rec.iOfferWait = 0;
        for (int32_t& t : game.rec.iTakenOver)
            t = 0;
        game.undoDepth = 0;
        game.iComputerMoving = 0;
        FindProvinces(game, 0);
        TakeTurnStartSnapshot(game);
    }

    int Index(int column, int row) const { return HexIndex(column, row); }
    Hex& H(int column, int row) { return game.board[HexIndex(column, row)]; }
    // The capital hex of the province of (column, row).
    Hex& CapitalOf(int column, int row) {
        return game.board[game.provinces[H(column, row).province].capital];
    }
    void Select(int column, int row) { game.rec.iSelected = H(column, row).province; }
    // Text of a shown tip.
    static std::string TipText(int code) { return "tip" + std::to_string(code) + "\n\nmore tips?"; }
    int Count(Sound s) const {
        return static_cast<int>(std::count(front.sounds.begin(), front.sounds.end(), s));
    }

    Game game;
    RecordingFrontEnd front;
    RecordingLink link;
};

} // namespace vell::test
