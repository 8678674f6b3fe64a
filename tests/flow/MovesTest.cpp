// Tests of a person's moves: the drop check and its tips, buying, putting
// down (moves, combining, clearing, captures), the undo stack over many
// lifts, the tips' run counting, the network sends and damaged values.
#include "flow/Moves.h"
#include "flow/GameFlow.h"
#include "flow/Timers.h"
#include "model/Board.h"
#include "model/Provinces.h"

#include "support/RecordingFrontEnd.h"
#include "support/RulesFixture.h"

#include <gtest/gtest.h>

using namespace vell;
using namespace vell::test;

namespace {

// Colour 0 (the person) holds columns 6..9, colour 1 columns 10..13, rows
// 5..8; a second, small province of colour 0 lies apart in column 16
// (its capital on (16,5)).
//   own: capital (6,5) with 100, castle (7,7), man3 (8,6), man2 (8,7),
//        inland tree (7,6), grave (6,8)
//   enemy: tree (10,5), land (10,6) and (10,7); (10,7) is guarded by a
//        castle at (11,7) and a man3 at (10,8); capital (13,8)
Board MovesBoard() {
    Board b{};
    FillRect(b, 6, 9, 5, 8, LAND, 0);
    FillRect(b, 10, 13, 5, 8, LAND, 1);
    FillRect(b, 16, 16, 5, 6, LAND, 0);
    At(b, 6, 5).content = CAPITAL;
    At(b, 7, 7).content = CASTLE;
    At(b, 8, 6).content = MAN3;
    At(b, 8, 7).content = MAN2;
    At(b, 7, 6).content = TREE_EVERYWHERE;
    At(b, 6, 8).content = GRAVE;
    At(b, 10, 5).content = TREE_EVERYWHERE;
    At(b, 11, 7).content = CASTLE;
    At(b, 10, 8).content = MAN3;
    At(b, 13, 8).content = CAPITAL;
    return b;
}

class MovesTest : public RulesTest {
  protected:
    void Start(const Board& b) {
        Begin(b);
        H(6, 5).treasury = 100;
        Select(6, 5);
        TakeTurnStartSnapshot(game);
    }
    void SetUp() override {
        RulesTest::SetUp();
        Start(MovesBoard());
    }
    // Lifts the man at (c, r) and moves the pointer well away.
    void LiftAndDrag(int c, int r) {
        ASSERT_EQ(LiftMan(game, Index(c, r), 100, 100), 1);
        MovePointer(game, 150, 150);
    }
    int Treasury() { return H(6, 5).treasury; }
};

} // namespace

