// Tests of the game flow: the start of a game and its credit, turns and
// days, skipped colours, the End turn warnings, the surrender offer,
// victory and the challenge scores, Surrender in each role, new games from
// islands and maps, Restart, and the window title.
#include "flow/GameFlow.h"
#include "flow/Moves.h"
#include "flow/NewGame.h"
#include "formats/GameFile.h"
#include "formats/MapFile.h"
#include "islands/IslandGenerator.h"
#include "islands/ShareOut.h"
#include "model/Board.h"
#include "model/Provinces.h"

#include "support/RulesFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>

using namespace vell;
using namespace vell::test;

namespace {

// Colour c owns a line of `length` hexes in column 4 + 4c from row 2 down;
// lines are apart from each other.
Board LinesBoard(int colours, int length = 3) {
    Board b{};
    for (int c = 0; c < colours; ++c)
        FillRect(b, 4 + 4 * c, 4 + 4 * c, 2, 1 + length, LAND, c);
    return b;
}

int LineCapital(const Game& game, int c) {
    return game.provinces[game.board[HexIndex(4 + 4 * c, 2)].province].capital;
}

class FlowTest : public RulesTest {
  protected:
    // A new game on board b with all colours in play persons (so no
    // computer turn runs), started through StartGame.
    void StartWithPersons(const Board& b, int colours, int challenge = 0) {
        game.board = b;
        game.rec.iColours = colours;
        for (int c = 0; c < MAX_COLOURS; ++c)
            game.rec.iKind[c] = c < colours ? KIND_PERSON : 0;
        StartGame(game, challenge);
    }
};

} // namespace

TEST_F(FlowTest, StartOfGameCreditByNumberOfColours) {
    struct Case {
        int colours;
        int firstColourMoney; // colour 0 at its first turn
        int otherMoney;       // the others before their first turn
        int creditRecord;     // day record 0: the income of the last credit
    };
    // Each line earns 3 a credit: (colours - 2) credits at the start, one more
    // at the colour's first turn.
    const Case cases[] = {{2, 3, 0, 0}, {3, 6, 3, 3}, {6, 15, 12, 3}};
    for (const Case& c : cases) {
        StartWithPersons(LinesBoard(c.colours), c.colours);
        EXPECT_EQ(game.rec.iDay, 0);
        EXPECT_EQ(game.rec.iCurrentColour, 0);
        EXPECT_EQ(game.board[LineCapital(game, 0)].treasury, c.firstColourMoney) << c.colours;
        for (int k = 1; k < c.colours; ++k) {
            EXPECT_EQ(game.board[LineCapital(game, k)].treasury, c.otherMoney) << c.colours;
            EXPECT_EQ(game.dayStats[0].income[k], c.creditRecord) << c.colours;
        }
        EXPECT_EQ(game.dayStats[1].income[0], 3);
        EXPECT_EQ(game.undoDepth, 0);
        EXPECT_EQ(game.iNothingToUndo, 1);
        EXPECT_EQ(front.titles.back(), "Vell - Island #1 (very stupid) Day 1");
    }
}

TEST_F(FlowTest, StartClearsTheLeftoversOfTheLastGame) {
    Board b = LinesBoard(2);
    for (Hex& h : b) {
        h.treasury = 77;
        h.newTree = 1;
        h.aiSaving = 1;
    }
    game.rec.iTakenOver[1] = 1;
    game.rec.iGameOver = 1;
    game.rec.iViewX = 50;
    game.rec.iOfferWait = 2;
    std::strcpy(game.rec.szFilePath, "/tmp/old.vel");
    game.dayStats[40].hexes[0] = 9;
    StartWithPersons(b, 2);
    EXPECT_EQ(game.rec.iTakenOver[1], 0);
    EXPECT_EQ(game.rec.iGameOver, 0);
    EXPECT_EQ(game.rec.iViewX, 0);
    EXPECT_EQ(game.rec.iOfferWait, 0);
    EXPECT_EQ(game.rec.szFilePath[0], '\0');
    EXPECT_EQ(game.dayStats[40].hexes[0], 0);
    EXPECT_EQ(game.board[HexIndex(20, 20)].treasury, 0);
    EXPECT_EQ(game.board[HexIndex(4, 2)].newTree, 0);
}

