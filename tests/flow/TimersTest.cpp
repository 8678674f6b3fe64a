// Tests of the timer work: the view clamp and glide, when the timers pause,
// their re-entry guards, the blink, the time limit with its tick sounds and
// network variants, the computer's steps, and whole headless games driven
// by the two timers alone.
#include "flow/Timers.h"
#include "flow/GameFlow.h"
#include "flow/Moves.h"
#include "islands/IslandGenerator.h"
#include "islands/ShareOut.h"
#include "model/Board.h"

#include "support/RecordingFrontEnd.h"
#include "support/RulesFixture.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace vell;
using namespace vell::test;

namespace {

// Colour 0 and colour 1 own a line of four hexes each; colour 0 has a man.
Board TwoLines() {
    Board b{};
    FillRect(b, 4, 4, 2, 5, LAND, 0);
    FillRect(b, 8, 8, 2, 5, LAND, 1);
    At(b, 4, 5).content = MAN1;
    return b;
}

class TimersTest : public RulesTest {};

} // namespace

TEST_F(TimersTest, ClampViewKeepsTheViewOnTheBoard) {
    struct Case {
        int cw, ch, x, y, expectedX, expectedY;
    };
    const Case cases[] = {
        {800, 580, 50, -30, 0, 0},       // full size: no scrolling at all
        {600, 400, 150, -200, 100, -90}, // limited to half the missing size
        {600, 400, -20, 30, -20, 30},
        {1000, 700, 0, 0, -100, -60}, // larger than the picture: the upper bound wins
    };
    for (const Case& c : cases) {
        game.iClientWidth = c.cw;
        game.iClientHeight = c.ch;
        game.rec.iViewX = game.rec.iScrollX = c.x;
        game.rec.iViewY = game.rec.iScrollY = c.y;
        ClampView(game);
        EXPECT_EQ(game.rec.iViewX, c.expectedX) << c.cw;
        EXPECT_EQ(game.rec.iScrollX, c.expectedX) << c.cw;
        EXPECT_EQ(game.rec.iViewY, c.expectedY) << c.cw;
        EXPECT_EQ(game.rec.iScrollY, c.expectedY) << c.cw;
    }
}

TEST_F(TimersTest, ScrollStepGlidesAndSnapsWithinTwelvePixels) {
    game.rec.iScrollX = 100;
    std::vector<int> path;
    for (int k = 0; k < 10 && ViewGliding(game); ++k) {
        ScrollStep(game);
        path.push_back(game.rec.iViewX);
    }
    EXPECT_EQ(path, (std::vector<int>{26, 48, 67, 83, 97, 100}));
    EXPECT_EQ(front.redraws.size(), path.size());
    ScrollStep(game); // at the target: nothing to do
    EXPECT_EQ(front.redraws.size(), path.size());

    // Diagonally each coordinate gets its share of the step, truncated.
    game.rec.iViewX = game.rec.iViewY = 0;
    game.rec.iScrollX = 30;
    game.rec.iScrollY = 40;
    ScrollStep(game);
    EXPECT_EQ(game.rec.iViewX, 11);
    EXPECT_EQ(game.rec.iViewY, 15);
    game.rec.iScrollX = -250; // backwards too
    game.rec.iScrollY = 15;
    game.rec.iViewX = -240;
    game.rec.iViewY = 15;
    ScrollStep(game);
    EXPECT_EQ(game.rec.iViewX, -250);
}

TEST_F(TimersTest, TicksDoNothingWhileTheGameCannotGoOn) {
    struct Case {
        const char* what;
        void (*set)(Game&, RecordingLink&);
    };
    const Case cases[] = {
        {"question open", [](Game& g, RecordingLink&) { g.iQuestionOpen = 1; }},
        {"no game", [](Game& g, RecordingLink&) { g.rec.iPlaying = 0; }},
        {"game over", [](Game& g, RecordingLink&) { g.rec.iGameOver = 1; }},
        {"waiting room", [](Game& g, RecordingLink&) { g.iWaitingRoom = 1; }},
    };
    for (const Case& c : cases) {
        Begin(TwoLines(), 2, {KIND_COMPUTER, KIND_PERSON});
        game.rec.iTimeLimit = 1;
        game.iTurnClock = 70000;
        game.rec.iScrollX = 200;
        game.iWaitingRoom = 0;
        c.set(game, link);
        const Board before = game.board;
        StepTimerTick(game);
        ClockTimerTick(game);
        EXPECT_EQ(game.iTurnClock, 70000) << c.what;
        EXPECT_EQ(game.rec.iViewX, 0) << c.what;
        EXPECT_EQ(game.rec.iBlink, 0) << c.what;
        EXPECT_EQ(game.board, before) << c.what;
        EXPECT_EQ(game.rec.iCurrentColour, 0) << c.what;
        game.iQuestionOpen = 0;
    }
}