TEST_F(MovesTest, CheckDropRefusalsAndAcceptances) {
    struct Case {
        int16_t hand;
        int col, row; // target; col -1 for an index off the board
        int accepted;
        int tip;              // 0: no tip
        bool oi;              // refusal sound
        int markCol, markRow; // marked hex, col 0 for none
    };
    const Case cases[] = {
        {MAN1, 20, 20, 0, TIP_SEA, false, 0, 0},
        {MAN1, -1, 0, 0, TIP_SEA, false, 0, 0},
        {CASTLE, 10, 6, 0, TIP_CASTLE_OUTSIDE, false, 0, 0},
        {CASTLE, 16, 6, 0, TIP_CASTLE_OUTSIDE, false, 0, 0},
        {CASTLE, 7, 6, 0, TIP_CASTLE_NOT_ON_LAND, false, 0, 0},
        {CASTLE, 6, 5, 0, TIP_CASTLE_NOT_ON_LAND, false, 0, 0}, // the castle rule comes first
        {CASTLE, 6, 8, 1, 0, false, 0, 0},
        {CASTLE, 9, 5, 1, 0, false, 0, 0},
        {MAN1, 6, 5, 0, TIP_OWN_CAPITAL_OR_CASTLE, true, 6, 5},
        {MAN1, 7, 7, 0, TIP_OWN_CAPITAL_OR_CASTLE, true, 7, 7},
        {MAN2, 8, 6, 0, TIP_TOO_STRONG, true, 8, 6}, // 2 + 3 > 4
        {MAN2, 8, 7, 1, 0, false, 0, 0},             // 2 + 2 = 4
        {MAN3, 10, 7, 0, TIP_DEFENDED, true, 10, 8}, // the man3 defends, not the castle
        {MAN4, 10, 7, 1, 0, false, 0, 0},
        {MAN1, 10, 5, 1, 0, false, 0, 0}, // an undefended enemy tree next to the province
        {MAN1, 10, 6, 1, 0, false, 0, 0}, // an empty enemy hex next to it
        {MAN1, 12, 6, 0, TIP_OUT_OF_REACH, false, 0, 0},
        {MAN1, 16, 6, 0, TIP_OUT_OF_REACH, false, 0, 0}, // own, but another province
        {MAN1, 7, 6, 1, 0, false, 0, 0},
    };
    game.rec.iDay = 0; // every tip shows at once
    for (const Case& c : cases) {
        front.questions.clear();
        front.sounds.clear();
        game.iHighlightHex = 0;
        game.rec.iInHand = c.hand;
        const int target = c.col < 0 ? 5000 : Index(c.col, c.row);
        const std::string what =
            std::to_string(c.hand) + " on " + std::to_string(c.col) + "," + std::to_string(c.row);
        EXPECT_EQ(CheckDrop(game, target), c.accepted) << what;
        if (c.tip) {
            ASSERT_EQ(front.questions.size(), 1u) << what;
            EXPECT_EQ(front.questions[0].text, TipText(c.tip)) << what;
            EXPECT_EQ(front.questions[0].caption, "Tip");
        } else {
            EXPECT_TRUE(front.questions.empty()) << what;
        }
        EXPECT_EQ(Count(Sound::Oi), c.oi ? 1 : 0) << what;
        EXPECT_EQ(game.iHighlightHex, c.markCol ? Index(c.markCol, c.markRow) : 0) << what;
    }
}

// The tip of a marked refusal talks about the marker: it must already be
// on the board (set and drawn) while the tip is open, and the clock's next
// tick after the tip takes it away.
TEST_F(MovesTest, TheMarkerStandsWhileItsTipIsOpen) {
    struct MarkAtTip : RecordingFrontEnd {
        const Game* game = nullptr;
        int markAtTip = -1;
        bool drawnBeforeTip = false;
        Answer Ask(const std::string& text, const std::string& caption, Buttons b) override {
            markAtTip = game->iHighlightHex;
            drawnBeforeTip = !redraws.empty() && redraws.back() == RENDER_ALL;
            return RecordingFrontEnd::Ask(text, caption, b);
        }
    };
    struct Case {
        int16_t hand;
        int col, row;         // target
        int markCol, markRow; // the hex the tip points at
    };
    const Case cases[] = {
        {MAN1, 6, 5, 6, 5},   // own capital
        {MAN2, 8, 6, 8, 6},   // too strong together
        {MAN3, 10, 7, 10, 8}, // the defender, not the target
    };
    game.rec.iDay = 0; // every tip shows at once
    for (const Case& c : cases) {
        MarkAtTip tipFront;
        tipFront.game = &game;
        game.front = &tipFront;
        game.iHighlightHex = 0;
        game.rec.iInHand = c.hand;
        const std::string what = std::to_string(c.col) + "," + std::to_string(c.row);
        EXPECT_EQ(CheckDrop(game, Index(c.col, c.row)), 0) << what;
        ASSERT_EQ(tipFront.questions.size(), 1u) << what;
        EXPECT_EQ(tipFront.markAtTip, Index(c.markCol, c.markRow)) << what;
        EXPECT_TRUE(tipFront.drawnBeforeTip) << what;
        EXPECT_EQ(game.iHighlightHex, Index(c.markCol, c.markRow)) << what;
        ClockTimerTick(game);
        EXPECT_EQ(game.iHighlightHex, 0) << what;
        game.front = &front;
    }
}

TEST_F(MovesTest, BuyingMenRaisesTheManInHandTenAtATime) {
    H(6, 5).treasury = 35;
    for (int k = 1; k <= 3; ++k) {
        EXPECT_EQ(BuyMan(game, 1, 0, 0), 1);
        EXPECT_EQ(game.rec.iInHand, MAN1 + k - 1);
        EXPECT_EQ(Treasury(), 35 - 10 * k);
    }
    EXPECT_EQ(BuyMan(game, 1, 0, 0), 0); // 5 left
    EXPECT_EQ(game.rec.iInHand, MAN3);
    EXPECT_EQ(Treasury(), 5);
    EXPECT_EQ(game.undoDepth, 3);
    EXPECT_EQ(Count(Sound::PickUp), 3);
}

