// The game's commands without a window: which are enabled in each state of
// a session, and what RunGameCommand does with the game's own commands and
// with those it leaves to a window.
#include "flow/Commands.h"
#include "flow/GameFlow.h"
#include "model/Board.h"

#include "support/RulesFixture.h"

#include <gtest/gtest.h>

using namespace vell;
using namespace vell::test;

namespace {

Board TwoLines() {
    Board b{};
    FillRect(b, 4, 4, 2, 5, LAND, 0);
    FillRect(b, 8, 8, 2, 5, LAND, 1);
    return b;
}

class CommandsTest : public RulesTest {};

} // namespace

TEST_F(CommandsTest, EnablingFollowsTheStateOfTheSession) {
    struct Case {
        const char* state;
        void (*set)(Game&);
        bool save, endTurn, newGame, scheme;
    };
    const Case cases[] = {
        {"my move", [](Game&) {}, true, true, true, true},
        {"computer's move", [](Game& g) { g.rec.iCurrentColour = 1; }, true, false, true, true},
        {"taken over", [](Game& g) { g.rec.iTakenOver[0] = 1; }, true, false, true, true},
        {"game over", [](Game& g) { g.rec.iGameOver = 1; }, false, false, true, true},
        {"no game", [](Game& g) { g.rec.iPlaying = 0; }, false, false, true, true},
        {"waiting room", [](Game& g) { g.iWaitingRoom = 1; }, true, false, true, true},
        {"network game", [](Game& g) { g.iNetworkStatus = NET_JOINED; }, false, true, false, false},
    };
    for (const Case& c : cases) {
        Begin(TwoLines());
        game.iNetworkStatus = NET_NONE;
        c.set(game);
        EXPECT_EQ(CommandEnabled(game, CMD_SAVE), c.save) << c.state;
        EXPECT_EQ(CommandEnabled(game, CMD_END_TURN), c.endTurn) << c.state;
        EXPECT_EQ(IsMyMove(game), c.endTurn) << c.state;
        EXPECT_EQ(CommandEnabled(game, CMD_NEW_CHALLENGE), c.newGame) << c.state;
        EXPECT_EQ(CommandEnabled(game, CMD_SCHEME_PASTELS), c.scheme) << c.state;
        EXPECT_FALSE(CommandEnabled(game, CMD_NEW_NETWORK)) << c.state;
        EXPECT_TRUE(CommandEnabled(game, CMD_ABOUT)) << c.state;
    }
}

TEST_F(CommandsTest, TheGamesOwnCommandsRunWithoutAWindow) {
    Begin(TwoLines());
    game.options.showTips = 1;
    EXPECT_EQ(RunGameCommand(game, CMD_SHOW_TIPS, 0), CommandOutcome::Done);
    EXPECT_EQ(game.options.showTips, 0);
    // Undo with nothing to undo is not enabled and changes nothing.
    EXPECT_EQ(RunGameCommand(game, CMD_UNDO, 0), CommandOutcome::Disabled);
    // Windows are the caller's.
    for (int command : {CMD_ABOUT, CMD_MAP_EDITOR, CMD_SHOW_GRAPHS, CMD_EXIT, CMD_WEBSITE})
        EXPECT_EQ(RunGameCommand(game, command, 0), CommandOutcome::ForTheWindow) << command;
    // End turn hands the move to the computer colour.
    game.options.showWarning = 0;
    EXPECT_EQ(RunGameCommand(game, CMD_END_TURN, 0), CommandOutcome::Done);
    EXPECT_EQ(game.rec.iCurrentColour, 1);
    EXPECT_EQ(RunGameCommand(game, CMD_END_TURN, 0), CommandOutcome::Disabled);
}