TEST_F(FlowTest, TurnsPassAndDaysAreRecorded) {
    Board b = LinesBoard(2, 4);
    At(b, 8, 5).content = MAN1; // colour 1 has a man
    StartWithPersons(b, 2);
    game.options.showWarning = 0;
    EndTurnCommand(game);
    EXPECT_EQ(game.rec.iCurrentColour, 1);
    EXPECT_EQ(game.rec.iDay, 0);
    EndTurnCommand(game);
    EXPECT_EQ(game.rec.iCurrentColour, 0);
    EXPECT_EQ(game.rec.iDay, 1);
    const DayStats& day1 = game.dayStats[1];
    EXPECT_EQ(day1.hexes[0], 4);
    EXPECT_EQ(day1.hexes[1], 4);
    EXPECT_EQ(day1.strength[1], 1);
    EXPECT_EQ(day1.largest[0], 4);
    EXPECT_EQ(game.dayStats[1].income[1], 4); // colour 1's turn start of day 0
    EXPECT_EQ(game.dayStats[2].income[0], 4); // colour 0's of day 1
    EXPECT_EQ(front.titles.back(), "Vell - Island #1 (very stupid) Day 2");
}

TEST_F(FlowTest, TheDayCountStopsWhereGameFilesCanStillHoldIt) {
    Board b = LinesBoard(2, 4);
    StartWithPersons(b, 2);
    game.options.showWarning = 0;
    game.rec.iDay = MAX_DAY - 1;
    for (int turn = 0; turn < 6; ++turn)
        EndTurnCommand(game);
    EXPECT_EQ(game.rec.iDay, MAX_DAY);
    EXPECT_EQ(game.rec.iCurrentColour, 0);
    // What the game writes on that day reads back.
    const auto bytes = EncodeGameFile(game.rec, game.board, game.provinces, game.dayStats);
    auto back = std::make_unique<Game>();
    EXPECT_EQ(DecodeGameFile(bytes, back->rec, back->board, back->provinces, back->dayStats), 1);
}

TEST_F(FlowTest, ColourWithOnlyLoneHexesIsSkippedButItsTreesGrow) {
    Board b = LinesBoard(2);
    FillRect(b, 4, 4, 2, 4, SEA, NO_COLOUR);
    FillRect(b, 4, 4, 2, 2, GRAVE, 0); // colour 0: two lone hexes, one a grave
    FillRect(b, 4, 4, 4, 4, LAND, 0);
    StartWithPersons(b, 2);
    EXPECT_EQ(game.rec.iCurrentColour, 1);
    EXPECT_EQ(game.rec.iDay, 0);
    EXPECT_EQ(At(game.board, 4, 2).content, TREE_COASTAL);
    // At the next day colour 0 is passed again: its new grave becomes a tree.
    At(game.board, 4, 4).content = GRAVE;
    game.options.showWarning = 0;
    EndTurnCommand(game);
    EXPECT_EQ(game.rec.iCurrentColour, 1);
    EXPECT_EQ(game.rec.iDay, 1);
    EXPECT_EQ(At(game.board, 4, 4).content, TREE_COASTAL);
}

TEST_F(FlowTest, NobodyLeftToMoveEndsTheGameInsteadOfTurningForever) {
    Board b{};
    FillRect(b, 4, 4, 2, 2, LAND, 0);
    FillRect(b, 8, 8, 2, 2, LAND, 1);
    StartWithPersons(b, 2);
    EXPECT_EQ(game.rec.iGameOver, 1);
    EXPECT_TRUE(front.victories.empty());
}

TEST_F(FlowTest, EndTurnWarnings) {
    struct Case {
        const char* what;
        int warning, day, manMoved, money, noMoveYet;
        const char* question; // "" for none
        Answer answer;
        bool ends;
    };
    const Case cases[] = {
        {"both reasons, No", 1, 1, 0, 10, 1, "Men can move\nMoney to spend\n\nEnd anyway?",
         Answer::No, false},
        {"both reasons, Yes", 1, 1, 0, 10, 1, "Men can move\nMoney to spend\n\nEnd anyway?",
         Answer::Yes, true},
        {"free men do not count on day 0", 1, 0, 0, 9, 1, "", Answer::Yes, true},
        {"money only", 1, 1, 1, 20, 0, "Money to spend\n\nEnd anyway?", Answer::No, false},
        {"warning off, nothing done yet", 0, 1, 0, 20, 1, "End anyway?", Answer::No, false},
        {"warning off, after a move", 0, 1, 0, 20, 0, "", Answer::Yes, true},
        {"warning off, nothing to warn of", 0, 1, 1, 3, 1, "", Answer::Yes, true},
    };
    for (const Case& c : cases) {
        Board b = LinesBoard(2, 4);
        At(b, 4, 5).content = MAN1;
        Begin(b, 2, {KIND_PERSON, KIND_PERSON});
        game.options.showWarning = c.warning;
        game.rec.iDay = c.day;
        At(game.board, 4, 5).moved = static_cast<int16_t>(c.manMoved);
        game.board[LineCapital(game, 0)].treasury = static_cast<int16_t>(c.money);
        game.iNoMoveYet = c.noMoveYet;
        front.questions.clear();
        front.answers = {c.answer};
        EndTurnCommand(game);
        if (*c.question) {
            ASSERT_EQ(front.questions.size(), 1u) << c.what;
            EXPECT_EQ(front.questions[0].text, c.question) << c.what;
            EXPECT_EQ(front.questions[0].buttons, Buttons::YesNo) << c.what;
        } else {
            EXPECT_TRUE(front.questions.empty()) << c.what;
        }
        EXPECT_EQ(game.rec.iCurrentColour, c.ends ? 1 : 0) << c.what;
    }
}