TEST_F(MovesTest, WhatTheHandBlocksWhenBuying) {
    struct Case {
        int16_t hand;
        int manBought, castleBought;
    };
    const Case cases[] = {
        {0, 1, 1}, {MAN1, 1, 0}, {MAN3, 1, 0}, {MAN4, 0, 0}, {CASTLE, 0, 0},
    };
    for (const Case& c : cases) {
        H(6, 5).treasury = 100;
        game.rec.iInHand = c.hand;
        EXPECT_EQ(BuyMan(game, 1, 0, 0), c.manBought) << c.hand;
        game.rec.iInHand = c.hand;
        H(6, 5).treasury = 100;
        EXPECT_EQ(BuyCastle(game, 0, 0), c.castleBought) << c.hand;
        if (c.castleBought) {
            EXPECT_EQ(game.rec.iInHand, CASTLE);
            EXPECT_EQ(Treasury(), 85);
        }
    }
    // A castle needs 15 in the capital, a man 10.
    game.rec.iInHand = 0;
    H(6, 5).treasury = 14;
    EXPECT_EQ(BuyCastle(game, 0, 0), 0);
    EXPECT_EQ(BuyMan(game, 1, 0, 0), 1);
    game.rec.iInHand = 0;
    H(6, 5).treasury = 9;
    EXPECT_EQ(BuyMan(game, 0, 0, 0), 0);
}

TEST_F(MovesTest, StackPurchaseLiftsButRightClickDoesNot) {
    game.rec.iLifted = 0;
    ASSERT_EQ(BuyMan(game, 0, 40, 50), 1);
    EXPECT_EQ(game.rec.iLifted, 0);
    ASSERT_EQ(BuyMan(game, 1, 40, 50), 1);
    EXPECT_EQ(game.rec.iLifted, 1);
    EXPECT_EQ(game.iDragMoved, 0);
}

TEST_F(MovesTest, PiecesPutOnTheSeaAtTheTurnStart) {
    // A man bought by right click stays in hand, paid for.
    ASSERT_EQ(BuyMan(game, 0, 0, 0), 1);
    MovePointer(game, 300, 300);
    EXPECT_EQ(PutDown(game, Index(20, 20)), DROP_REFUSED);
    EXPECT_EQ(game.rec.iInHand, MAN1);
    EXPECT_EQ(Treasury(), 90);

    // A lifted man goes back to his hex, and the board is as it was.
    UndoAllMoves(game);
    game.rec.iLifted = 0;
    const Board before = game.board;
    LiftAndDrag(8, 6);
    EXPECT_EQ(H(8, 6).content, LAND);
    EXPECT_EQ(PutDown(game, Index(20, 20)), DROP_REFUSED);
    EXPECT_EQ(game.rec.iInHand, 0);
    EXPECT_EQ(game.board, before);

    // A man bought on the stack: the money comes back.
    ASSERT_EQ(BuyMan(game, 1, 0, 0), 1);
    MovePointer(game, 300, 300);
    EXPECT_EQ(PutDown(game, Index(20, 20)), DROP_REFUSED);
    EXPECT_EQ(game.rec.iInHand, 0);
    EXPECT_EQ(Treasury(), 100);
}

TEST_F(MovesTest, ClickWithoutDragKeepsThePieceInHandAndThenCarriesIt) {
    ASSERT_EQ(LiftMan(game, Index(8, 6), 100, 100), 1);
    MovePointer(game, 102, 98); // within 2 pixels: not a drag
    EXPECT_EQ(game.iDragMoved, 0);
    EXPECT_EQ(PutDown(game, Index(9, 6)), DROP_CARRIED);
    EXPECT_EQ(game.rec.iInHand, MAN3);
    EXPECT_EQ(game.rec.iLifted, 0);
    // Carried onto the sea now, he stays in hand.
    MovePointer(game, 103, 100);
    EXPECT_EQ(game.iDragMoved, 1);
    EXPECT_EQ(PutDown(game, Index(20, 20)), DROP_REFUSED);
    EXPECT_EQ(game.rec.iInHand, MAN3);
    // And clicked onto his target he is placed.
    EXPECT_EQ(PutDown(game, Index(9, 6)), DROP_PLACED);
    EXPECT_EQ(H(9, 6).content, MAN3);
}