namespace {

// A front end that calls the timers again from inside a redraw, as a
// message loop running inside a question would.
class ReenteringFront : public RecordingFrontEnd {
  public:
    void Redraw(int flags) override {
        RecordingFrontEnd::Redraw(flags);
        if (game && depth++ == 0) {
            ClockTimerTick(*game);
            StepTimerTick(*game);
        }
        --depth;
    }
    Game* game = nullptr;
    int depth = 0;
};

} // namespace

TEST_F(TimersTest, ATickArrivingDuringATickIsIgnored) {
    ReenteringFront inner;
    game.front = &inner;
    Begin(TwoLines(), 2, {KIND_PERSON, KIND_PERSON});
    inner.game = &game;
    ClockTimerTick(game); // the blink redraws, which re-enters both timers
    EXPECT_EQ(game.iTurnClock, CLOCK_TICK_MS);
    EXPECT_EQ(game.rec.iBlink, 1);
    game.rec.iScrollX = 100;
    StepTimerTick(game); // the glide redraws, which re-enters both timers
    EXPECT_EQ(game.rec.iViewX, 26);
    // The inner clock tick did run: only the step timer was busy.
    EXPECT_EQ(game.iTurnClock, 2 * CLOCK_TICK_MS);
    EXPECT_EQ(game.iInStepTick, 0);
    EXPECT_EQ(game.iInClockTick, 0);
}

TEST_F(TimersTest, BlinkOnlyWhileAPersonIsToMoveAndTheViewStands) {
    struct Case {
        const char* what;
        int kind, takenOver, computerMoving;
        bool gliding, blinks;
    };
    const Case cases[] = {
        {"person here", KIND_PERSON, 0, 0, false, true},
        {"person at another computer", KIND_NETWORK, 0, 0, false, true},
        {"computer", KIND_COMPUTER, 0, 0, false, false},
        {"taken over", KIND_PERSON, 1, 0, false, false},
        {"Auto move", KIND_PERSON, 0, 1, false, false},
        {"view gliding", KIND_PERSON, 0, 0, true, false},
    };
    for (const Case& c : cases) {
        Begin(TwoLines(), 2, {c.kind, KIND_PERSON});
        game.rec.iTakenOver[0] = c.takenOver;
        game.iComputerMoving = c.computerMoving;
        game.rec.iScrollX = c.gliding ? 100 : 0;
        game.rec.iBlink = 3;
        game.iHighlightHex = 123;
        ClockTimerTick(game);
        EXPECT_EQ(game.rec.iBlink, c.blinks ? 0 : 3) << c.what;
        EXPECT_EQ(game.iHighlightHex, c.blinks ? 0 : 123) << c.what;
        EXPECT_EQ(game.iTurnClock, CLOCK_TICK_MS) << c.what;
        game.iTurnClock = 0;
    }
    // A damaged phase starts again at 0.
    Begin(TwoLines(), 2, {KIND_PERSON, KIND_PERSON});
    game.rec.iScrollX = 0;
    game.rec.iBlink = -7;
    ClockTimerTick(game);
    EXPECT_EQ(game.rec.iBlink, 0);
}

TEST_F(TimersTest, OneMinuteLimitTicksTenTimesThenReturnsThePieceAndEndsTheTurn) {
    Begin(TwoLines(), 2, {KIND_PERSON, KIND_PERSON});
    game.rec.iTimeLimit = 1;
    Select(4, 2);
    ASSERT_EQ(LiftMan(game, Index(4, 5), 0, 0), 1);
    front.sounds.clear();
    int ticks = 0;
    while (game.rec.iCurrentColour == 0 && ticks < 400) {
        ClockTimerTick(game);
        ++ticks;
    }
    EXPECT_EQ(ticks, 181); // the first tick past 60000 ms: 181 x 333 = 60273
    std::vector<Sound> expected(10, Sound::Tick);
    expected.push_back(Sound::TimeOut);
    std::vector<Sound> heard;
    for (Sound s : front.sounds)
        if (s == Sound::Tick || s == Sound::TimeOut) heard.push_back(s);
    EXPECT_EQ(heard, expected);
    // The man went back before the turn passed on.
    EXPECT_EQ(At(game.board, 4, 5).content, MAN1);
    EXPECT_EQ(game.rec.iInHand, 0);
    EXPECT_EQ(game.rec.iCurrentColour, 1);
    EXPECT_EQ(game.iTurnClock, 0);
}