TEST_F(FlowTest, EndTurnWithAPieceInHandOnlyTellsToPutItDown) {
    Begin(LinesBoard(2), 2, {KIND_PERSON, KIND_PERSON});
    game.rec.iInHand = MAN1;
    EndTurnCommand(game);
    ASSERT_EQ(front.questions.size(), 1u);
    EXPECT_EQ(front.questions[0].text, "Put it down");
    EXPECT_EQ(front.questions[0].buttons, Buttons::Ok);
    EXPECT_EQ(game.rec.iCurrentColour, 0);
}

TEST_F(FlowTest, EndTurnAndAutoMoveNeedAPersonHereWhoIsNotBeingPlayedFor) {
    Begin(LinesBoard(2), 2, {KIND_PERSON, KIND_PERSON});
    game.options.showWarning = 0;
    game.iComputerMoving = 1;
    EndTurnCommand(game);
    AutoMoveCommand(game);
    EXPECT_EQ(game.rec.iCurrentColour, 0);
    game.iComputerMoving = 0;
    game.rec.iTakenOver[0] = 1;
    EndTurnCommand(game);
    AutoMoveCommand(game);
    EXPECT_EQ(game.rec.iCurrentColour, 0);
    EXPECT_EQ(game.iComputerMoving, 0);
}

namespace {

// Colour 0 (a person) owns `big` hexes, colour 1 (the computer) `small`.
Board LeadBoard(int big, int small) {
    Board b{};
    FillRect(b, 4, 4, 1, big, LAND, 0);
    FillRect(b, 8, 8, 1, small, LAND, 1);
    return b;
}

} // namespace

TEST_F(FlowTest, SurrenderOfferOnlyForALeadingPersonAlone) {
    struct Case {
        const char* what;
        int big, small, current;
        int third; // kind of colour 2, which owns a two-hex line (0: not in play)
        int leaderKind;
        bool asked;
    };
    const Case cases[] = {
        {"more than three times", 13, 4, 0, 0, KIND_PERSON, true},
        {"exactly three times", 12, 4, 0, 0, KIND_PERSON, false},
        {"leader not the colour ending its turn", 13, 4, 1, 0, KIND_PERSON, false},
        {"another person still alive", 13, 4, 0, KIND_PERSON, KIND_PERSON, false},
        {"another person, but dead", 13, 4, 0, -KIND_PERSON, KIND_PERSON, true},
        {"a computer colour leads", 13, 4, 0, 0, KIND_COMPUTER, false},
    };
    for (const Case& c : cases) {
        Board b = LeadBoard(c.big, c.small);
        int colours = 2;
        if (c.third != 0) {
            FillRect(b, 12, 12, 1, 2, LAND, 2);
            colours = 3;
        }
        Begin(b, colours, {c.leaderKind, KIND_COMPUTER, c.third < 0 ? -c.third : c.third});
        if (c.third < 0) At(game.board, 12, 1).content = At(game.board, 12, 2).content = LAND;
        game.rec.iCurrentColour = c.current;
        front.questions.clear();
        front.answers = {Answer::No};
        SurrenderOffer(game);
        EXPECT_EQ(front.questions.size(), c.asked ? 1u : 0u) << c.what;
        if (c.asked) {
            EXPECT_EQ(front.questions[0].text, "We give up") << c.what;
            EXPECT_EQ(game.rec.iOfferWait, OFFER_WAIT_AFTER_NO) << c.what;
        }
    }
}

TEST_F(FlowTest, RefusedOfferWaitsThreeQualifyingTurnEnds) {
    Begin(LeadBoard(13, 4));
    front.answers = {Answer::No};
    SurrenderOffer(game);
    ASSERT_EQ(front.questions.size(), 1u);
    for (int k = 0; k < OFFER_WAIT_AFTER_NO; ++k)
        SurrenderOffer(game);
    EXPECT_EQ(front.questions.size(), 1u);
    EXPECT_EQ(game.rec.iOfferWait, 0);
    SurrenderOffer(game); // the fourth asks again
    EXPECT_EQ(front.questions.size(), 2u);
}