TEST_F(MovesTest, PuttingDownOnOwnLand) {
    struct Case {
        int fromCol, fromRow, toCol, toRow;
        int16_t result;
        int16_t moved;
        Sound sound;
    };
    const Case cases[] = {
        {8, 7, 9, 7, MAN2, 0, Sound::PutDown}, // empty land: may move again
        {8, 7, 7, 6, MAN2, 1, Sound::PutDown}, // clearing a tree takes his action
        {8, 7, 6, 8, MAN2, 1, Sound::PutDown}, // so does clearing a grave
        {8, 7, 8, 7, MAN2, 0, Sound::PutDown}, // back on his own hex
    };
    for (const Case& c : cases) {
        UndoAllMoves(game);
        front.sounds.clear();
        LiftAndDrag(c.fromCol, c.fromRow);
        EXPECT_EQ(PutDown(game, Index(c.toCol, c.toRow)), DROP_PLACED);
        EXPECT_EQ(H(c.toCol, c.toRow).content, c.result);
        EXPECT_EQ(H(c.toCol, c.toRow).moved, c.moved);
        EXPECT_EQ(Count(c.sound), 1);
        EXPECT_EQ(game.rec.iInHand, 0);
        EXPECT_EQ(LiftMan(game, Index(c.toCol, c.toRow), 0, 0), c.moved ? 0 : 1);
    }
}

TEST_F(MovesTest, CombiningMen) {
    // Man2 on man2 becomes a man4 and keeps the target's moved mark.
    H(8, 6).content = MAN2;
    H(8, 6).moved = 1;
    TakeTurnStartSnapshot(game);
    LiftAndDrag(8, 7);
    EXPECT_EQ(PutDown(game, Index(8, 6)), DROP_PLACED);
    EXPECT_EQ(H(8, 6).content, MAN4);
    EXPECT_EQ(H(8, 6).moved, 1);
    EXPECT_EQ(Count(Sound::Add), 1);
    // A bought man1 on a man3 makes another man4.
    UndoAllMoves(game);
    H(8, 6).content = MAN3;
    H(8, 6).moved = 0;
    ASSERT_EQ(BuyMan(game, 1, 0, 0), 1);
    MovePointer(game, 50, 50);
    EXPECT_EQ(PutDown(game, Index(8, 6)), DROP_PLACED);
    EXPECT_EQ(H(8, 6).content, MAN4);
    EXPECT_EQ(H(8, 6).moved, 0);
}

TEST_F(MovesTest, CapturesPlayTheSoundOfWhatStoodThere) {
    struct Case {
        int16_t target;
        int16_t attacker;
        Sound sound;
    };
    const Case cases[] = {
        {LAND, MAN1, Sound::Capture},
        {GRAVE, MAN1, Sound::Capture},
        {TREE_EVERYWHERE, MAN1, Sound::KillTreeEverywhere},
        {TREE_COASTAL, MAN1, Sound::KillTreeCoastal},
        {CAPITAL, MAN2, Sound::KillCapital},
        {CASTLE, MAN3, Sound::KillCastle},
        {MAN1, MAN2, Sound::KillMan1},
        {MAN2, MAN3, Sound::KillMan2},
        {MAN3, MAN4, Sound::KillMan3},
    };
    for (const Case& c : cases) {
        Board b = MovesBoard();
        At(b, 10, 6).content = c.target;
        if (c.target == CAPITAL) At(b, 13, 8).content = LAND; // its province's only capital
        At(b, 8, 6).content = c.attacker;
        Start(b);
        front.sounds.clear();
        LiftAndDrag(8, 6);
        EXPECT_EQ(PutDown(game, Index(10, 6)), DROP_PLACED) << c.target;
        EXPECT_EQ(Count(c.sound), 1) << c.target;
        const Hex& t = H(10, 6);
        EXPECT_EQ(t.content, c.attacker);
        EXPECT_EQ(t.colour, 0);
        EXPECT_EQ(t.moved, 1);
        // The province pass ran: the hex is part of the selected province.
        EXPECT_EQ(t.province, H(6, 5).province);
        EXPECT_EQ(game.rec.iSelected, t.province);
        EXPECT_EQ(game.provinces[t.province].count, 17);
        EXPECT_EQ(LiftMan(game, Index(10, 6), 0, 0), 0); // he has acted
        EXPECT_EQ(game.rec.iGameOver, 0);
    }
}