TEST_F(TimersTest, NoLimitAndComputerTurnsNeverTick) {
    struct Case {
        int limit, kind, computerMoving;
    };
    const Case cases[] = {{0, KIND_PERSON, 0}, {1, KIND_COMPUTER, 0}, {1, KIND_PERSON, 1}};
    for (const Case& c : cases) {
        Begin(TwoLines(), 2, {c.kind, KIND_PERSON});
        game.rec.iTimeLimit = c.limit;
        game.iComputerMoving = c.computerMoving;
        front.sounds.clear();
        // Only the clock: no computer step runs, so the turn stays.
        for (int k = 0; k < 200; ++k)
            ClockTimerTick(game);
        EXPECT_EQ(Count(Sound::Tick), 0) << c.limit << " " << c.kind;
        EXPECT_EQ(Count(Sound::TimeOut), 0);
        EXPECT_EQ(game.rec.iCurrentColour, 0);
    }
}

TEST_F(TimersTest, TimeOutInNetworkGames) {
    struct Case {
        const char* what;
        int role, noMoveYet;
        std::vector<std::string> calls; // from the time-out on
        int takenOver, level;
        bool turnEnds;
    };
    const Case cases[] = {
        {"host, nothing done: taken over",
         NET_HOST,
         1,
         {"Notice 31 [Timed out] Bob ran out of time", "PlayerSetup", "UpdateScreen"},
         1,
         3,
         false},
        {"joined, nothing done: taken over at the host",
         NET_JOINED,
         1,
         {"Notice 31 [Timed out] Bob ran out of time", "Surrender 0"},
         1,
         1,
         false},
        {"joined, something done: the turn ends",
         NET_JOINED,
         0,
         {"WholeWorld 0", "EndTurn"},
         0,
         1,
         true},
    };
    for (const Case& c : cases) {
        Begin(TwoLines(), 2, {KIND_PERSON, KIND_NETWORK});
        std::strcpy(game.options.playerName, "Bob");
        game.rec.iTimeLimit = 1;
        game.rec.iLevel[0] = 1;
        game.iNetworkStatus = c.role;
        game.iNoMoveYet = c.noMoveYet;
        game.iTurnClock = MS_PER_MINUTE; // the next tick passes the limit
        link.calls.clear();
        front.sounds.clear();
        ClockTimerTick(game);
        EXPECT_EQ(link.calls, c.calls) << c.what;
        EXPECT_EQ(game.rec.iTakenOver[0], c.takenOver) << c.what;
        EXPECT_EQ(game.rec.iLevel[0], c.level) << c.what;
        EXPECT_EQ(Count(Sound::TimeOut), c.turnEnds ? 1 : 0) << c.what;
        EXPECT_EQ(game.rec.iCurrentColour, c.turnEnds ? 1 : 0) << c.what;
    }
}

TEST_F(TimersTest, HostTakesOverANetworkPlayerTenSecondsPastTheLimit) {
    Begin(TwoLines(), 2, {KIND_PERSON, KIND_NETWORK});
    std::strcpy(game.rec.szName[1], "Carl");
    game.rec.iTimeLimit = 1;
    game.rec.iCurrentColour = 1;
    game.iNetworkStatus = NET_HOST;
    game.iTurnClock = MS_PER_MINUTE + NETWORK_GRACE_MS - CLOCK_TICK_MS; // one tick short
    ClockTimerTick(game);
    EXPECT_TRUE(link.calls.empty());
    ClockTimerTick(game);
    ASSERT_GE(link.calls.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(link.calls.begin(), link.calls.begin() + 4),
              (std::vector<std::string>{"Notice 12 [Left] Carl took too long", "Close 1",
                                        "PlayerSetup", "UpdateScreen"}));
    EXPECT_EQ(game.rec.iTakenOver[1], 1);
    EXPECT_EQ(game.rec.iLevel[1], TAKEOVER_LEVEL);
    EXPECT_EQ(game.rec.iCurrentColour, 0); // the turn passed on
    // A colour the computer already plays is left to finish its turn.
    game.rec.iCurrentColour = 1;
    game.iTurnClock = 10 * MS_PER_MINUTE;
    link.calls.clear();
    ClockTimerTick(game);
    EXPECT_FALSE(link.HasPrefix("Notice"));
}