TEST_F(FlowTest, AcceptedOfferHandsOverTheIslandAndWins) {
    Board b = LeadBoard(13, 4);
    At(b, 8, 3).content = MAN2;
    At(b, 8, 4).content = TREE_EVERYWHERE;
    Begin(b);
    game.options.showWarning = 0;
    EndTurnCommand(game); // the offer is made at the end of the person's turn; Yes
    EXPECT_EQ(front.questions.back().text, "We give up");
    EXPECT_EQ(At(game.board, 8, 3).content, LAND);
    EXPECT_EQ(At(game.board, 8, 3).colour, 0);
    EXPECT_EQ(At(game.board, 8, 4).content, TREE_EVERYWHERE); // trees stay
    EXPECT_EQ(game.rec.iGameOver, 1);
    EXPECT_EQ(front.victories, std::vector<int>{0});
    EXPECT_EQ(game.rec.iCurrentColour, 0); // the turn did not pass on
}

TEST_F(FlowTest, IsAlive) {
    struct Case {
        int kind;
        int16_t content;
        int alive;
    };
    const Case cases[] = {
        {KIND_PERSON, CAPITAL, 1}, {KIND_COMPUTER, MAN1, 1}, {KIND_PERSON, LAND, 0},
        {KIND_PERSON, CASTLE, 0},  {KIND_NONE, CAPITAL, 0},
    };
    for (const Case& c : cases) {
        Board b{};
        FillRect(b, 5, 5, 5, 5, c.content, 3);
        game.board = b;
        game.rec.iKind[3] = c.kind;
        EXPECT_EQ(IsAlive(game, 3), c.alive) << c.content;
    }
    EXPECT_EQ(IsAlive(game, -1), 0);
    EXPECT_EQ(IsAlive(game, MAX_COLOURS), 0);
}

TEST_F(FlowTest, CheckVictoryByOwnershipAndInNetworkGamesByCapitals) {
    struct Case {
        const char* what;
        int network;
        int kind1; // kind of colour 1, whose line has no capital (lone hexes)
        int takenOver0;
        int winner; // -1: none
    };
    const Case cases[] = {
        {"no network: colour 1 still owns land", NET_NONE, KIND_NETWORK, 0, -1},
        {"network: the only person colour with a capital", NET_HOST, KIND_NETWORK, 0, 0},
        {"network: one person among computers plays on", NET_HOST, KIND_COMPUTER, 0, -1},
        {"network: a taken-over person does not count", NET_JOINED, KIND_NETWORK, 1, -1},
    };
    for (const Case& c : cases) {
        Board b = LinesBoard(3);
        FillRect(b, 8, 8, 3, 3, SEA, NO_COLOUR); // colour 1: two lone hexes
        Begin(b, 3, {KIND_PERSON, c.kind1, KIND_COMPUTER});
        game.iNetworkStatus = c.network;
        game.rec.iTakenOver[0] = c.takenOver0;
        front.victories.clear();
        link.calls.clear();
        const int declared = CheckVictory(game);
        EXPECT_EQ(declared, c.winner >= 0 ? 1 : 0) << c.what;
        EXPECT_EQ(game.rec.iGameOver, c.winner >= 0 ? 1 : 0) << c.what;
        if (c.winner >= 0) {
            EXPECT_TRUE(link.Has("Victory " + std::to_string(c.winner))) << c.what;
        }
        game.iNetworkStatus = NET_NONE;
    }
    // One colour owning every land hex wins in any game.
    Board b = LinesBoard(1);
    Begin(b, 2, {KIND_PERSON, KIND_COMPUTER});
    EXPECT_EQ(CheckVictory(game), 1);
    EXPECT_EQ(front.victories.back(), 0);
}

TEST_F(FlowTest, VictoryAtTheHostIsAnnouncedToTheOthers) {
    Begin(LinesBoard(1), 2, {KIND_PERSON, KIND_NETWORK});
    std::strcpy(game.rec.szName[0], "Ann");
    game.iNetworkStatus = NET_HOST;
    CheckVictory(game);
    EXPECT_TRUE(front.victories.empty()); // no dialog in a network game
    EXPECT_EQ(game.rec.iPlaying, 1);
    EXPECT_EQ(link.calls, (std::vector<std::string>{"WholeWorld 0", "UpdateScreen", "Victory 0",
                                                    "Notice 0 [Winner] Ann wins"}));
    EXPECT_EQ(game.Phase(), SessionPhase::Waiting); // back in the waiting room
    EXPECT_EQ(front.waitingRoomChanges, 1);
    // A joined program enters its waiting room unless it is in it already.
    Begin(LinesBoard(1), 2, {KIND_PERSON, KIND_NETWORK});
    game.iNetworkStatus = NET_JOINED;
    game.iWaitingRoom = 1;
    front.waitingRoomChanges = 0;
    ShowVictory(game, 0);
    EXPECT_EQ(front.waitingRoomChanges, 0);
    EXPECT_EQ(game.Phase(), SessionPhase::Waiting);
}