TEST_F(MovesTest, CapturingTheLastEnemyHexWinsTheGame) {
    Board b{};
    FillRect(b, 6, 6, 5, 6, LAND, 0);
    At(b, 6, 6).content = MAN1;
    FillRect(b, 6, 6, 7, 7, LAND, 1);
    Begin(b);
    Select(6, 5);
    LiftAndDrag(6, 6);
    EXPECT_EQ(PutDown(game, Index(6, 7)), DROP_PLACED);
    EXPECT_EQ(game.rec.iGameOver, 1);
    EXPECT_EQ(front.victories, std::vector<int>{0});
    EXPECT_EQ(game.rec.iPlaying, 0); // back to the start screen after the dialog
}

TEST_F(MovesTest, SeventeenLiftsLoseTheFirstSnapshotButUndoAllStillReachesTheStart) {
    const Board start = game.board;
    Board afterFirstMove{};
    int col = 8;
    for (int k = 0; k < UNDO_LIMIT + 1; ++k) {
        LiftAndDrag(col, 6);
        const int to = col == 8 ? 9 : 8;
        ASSERT_EQ(PutDown(game, Index(to, 6)), DROP_PLACED) << k;
        col = to;
        if (k == 0) afterFirstMove = game.board;
    }
    EXPECT_EQ(game.undoDepth, UNDO_LIMIT);
    for (int k = 0; k < UNDO_LIMIT; ++k)
        UndoCommand(game);
    EXPECT_EQ(game.undoDepth, 0);
    EXPECT_EQ(game.board, afterFirstMove); // just before the second lift
    UndoCommand(game);                     // nothing left: nothing happens
    EXPECT_EQ(game.board, afterFirstMove);

    front.answers = {Answer::No};
    UndoAllMovesCommand(game);
    EXPECT_EQ(game.board, afterFirstMove);
    EXPECT_EQ(front.questions.back().text, "Undo all?");
    UndoAllMovesCommand(game); // Yes
    EXPECT_EQ(game.board, start);
    EXPECT_EQ(game.iNothingToUndo, 1);
}

TEST_F(MovesTest, UndoReturnsTheMoneyOfAPurchase) {
    ASSERT_EQ(BuyCastle(game, 0, 0), 1);
    EXPECT_EQ(game.iNoMoveYet, 0);
    EXPECT_EQ(game.iNothingToUndo, 0);
    UndoCommand(game);
    EXPECT_EQ(Treasury(), 100);
    EXPECT_EQ(game.rec.iInHand, 0);
}

TEST_F(MovesTest, AColourTakenOverByTheComputerIsNoLongerPlayedByHand) {
    ASSERT_EQ(BuyMan(game, 1, 0, 0), 1); // bought while still the person's
    const int treasury = Treasury();
    game.rec.iTakenOver[game.rec.iCurrentColour] = 1;
    EXPECT_EQ(BuyMan(game, 1, 0, 0), 0);
    EXPECT_EQ(PutDown(game, Index(8, 6)), DROP_NOTHING);
    UndoCommand(game);
    EXPECT_EQ(Treasury(), treasury); // the computer's money and stack stay as they are
    EXPECT_EQ(game.rec.iInHand, MAN1);
    game.rec.iTakenOver[game.rec.iCurrentColour] = 0;
    UndoCommand(game);
    EXPECT_EQ(game.rec.iInHand, 0);
}

TEST_F(MovesTest, TipsNeedARunOfRefusalsAfterTheFirstDay) {
    // (code, shown?) in sequence, on day 1.
    const std::pair<int, bool> steps[] = {
        {3, false}, {3, true},              // most tips: the second time in a row
        {3, false}, {3, true},              // a shown tip forgets the run
        {6, false}, {6, false}, {6, true},  // defended: the third time
        {9, false}, {9, false}, {9, true},  // a man who has acted: the third time
        {3, false}, {4, false}, {3, false}, // another code starts a new run
        {3, true},
    };
    int shown = 0;
    for (const auto& [code, expected] : steps) {
        ShowTip(game, code);
        const int now = static_cast<int>(front.questions.size());
        EXPECT_EQ(now > shown, expected) << code;
        if (now > shown) {
            EXPECT_EQ(front.questions.back().text, TipText(code));
        }
        shown = now;
    }
}