TEST_F(TimersTest, ATurnThatNobodyPlaysPassesOn) {
    // Only a damaged or odd file leaves a running game there: no colour to
    // move (the moment before the first turn), or a colour of no kind.
    struct Case {
        const char* what;
        int colour, kindOfColour1, day;
        int expectedColour, expectedDay;
    };
    const Case cases[] = {
        {"before the first turn", MAX_COLOURS, KIND_PERSON, -1, 0, 0},
        {"a colour of no kind", 1, KIND_NONE, 3, 0, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Begin(TwoLines(), 2, {KIND_PERSON, c.kindOfColour1});
        game.rec.iCurrentColour = c.colour;
        game.rec.iDay = c.day;
        StepTimerTick(game);
        EXPECT_EQ(game.rec.iCurrentColour, c.expectedColour);
        EXPECT_EQ(game.rec.iDay, c.expectedDay);
        // A joined program waits for its host instead.
        Begin(TwoLines(), 2, {KIND_PERSON, c.kindOfColour1});
        game.rec.iCurrentColour = c.colour;
        game.rec.iDay = c.day;
        game.iNetworkStatus = NET_JOINED;
        StepTimerTick(game);
        EXPECT_EQ(game.rec.iCurrentColour, c.colour);
        game.iNetworkStatus = NET_NONE;
    }
}

TEST_F(TimersTest, ComputerStepsUntilItsTurnIsComplete) {
    Board b = TwoLines();
    At(b, 8, 5).content = MAN1;
    Begin(b, 2, {KIND_PERSON, KIND_COMPUTER});
    game.options.showWarning = 0;
    EndTurnCommand(game); // to the computer, which begins its turn
    ASSERT_EQ(game.rec.iCurrentColour, 1);
    int steps = 0;
    while (game.rec.iCurrentColour == 1 && steps < 100) {
        StepTimerTick(game);
        ++steps;
    }
    EXPECT_EQ(game.rec.iCurrentColour, 0);
    EXPECT_EQ(game.rec.iSelected, 0);
    EXPECT_EQ(game.iComputerMoving, 0);

    // A joined program leaves the computer colours to its host.
    EndTurnCommand(game);
    game.iNetworkStatus = NET_JOINED;
    const Board before = game.board;
    for (int k = 0; k < 20; ++k)
        StepTimerTick(game);
    EXPECT_EQ(game.rec.iCurrentColour, 1);
    EXPECT_EQ(game.board, before);
}

TEST_F(TimersTest, AutoMoveLetsTheComputerFinishThePersonsTurn) {
    Begin(TwoLines(), 2, {KIND_PERSON, KIND_PERSON});
    Select(4, 2);
    ASSERT_EQ(LiftMan(game, Index(4, 5), 0, 0), 1); // a piece in hand goes back first
    AutoMoveCommand(game);
    EXPECT_EQ(game.iComputerMoving, 1);
    EXPECT_EQ(game.rec.iInHand, 0);
    int steps = 0;
    while (game.rec.iCurrentColour == 0 && steps < 100) {
        StepTimerTick(game);
        ++steps;
    }
    EXPECT_EQ(game.rec.iCurrentColour, 1);
    EXPECT_EQ(game.iComputerMoving, 0);
    EXPECT_EQ(game.rec.iTakenOver[0], 0); // still the person's colour
    int men = 0;
    for (const Hex& h : game.board)
        men += h.colour == 0 && IsMan(h.content);
    EXPECT_EQ(men, 1); // the man was not lost
}

TEST_F(TimersTest, WholeComputerGamesRunOnTheTimersAlone) {
    for (int island : {5, 120}) {
        for (int colours : {2, 4}) {
            Board b{};
            GenerateIsland(b, island);
            game.rec.iColours = colours;
            for (int c = 0; c < MAX_COLOURS; ++c) {
                game.rec.iKind[c] = c < colours ? KIND_COMPUTER : KIND_NONE;
                game.rec.iLevel[c] = c % 4;
            }
            ASSERT_EQ(ShareOutIsland(0, b, game.rec.iKind), 1);
            game.board = b;
            front.victories.clear();
            StartGame(game, 0);
            int ticks = 0;
            constexpr int MAX_TICKS = 20000; // these games take a few hundred
            while (game.rec.iPlaying == 1 && ticks < MAX_TICKS) {
                StepTimerTick(game);
                if (ticks % 3 == 0) ClockTimerTick(game);
                ++ticks;
                ASSERT_GE(game.rec.iCurrentColour, 0);
                ASSERT_LT(game.rec.iCurrentColour, colours);
            }
            const std::string what = std::to_string(island) + "/" + std::to_string(colours);
            ASSERT_EQ(front.victories.size(), 1u) << what << " after " << ticks << " ticks";
            const int w = front.victories[0];
            for (const Hex& h : game.board)
                if (h.content != SEA) {
                    ASSERT_EQ(h.colour, w) << what;
                }
            EXPECT_GT(game.rec.iDay, 0) << what;
            // Each day's record counts every land hex once.
            int land = 0, counted = 0;
            for (const Hex& h : game.board)
                land += h.content != SEA;
            for (int c = 0; c < colours; ++c)
                counted += game.dayStats[1].hexes[c];
            EXPECT_EQ(counted, land) << what;
        }
    }
}