TEST_F(FlowTest, ChallengeScores) {
    struct Step {
        bool personWins;
        int difficulty, day;
        int best, bestDay; // the record afterwards
    };
    const std::vector<std::vector<Step>> runs = {
        // Won at difficulty 2 on day 30, then on day 25 (days count from 0);
        // a later win at difficulty 1 changes nothing; a harder win replaces it.
        {{true, 2, 29, 2, 29},
         {true, 2, 24, 2, 24},
         {true, 1, 3, 2, 24},
         {true, 3, 40, 3, 40},
         {false, 4, 1, 3, 40}},
        // Lost to the computer first, then won.
        {{false, 1, 9, -1, 999}, {false, 1, 9, -1, 999}, {true, 1, 10, 1, 10}},
    };
    ScratchFolder folder;
    game.programFolder = folder.Path();
    for (const auto& run : runs) {
        game.highScores[7] = {0, 999};
        for (const Step& s : run) {
            Begin(LinesBoard(2), 2, {KIND_PERSON, KIND_COMPUTER});
            game.rec.iChallenge = 1;
            game.rec.iIsland = 7;
            game.rec.iDifficulty = s.difficulty;
            game.rec.iDay = s.day;
            DeclareWinner(game, s.personWins ? 0 : 1);
            EXPECT_EQ(game.highScores[7], (HighScore{s.best, s.bestDay}));
            EXPECT_EQ(game.iChallengeIsland, 7);
            EXPECT_EQ(front.startScreens.back(), 7);
        }
    }
    EXPECT_TRUE(std::filesystem::exists(folder.Path() + "HighScores.dat"));
    EXPECT_TRUE(front.questions.empty()); // written without complaint
}

TEST_F(FlowTest, GamesWithoutAScoreRecordLeaveTheTableAlone) {
    struct Case {
        const char* what;
        int challenge, island, network;
    };
    const Case cases[] = {
        {"map file", 1, -1, NET_NONE},
        {"friendly", 0, 7, NET_NONE},
        {"network", 1, 7, NET_HOST},
        {"island beyond the challenge table", 1, CHALLENGE_ISLANDS, NET_NONE},
    };
    for (const Case& c : cases) {
        const HighScoreTable before = game.highScores;
        Begin(LinesBoard(2), 2, {KIND_PERSON, KIND_COMPUTER});
        game.rec.iChallenge = c.challenge;
        game.rec.iIsland = c.island;
        game.iNetworkStatus = c.network;
        DeclareWinner(game, 1);
        EXPECT_EQ(game.highScores, before) << c.what;
        game.iNetworkStatus = NET_NONE;
    }
}

TEST_F(FlowTest, WinnerCannotMoveAnyMore) {
    Board b = LinesBoard(2);
    At(b, 4, 4).content = MAN1;
    Begin(b);
    game.rec.iIsland = 11;
    front.titles.clear();
    DeclareWinner(game, 0);
    EXPECT_EQ(At(game.board, 4, 4).moved, 1);
    EXPECT_EQ(game.board[LineCapital(game, 0)].moved, 1);
    EXPECT_EQ(game.rec.iGameOver, 1);
    EXPECT_EQ(game.rec.iPlaying, 0);
    EXPECT_EQ(Count(Sound::Victory), 1);
    // The title is written once, before the Victory dialog, and still names
    // the finished game on the start screen.
    EXPECT_EQ(front.titles, std::vector<std::string>{"Vell - Island #12 (very stupid) Day 2"});
    EXPECT_EQ(LiftMan(game, Index(4, 4), 0, 0), 0);
}

TEST_F(FlowTest, SurrenderWithoutANetwork) {
    // Challenge: the game ends, lost unless something better is recorded.
    for (const HighScore& had : {HighScore{0, 999}, HighScore{2, 14}}) {
        Begin(LinesBoard(2));
        game.rec.iChallenge = 1;
        game.rec.iIsland = 3;
        std::strcpy(game.rec.szFilePath, "/x/a.vel");
        game.highScores[3] = had;
        SurrenderCommand(game);
        EXPECT_EQ(front.questions.back().text, "Surrender?");
        EXPECT_EQ(game.rec.iPlaying, 0);
        EXPECT_EQ(game.rec.szFilePath[0], '\0');
        EXPECT_EQ(game.iChallengeIsland, 3);
        EXPECT_EQ(front.startScreens.back(), 3);
        EXPECT_EQ(front.titles.back(), "Vell");
        EXPECT_EQ(game.highScores[3], (had.best == 0 ? HighScore{-1, 999} : had));
    }
    // Answering No changes nothing.
    Begin(LinesBoard(2));
    front.answers = {Answer::No};
    SurrenderCommand(game);
    EXPECT_EQ(game.rec.iPlaying, 1);
    // Friendly: the computer takes the colour over and finishes the turn.
    Begin(LinesBoard(2));
    game.rec.iChallenge = 0;
    game.rec.iLevel[0] = 0;
    SurrenderCommand(game);
    EXPECT_EQ(game.rec.iTakenOver[0], 1);
    EXPECT_EQ(game.rec.iLevel[0], TAKEOVER_LEVEL);
    EXPECT_EQ(game.iComputerMoving, 1);
    EXPECT_EQ(game.rec.iPlaying, 1);
}