TEST_F(MovesTest, ASuccessfulPutDownForgetsTheRun) {
    ShowTip(game, TIP_SEA);
    LiftAndDrag(8, 7);
    ASSERT_EQ(PutDown(game, Index(9, 7)), DROP_PLACED);
    ShowTip(game, TIP_SEA);
    EXPECT_TRUE(front.questions.empty());
}

TEST_F(MovesTest, TipOptionAndItsQuestion) {
    game.rec.iDay = 0;
    front.answers = {Answer::No}; // "keep showing tips?" No
    ShowTip(game, TIP_OUT_OF_REACH);
    EXPECT_EQ(game.options.showTips, 0);
    ShowTip(game, TIP_OUT_OF_REACH);
    EXPECT_EQ(front.questions.size(), 1u);
    EXPECT_EQ(game.iQuestionOpen, 0);
}

TEST_F(MovesTest, PressesOnTheBoard) {
    game.rec.iDay = 0;
    game.rec.iSelected = 0;
    EXPECT_EQ(PressOnHex(game, Index(10, 6), 0, 0), PressResult::OtherDay0);
    EXPECT_EQ(front.questions.back().text, TipText(TIP_OTHER_COLOUR_DAY0));
    EXPECT_EQ(PressOnHex(game, Index(20, 20), 0, 0), PressResult::Elsewhere);
    EXPECT_EQ(PressOnHex(game, Index(16, 5), 0, 0), PressResult::OwnLand);
    EXPECT_EQ(game.rec.iSelected, H(16, 5).province); // two hexes: selected
    H(8, 7).moved = 1;
    EXPECT_EQ(PressOnHex(game, Index(8, 7), 0, 0), PressResult::MovedMan);
    EXPECT_EQ(game.rec.iSelected, H(6, 5).province);
    EXPECT_EQ(front.questions.back().text, TipText(TIP_MAN_HAS_MOVED));
    EXPECT_EQ(PressOnHex(game, Index(8, 6), 10, 20), PressResult::Lifted);
    EXPECT_EQ(game.rec.iInHand, MAN3);

    // A lone hex of one's own is never selected.
    Board b = MovesBoard();
    At(b, 16, 6).content = SEA;
    Start(b);
    game.rec.iSelected = 0;
    EXPECT_EQ(PressOnHex(game, Index(16, 5), 0, 0), PressResult::OwnLand);
    EXPECT_EQ(game.rec.iSelected, 0);
}

TEST_F(MovesTest, NoMovesOutsideThePersonsTurn) {
    struct Case {
        const char* what;
        void (*set)(Game&, RecordingLink&);
    };
    const Case cases[] = {
        {"computer to move", [](Game& g, RecordingLink&) { g.rec.iCurrentColour = 1; }},
        {"game over", [](Game& g, RecordingLink&) { g.rec.iGameOver = 1; }},
        {"no game", [](Game& g, RecordingLink&) { g.rec.iPlaying = 0; }},
        {"waiting room", [](Game& g, RecordingLink&) { g.iWaitingRoom = 1; }},
        {"current colour damaged", [](Game& g, RecordingLink&) { g.rec.iCurrentColour = 77; }},
    };
    for (const Case& c : cases) {
        Start(MovesBoard());
        game.iWaitingRoom = 0;
        c.set(game, link);
        const Board before = game.board;
        EXPECT_EQ(LiftMan(game, Index(8, 6), 0, 0), 0) << c.what;
        EXPECT_EQ(BuyMan(game, 1, 0, 0), 0) << c.what;
        EXPECT_EQ(BuyCastle(game, 0, 0), 0) << c.what;
        game.rec.iInHand = MAN1;
        EXPECT_EQ(PutDown(game, Index(9, 6)), DROP_NOTHING) << c.what;
        EXPECT_EQ(game.board, before) << c.what;
        EXPECT_EQ(game.undoDepth, 0) << c.what;
        game.rec.iInHand = 0;
    }
}