TEST_F(FlowTest, SurrenderInNetworkGames) {
    struct Case {
        int role;
        std::vector<std::string> calls;
        bool takenOver;
        int level;
    };
    const Case cases[] = {
        {NET_HOST,
         {"Notice 30 [Surrendered] Bob gives up", "PlayerSetup", "UpdateScreen"},
         true,
         3},
        {NET_JOINED, {"Notice 30 [Surrendered] Bob gives up", "Surrender 0"}, true, 1},
        {NET_PERMANENT, {}, false, 1},
    };
    for (const Case& c : cases) {
        Begin(LinesBoard(2), 2, {KIND_PERSON, KIND_NETWORK});
        std::strcpy(game.options.playerName, "Bob");
        game.rec.iLevel[0] = 1;
        game.iNetworkStatus = c.role;
        link.calls.clear();
        SurrenderCommand(game);
        EXPECT_EQ(link.calls, c.calls) << c.role;
        EXPECT_EQ(game.rec.iTakenOver[0], c.takenOver ? 1 : 0) << c.role;
        EXPECT_EQ(game.rec.iLevel[0], c.level) << c.role;
        EXPECT_EQ(game.iComputerMoving, 0) << c.role;
    }
}

TEST_F(FlowTest, EndTurnAtAJoinedProgramOnlyTellsTheHost) {
    Begin(LinesBoard(3), 3, {KIND_NETWORK, KIND_PERSON, KIND_NETWORK});
    game.iNetworkStatus = NET_JOINED;
    game.rec.iCurrentColour = 2;
    const Board before = game.board;
    EndTurn(game);
    EXPECT_EQ(game.rec.iCurrentColour, 0);
    EXPECT_EQ(game.rec.iDay, 1);
    EXPECT_EQ(game.board, before);
    EXPECT_EQ(link.calls, (std::vector<std::string>{"WholeWorld 0", "EndTurn"}));
}

TEST_F(FlowTest, HostedTurnOfThePersonHere) {
    Begin(LinesBoard(2), 2, {KIND_NETWORK, KIND_PERSON});
    game.iNetworkStatus = NET_HOST;
    EndTurn(game);
    EXPECT_EQ(game.rec.iCurrentColour, 1);
    EXPECT_EQ(Count(Sound::YourTurn), 1);
    EXPECT_EQ(front.flashes, 1);
    EXPECT_TRUE(link.Has("PlayerNumber"));
    EXPECT_TRUE(link.Has("WholeWorld 0"));
    EXPECT_EQ(link.calls.back(), "UpdateScreen");
    // The network player's turn at the host: no sound, no flash.
    EndTurn(game);
    EXPECT_EQ(game.rec.iCurrentColour, 0);
    EXPECT_TRUE(link.Has("GraphData 2"));
    EXPECT_EQ(Count(Sound::YourTurn), 1);
}

TEST_F(FlowTest, TitleStrings) {
    struct Case {
        int playing, island;
        const char* map;
        int difficulty, day, network;
        const char* file;
        const char* title;
    };
    const Case cases[] = {
        {0, 5, "", 2, 3, NET_NONE, "", "Vell"},
        {1, 12, "", 3, 4, NET_NONE, "", "Vell - Island #13 (clever) Day 5"},
        {1, -1, "Atoll", 1, 0, NET_NONE, "", "Vell - 'Atoll.isl' (very stupid) Day 1"},
        {1, 0, "", 9, 0, NET_NONE, "", "Vell - Island #1 (unknown) Day 1"},
        {1, 0, "", 4, 0, NET_NONE, "g.vel", "Vell - Island #1 (very clever) Day 1 - g.vel"},
        {1, 0, "", 2, 0, NET_HOST, "g.vel",
         "Vell - Island #1 (stupid) Day 1 - Network game 10.0.0.5"},
        {1, 0, "", 2, 0, NET_PERMANENT, "",
         "Vell - Island #1 (stupid) Day 1 - Network game 10.0.0.5"},
        {1, 0, "", 2, 0, NET_JOINED, "g.vel", "Vell - Island #1 (stupid) Day 1 - g.vel"},
    };
    game.networkAddress = "10.0.0.5";
    for (const Case& c : cases) {
        game.rec.iPlaying = c.playing;
        game.rec.iIsland = c.island;
        std::strcpy(game.rec.szMapName, c.map);
        game.rec.iDifficulty = c.difficulty;
        game.rec.iDay = c.day;
        game.iNetworkStatus = c.network;
        std::strcpy(game.rec.szFilePath, *c.file ? "/home/x/g.vel" : "");
        std::strcpy(game.rec.szFileTitle, c.file);
        EXPECT_EQ(BuildTitle(game), c.title);
        UpdateTitle(game);
        EXPECT_EQ(front.titles.back(), c.title);
    }
    // A waiting room names no game: the host's title names its address.
    game.rec.iPlaying = 1;
    game.iWaitingRoom = 1;
    game.iNetworkStatus = NET_HOST;
    EXPECT_EQ(BuildTitle(game), "Vell - Network game 10.0.0.5");
    game.rec.iPlaying = 0; // hosting from the start screen
    EXPECT_EQ(BuildTitle(game), "Vell - Network game 10.0.0.5");
    game.iNetworkStatus = NET_JOINED;
    EXPECT_EQ(BuildTitle(game), "Vell");
    game.iWaitingRoom = 0;
    game.rec.iPlaying = 1;
    game.iNetworkStatus = NET_NONE;
    // A map name that fills its field without an ending zero stays inside it.
    game.rec.iIsland = -1;
    std::memset(game.rec.szMapName, 'm', sizeof game.rec.szMapName);
    EXPECT_EQ(BuildTitle(game).find(std::string(MAP_NAME_CHARS, 'm') + ".isl"), 8u);
}

TEST_F(FlowTest, NewGameAsksToSaveFirstAndCanBeCancelled) {
    Begin(LinesBoard(2));
    const Board before = game.board;
    // Cancel at the question: no dialog.
    front.answers = {Answer::Cancel};
    EXPECT_EQ(NewGame(game, 1, 3), 0);
    EXPECT_TRUE(front.newGameDialogs.empty());
    // Yes, but saving is cancelled in its file dialog: the game stays.
    front.answers = {Answer::Yes};
    EXPECT_EQ(NewGame(game, 1, 3), 0);
    EXPECT_TRUE(front.newGameDialogs.empty());
    // No, then the New Game dialog is cancelled.
    front.answers = {Answer::No};
    EXPECT_EQ(NewGame(game, 1, 3), 0);
    EXPECT_EQ(front.newGameDialogs, (std::vector<std::pair<int, int>>{{1, 3}}));
    EXPECT_EQ(game.board, before);
    EXPECT_EQ(game.iQuestionOpen, 0);
}

TEST_F(FlowTest, NewGameOnANumberedIsland) {
    GameSetup chosen = SetupOf(game.rec);
    chosen.island = 41;
    chosen.colours = 3;
    for (int c = 0; c < MAX_COLOURS; ++c)
        chosen.kinds[c] = c < 3 ? KIND_PERSON : KIND_NONE;
    chosen.difficulty = 2;
    front.newGameSetup = &chosen;
    // Names left by a network game before go with it.
    std::strcpy(game.rec.szName[1], "Ann");
    ASSERT_EQ(NewGame(game, 0, 42), 1);
    for (int c = 0; c < MAX_COLOURS; ++c)
        EXPECT_EQ(game.rec.szName[c][0], '\0') << c;
    EXPECT_EQ(game.rec.iPlaying, 1);
    EXPECT_EQ(game.rec.iChallenge, 1);
    EXPECT_EQ(game.rec.iDay, 0);
    Board island{};
    GenerateIsland(island, 41);
    Board shared = island;
    for (Hex& h : shared)
        h.colour = NO_COLOUR;
    ASSERT_EQ(ShareOutIsland(1, shared, chosen.kinds), 1);
    for (int i = 0; i < BOARD_SIZE; ++i) {
        EXPECT_EQ(game.board[i].content == SEA, island[i].content == SEA) << i;
        EXPECT_EQ(game.board[i].colour, shared[i].colour) << i;
    }
    EXPECT_EQ(front.titles.back(), "Vell - Island #42 (stupid) Day 1");
}