TEST_F(MovesTest, DamagedSelectionAndHandAreRefusedSafely) {
    game.rec.iSelected = 7000;
    EXPECT_EQ(BuyMan(game, 1, 0, 0), 0);
    game.rec.iSelected = -3;
    EXPECT_EQ(BuyCastle(game, 0, 0), 0);
    // A selection whose capital entry points off the board, or at a hex
    // that is no longer a capital of the colour.
    Select(6, 5);
    game.provinces[game.rec.iSelected].capital = 9999;
    EXPECT_EQ(BuyMan(game, 1, 0, 0), 0);
    game.provinces[game.rec.iSelected].capital = static_cast<int16_t>(Index(13, 8));
    EXPECT_EQ(BuyMan(game, 1, 0, 0), 0);
    EXPECT_EQ(H(13, 8).treasury, 0);

    game.rec.iInHand = 99;
    EXPECT_EQ(PutDown(game, Index(9, 6)), DROP_NOTHING);
    EXPECT_EQ(game.rec.iInHand, 0);
    EXPECT_EQ(LiftMan(game, -5, 0, 0), 0);
    EXPECT_EQ(LiftMan(game, 100000, 0, 0), 0);
    EXPECT_EQ(PressOnHex(game, -1, 0, 0), PressResult::Elsewhere);
}

TEST_F(MovesTest, NetworkSendsOfEachAction) {
    game.iNetworkStatus = NET_HOST;
    const int from = Index(8, 6), to = Index(9, 6);
    ASSERT_EQ(LiftMan(game, from, 100, 100), 1);
    EXPECT_EQ(link.calls, (std::vector<std::string>{"Holding 12 100 100",
                                                    "ChangeHex " + std::to_string(from)}));
    link.calls.clear();
    MovePointer(game, 120, 130);
    EXPECT_EQ(link.calls, std::vector<std::string>{"Holding 12 120 130"});
    link.calls.clear();
    ASSERT_EQ(PutDown(game, to), DROP_PLACED);
    EXPECT_EQ(link.calls,
              (std::vector<std::string>{"Holding 0 120 130", "ChangeHex " + std::to_string(to)}));

    // A refused drop that restores the snapshot sends the whole board.
    LiftAndDrag(9, 6);
    link.calls.clear();
    ASSERT_EQ(PutDown(game, Index(20, 20)), DROP_REFUSED);
    EXPECT_EQ(link.calls,
              (std::vector<std::string>{"Holding 0 150 150", "WholeWorld 0", "UpdateScreen"}));
    link.calls.clear();
    UndoCommand(game);
    EXPECT_EQ(link.calls,
              (std::vector<std::string>{"Holding 0 150 150", "WholeWorld 0", "UpdateScreen"}));

    // A purchase sends the hand and the capital.
    link.calls.clear();
    ASSERT_EQ(BuyMan(game, 1, 7, 8), 1);
    EXPECT_EQ(link.calls, (std::vector<std::string>{"Holding 10 7 8",
                                                    "ChangeHex " + std::to_string(Index(6, 5))}));
}

TEST_F(MovesTest, NothingIsSentWithoutANetworkGame) {
    LiftAndDrag(8, 6);
    PutDown(game, Index(10, 6));
    UndoCommand(game);
    BuyMan(game, 1, 0, 0);
    EXPECT_TRUE(link.calls.empty());
}

TEST_F(MovesTest, ReturnPieceInHandAlwaysEmptiesTheHand) {
    // Every snapshot on the stack holds a piece in hand (the one with an
    // empty hand was dropped): the turn start takes over.
    const Board start = game.board;
    game.rec.iInHand = MAN1;
    for (int k = 0; k < UNDO_LIMIT + 1; ++k)
        PushUndo(game);
    ReturnPieceInHand(game);
    EXPECT_EQ(game.rec.iInHand, 0);
    EXPECT_EQ(game.board, start);
    // Even a turn start with a piece in hand (a loaded game) ends empty.
    game.rec.iInHand = MAN2;
    TakeTurnStartSnapshot(game);
    ReturnPieceInHand(game);
    EXPECT_EQ(game.rec.iInHand, 0);
}