TEST_F(FlowTest, NewGameOnAMapFile) {
    ScratchFolder folder;
    game.programFolder = folder.Path();
    std::filesystem::create_directory(folder.Path() + "Maps");
    int cells[BOARD_SIZE] = {};
    for (int col = 5; col <= 20; ++col)
        for (int row = 4; row <= 12; ++row)
            cells[HexIndex(col, row)] = 1;
    ASSERT_EQ(WriteMapFile(MapFilePath(game.programFolder, "Square"), cells), 1);

    GameSetup chosen = SetupOf(game.rec);
    chosen.island = -1;
    chosen.mapName = "Square";
    chosen.colours = 2;
    chosen.kinds[0] = chosen.kinds[1] = KIND_PERSON;
    front.newGameSetup = &chosen;
    ASSERT_EQ(NewGame(game, 1, 1), 1);
    for (int i = 0; i < BOARD_SIZE; ++i)
        EXPECT_EQ(game.board[i].content != SEA, cells[i] == 1) << i;
    EXPECT_EQ(front.titles.back(), "Vell - 'Square.isl' (very stupid) Day 1");

    // A map that cannot be read, or a name that leads out of the folder,
    // keeps the game in progress and says so.
    const Board before = game.board;
    for (const char* name : {"Missing", "../Square", ""}) {
        chosen.mapName = name;
        front.answers = {Answer::No}; // do not save first
        front.questions.clear();
        EXPECT_EQ(NewGame(game, 1, 1), 0) << name;
        EXPECT_EQ(front.questions.back().text, "Unplayable") << name;
        EXPECT_EQ(game.board, before) << name;
        EXPECT_EQ(game.rec.iPlaying, 1);
    }
}

TEST_F(FlowTest, NewGameLeavesANetworkGame) {
    GameSetup chosen = SetupOf(game.rec);
    chosen.island = 3;
    chosen.kinds[0] = chosen.kinds[1] = KIND_PERSON;
    front.newGameSetup = &chosen;
    game.iNetworkStatus = NET_JOINED;
    ASSERT_EQ(NewGame(game, 1, 4), 1);
    EXPECT_TRUE(link.Has("Stop"));
    EXPECT_EQ(game.iNetworkStatus, NET_NONE);
}

TEST_F(FlowTest, RestartRepeatsTheStartingPosition) {
    GameSetup chosen = SetupOf(game.rec);
    chosen.island = 17;
    chosen.colours = 2;
    chosen.kinds[0] = chosen.kinds[1] = KIND_PERSON;
    front.newGameSetup = &chosen;
    ASSERT_EQ(NewGame(game, 1, 18), 1);
    const Board start = game.board;
    // Play a little: end two turns so money and trees change.
    game.options.showWarning = 0;
    EndTurnCommand(game);
    EndTurnCommand(game);
    ASSERT_NE(game.board, start);
    front.answers = {Answer::No};
    RestartGame(game);
    EXPECT_NE(game.board, start);
    RestartGame(game); // Yes
    EXPECT_EQ(front.questions.back().text, "Restart?");
    EXPECT_EQ(game.board, start);
    EXPECT_EQ(game.rec.iDay, 0);
}

// Each person's turn start writes the current game, so that a kill costs at
// most that turn; a computer's turn start writes nothing; a failed write is
// told once a run.
TEST_F(FlowTest, APersonsTurnStartWritesTheCurrentGame) {
    ScratchFolder folder;
    game.programFolder = folder.Path();
    game.iSaveAtPersonTurn = 1;
    game.options.showWarning = 0;
    const std::string file = folder.Path() + CURRENT_GAME_FILE;
    auto written = [&] {
        Game again;
        if (ReadCurrentGame(folder.Path(), again.rec, again.board, again.provinces,
                            again.dayStats) != 1)
            return std::string("none");
        return std::to_string(again.rec.iDay) + "/" + std::to_string(again.rec.iCurrentColour);
    };
    struct Step {
        int kind1;           // the kind of colour 1 for this turn change
        const char* written; // day/colour in the file afterwards
    };
    Board b = LinesBoard(2, 4);
    StartWithPersons(b, 2);
    EXPECT_EQ(written(), "0/0"); // the first turn of the game
    const Step steps[] = {
        {KIND_PERSON, "0/1"},   // colour 1, a person: written
        {KIND_PERSON, "1/0"},   // a new day for colour 0
        {KIND_COMPUTER, "1/0"}, // colour 1 played by the computer: not written
    };
    for (const Step& s : steps) {
        game.rec.iKind[1] = s.kind1;
        EndTurn(game);
        EXPECT_EQ(written(), s.written) << s.written;
    }
    // Off (tests, the tools): nothing is written.
    std::filesystem::remove(file);
    game.iSaveAtPersonTurn = 0;
    game.rec.iKind[1] = KIND_PERSON;
    EndTurn(game);
    EXPECT_FALSE(std::filesystem::exists(file));
    // A folder that cannot be written: told once, with the system's reason.
    game.iSaveAtPersonTurn = 1;
    game.programFolder = folder.Path() + "missing/";
    front.questions.clear();
    for (int k = 0; k < 3; ++k)
        EndTurn(game);
    ASSERT_EQ(front.questions.size(), 1u);
    EXPECT_EQ(front.questions[0].text.rfind(game.TextOf(TEXT_GAME_WRITE_FAILED), 0), 0u);
    EXPECT_GT(front.questions[0].text.size(),
              std::string(game.TextOf(TEXT_GAME_WRITE_FAILED)).size());
}
