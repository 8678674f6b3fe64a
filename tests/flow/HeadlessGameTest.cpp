// Headless computer games: a short soak over islands, colour counts, levels
// and modes with the invariants checked after every step; the set-up's
// refusals; and `vell-tool play` giving the same output for the same
// arguments; saved games played on (`vell-tool play --open`).
#include "flow/HeadlessGame.h"

#include "flow/GameFlow.h"
#include "formats/GameFile.h"
#include "model/Constants.h"
#include "model/Game.h"
#include "support/FileFixtures.h"
#include "support/SoakChecks.h"
#include "support/ToolRun.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

using namespace vell;
using namespace vell::test;

namespace {

// Fills one setting per colour from a list that may be shorter than MAX_COLOURS. The list must
// hold between one and MAX_COLOURS levels, since the padding copies the entry before it and the
// first loop has no bound of its own.
HeadlessSettings Settings(int island, int colours, std::initializer_list<int> levels, int balanced,
                          uint32_t seed, int maxDays = DEFAULT_MAX_DAYS) {
    HeadlessSettings s;
    s.island = island;
    s.colours = colours;
    int c = 0;
    for (int l : levels)
        s.levels[c++] = l;
    // The last level given is repeated for the colours left over, so {0, 3} becomes 0, 3, 3 and so
    // on, and {3} puts every colour on level 3.
    for (; c < MAX_COLOURS; ++c)
        s.levels[c] = s.levels[c - 1];
    s.balanced = balanced;
    s.seed = seed;
    s.maxDays = maxDays;
    return s;
}

} // namespace

TEST(HeadlessGame, ShortSoakKeepsEveryInvariantAndEnds) {
    // The cases spread over islands from 0 to 9999, two to six colours and both share-outs.
    // 0xFFFFFFFF is the largest seed a uint32_t holds, and the limits of 200 and 12 days replace
    // the default for two games.
    const HeadlessSettings cases[] = {
        Settings(0, 6, {3}, 1, 1),
        Settings(0, 6, {3}, 0, 2),
        Settings(17, 2, {0, 3}, 1, 3),
        Settings(123, 3, {1, 2, 3}, 0, 4),
        Settings(467, 4, {2}, 1, 5),
        Settings(999, 5, {0, 1, 2, 3, 3}, 0, 6),
        Settings(5000, 2, {0}, 0, 7, 200),
        Settings(9999, 6, {1}, 1, 8),
        Settings(42, 3, {0}, 1, 0xFFFFFFFFu),
        Settings(321, 4, {3, 0, 3, 0}, 0, 10, 12),
    };
    for (const HeadlessSettings& s : cases) {
        SCOPED_TRACE(testing::Message()
                     << "island " << s.island << " colours " << s.colours << " seed " << s.seed);
        auto game = std::make_unique<Game>();
        const SoakOutcome out = RunSoakGame(*game, s);
        // A refused set-up leaves no game to judge, so the assertion ends the whole test and the
        // later cases do not run.
        ASSERT_TRUE(out.setUp) << out.setUpError;
        EXPECT_EQ(out.fault, "");
        // An empty fault proves something only if checks were made, so a run that checked nothing
        // must fail here.
        EXPECT_GT(out.checks, 0);
        const HeadlessResult& r = out.result;
        // A game may stop for three reasons: a colour won, the day limit was reached, or the
        // record says it is over. The last also covers a game that is over without naming a
        // winner.
        EXPECT_TRUE(r.winner >= 0 || r.day >= s.maxDays || game->rec.iGameOver == 1)
            << "ended on day " << r.day << " without a reason";
        if (r.winner >= 0) {
            EXPECT_LT(r.winner, s.colours);
            EXPECT_EQ(game->rec.iGameOver, 1);
            // Winning means holding all the land: every hex that is not sea must carry the
            // winner's colour.
            for (const Hex& h : game->board) {
                if (h.content != SEA) {
                    EXPECT_EQ(h.colour, r.winner);
                }
            }
        }
    }
}

TEST(HeadlessGame, ReferenceGameOnIslandZero) {
    // Six colours at level 3, balanced share-out, seed 1: won on day 48.
    auto game = std::make_unique<Game>();
    ASSERT_EQ(SetUpHeadlessGame(*game, Settings(0, 6, {3}, 1, 1), nullptr), 1);
    const HeadlessResult r = PlayHeadlessGame(*game, DEFAULT_MAX_DAYS);
    // This pins the exact course of one game. A change to the computer's play, the rules or the
    // order of random draws can move the day, even when every invariant still holds.
    EXPECT_EQ(r.day, 48);
    EXPECT_GE(r.winner, 0);
}

TEST(HeadlessGame, SetUpRefusesSettingsOutOfRange) {
    // Each case puts one setting just past its range: island -1 and ISLAND_COUNT, colours 1 and 7,
    // levels 4 and -1. The -1 stands third of three levels, so a check that stops at the first
    // colour would miss it.
    const HeadlessSettings cases[] = {
        Settings(-1, 2, {3}, 1, 1), Settings(ISLAND_COUNT, 2, {3}, 1, 1),
        Settings(0, 1, {3}, 1, 1),  Settings(0, 7, {3}, 1, 1),
        Settings(0, 2, {4}, 1, 1),  Settings(0, 3, {3, 3, -1}, 1, 1),
    };
    for (const HeadlessSettings& s : cases) {
        auto game = std::make_unique<Game>();
        // A copy taken before the call shows that a refusal leaves the board untouched.
        const Board before = game->board;
        std::string why;
        EXPECT_EQ(SetUpHeadlessGame(*game, s, &why), 0) << s.island << " " << s.colours;
        EXPECT_FALSE(why.empty());
        EXPECT_EQ(game->board, before);
        EXPECT_EQ(game->rec.iPlaying, 0);
    }
}

TEST(HeadlessGame, SetUpFillsTheRecordAndSeedsAfterTheShareOut) {
    auto game = std::make_unique<Game>();
    ASSERT_EQ(SetUpHeadlessGame(*game, Settings(7, 3, {0, 2, 1}, 0, 99, 1), nullptr), 1);
    const GameRecord& r = game->rec;
    EXPECT_EQ(r.iColours, 3);
    EXPECT_EQ(r.iKind[0], KIND_COMPUTER);
    // Index 2 is the last of the three colours and index 3 the first one unused, so these two
    // lines fix where the computer players stop.
    EXPECT_EQ(r.iKind[2], KIND_COMPUTER);
    EXPECT_EQ(r.iKind[3], KIND_NONE);
    EXPECT_EQ(r.iLevel[1], 2);
    EXPECT_EQ(r.iDifficulty, 3);
    EXPECT_EQ(r.iChallenge, 0);
    EXPECT_EQ(r.iTimeLimit, 0);
    EXPECT_EQ(r.iIsland, 7);
    EXPECT_EQ(r.iDay, 0);
    // Two games with the same seed stay in step; another seed parts at some point.
    auto again = std::make_unique<Game>();
    auto other = std::make_unique<Game>();
    SetUpHeadlessGame(*again, Settings(7, 3, {0, 2, 1}, 0, 99, 1), nullptr);
    SetUpHeadlessGame(*other, Settings(7, 3, {0, 2, 1}, 0, 100, 1), nullptr);
    // Equality is checked before any play, board and random state both, so a later difference must
    // come from playing and not from the set-up.
    EXPECT_EQ(game->board, again->board);
    EXPECT_EQ(game->random.State(), again->random.State());
    const HeadlessResult a = PlayHeadlessGame(*game, 30);
    const HeadlessResult b = PlayHeadlessGame(*again, 30);
    const HeadlessResult c = PlayHeadlessGame(*other, 30);
    EXPECT_EQ(a.steps, b.steps);
    EXPECT_EQ(game->board, again->board);
    // Different seeds may by chance take the same number of steps, so the test fails only if the
    // steps and the final board both agree.
    EXPECT_FALSE(a.steps == c.steps && game->board == other->board);
}

TEST(HeadlessGame, ABalancedGameIsAChallengeOnlyOnAChallengeIsland) {
    struct Case {
        int island, balanced, challenge;
    };
    // Both conditions are needed: a balanced share-out and an island below CHALLENGE_ISLANDS. The
    // cases stand on either side of that border, and island 5 shows that a low number alone is not
    // enough.
    const Case cases[] = {{0, 1, 1},
                          {CHALLENGE_ISLANDS - 1, 1, 1},
                          {CHALLENGE_ISLANDS, 1, 0},
                          {ISLAND_COUNT - 1, 1, 0},
                          {5, 0, 0}};
    for (const Case& c : cases) {
        auto game = std::make_unique<Game>();
        ASSERT_EQ(SetUpHeadlessGame(*game, Settings(c.island, 2, {3}, c.balanced, 1, 1), nullptr),
                  1)
            << c.island;
        EXPECT_EQ(game->rec.iChallenge, c.challenge) << c.island;
    }
}

TEST(PlayCommand, SameArgumentsGiveTheSameOutput) {
    const std::string one = "play --island 12 --colours 4 --levels 3,2,1,0 --mode quota"
                            " --seed 77 --max-days 60";
    const std::string first = RunTool(one).out, second = RunTool(one).out;
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first, second);
    // Searching backwards from position 0 can match only at the very start, so this is a "starts
    // with" test.
    EXPECT_EQ(first.rfind("day 0 hexes ", 0), 0u);
    // The output ends in a newline, so the search starts one character before it and finds the end
    // of the line above. In "a\nb\n" it starts at 2, finds 1, and the last line begins at 2.
    const size_t last = first.rfind('\n', first.size() - 2);
    const std::string end = first.substr(last + 1);
    EXPECT_TRUE(end.rfind("winner ", 0) == 0 || end.rfind("no winner day ", 0) == 0) << end;

    const std::string games = "play --island 12 --colours 3 --level 2 --mode balanced"
                              " --seed 5 --games 3";
    const std::string g1 = RunTool(games).out, g2 = RunTool(games).out;
    EXPECT_EQ(g1, g2);
    // Games in a series are labelled by seed: seed 5 with three games gives 5, 6 and 7, followed
    // by a summary line.
    EXPECT_EQ(g1.rfind("game 5 ", 0), 0u);
    EXPECT_NE(g1.find("\ngame 7 "), std::string::npos);
    EXPECT_NE(g1.find("\ngames 3 mean days "), std::string::npos);
}

TEST(PlayCommand, RefusesBadArguments) {
    // Complete except for a level, so each case built on it fails for what it adds, and the bare
    // base fails for the missing level.
    const std::string base = " --island 1 --colours 3 --mode quota --seed 1";
    const std::string cases[] = {
        base,                               // no level
        base + " --level 2 --levels 1,2,3", // both
        base + " --levels 1,2",             // too few
        base + " --levels 1,2,3,",          // an empty one
        base + " --level 4",
        base + " --level 2 --max-days 0",
        base + " --level 2 --games 0",
        base + " --level 2 --games 2 --save x.vel",
        base + " --level 2 --bogus",
        " --island 10000 --colours 3 --mode quota --seed 1 --level 1",
        " --island 1 --colours 7 --mode quota --seed 1 --level 1",
        " --island 1 --colours 3 --mode even --seed 1 --level 1",
        " --island 1 --colours 3 --mode quota --seed -1 --level 1",
        " --island 1 --colours 3 --mode quota --level 1",
        " --open x.vel --island 1",
        " --open x.vel --level 2",
        " --open x.vel --games 2",
        " --open",
    };
    for (const std::string& args : cases) {
        const ToolRun run = RunTool("play" + args);
        // Bad arguments exit with 2 and print nothing on standard output, whereas a file that
        // cannot be read or written exits with 1.
        EXPECT_EQ(run.status, 2) << args;
        EXPECT_EQ(run.out, "") << args;
    }
}

TEST(HeadlessGame, ASavedGameWithPersonsPlaysOnByTheComputer) {
    // Colour 0 a person with a piece in hand, 2 a network player, 1 and 3
    // the computer, colour 1 to move in the middle of its turn.
    ScratchFolder folder;
    auto saved = std::make_unique<Game>();
    MakePlayedGame(*saved);
    saved->rec.iCurrentColour = 0;
    ASSERT_EQ(WriteGameFileQuietly(*saved, folder / "persons.vel"), 1);

    auto game = std::make_unique<Game>();
    std::string why;
    ASSERT_EQ(SetUpHeadlessGameFromFile(*game, folder / "persons.vel", 7, &why), 1) << why;
    // The person keeps his kind and is only marked as taken over, at TAKEOVER_LEVEL, while the
    // network player is turned into a computer player.
    EXPECT_EQ(game->rec.iKind[0], KIND_PERSON);
    EXPECT_EQ(game->rec.iTakenOver[0], 1);
    EXPECT_EQ(game->rec.iLevel[0], TAKEOVER_LEVEL);
    EXPECT_EQ(game->rec.iKind[2], KIND_COMPUTER);
    EXPECT_EQ(game->rec.iInHand, 0); // the person's piece went back
    const int day = game->rec.iDay;
    // The limit is a day number and not a count of days to play, so it must be added to the day
    // the file was saved on.
    const HeadlessResult r = PlayHeadlessGame(*game, day + 3);
    EXPECT_TRUE(r.winner >= 0 || r.day == day + 3) << r.day;

    // Files the game refuses change nothing and say why.
    test::WriteAll(folder / "text.vel", {'h', 'e', 'l', 'l', 'o'});
    auto other = std::make_unique<Game>();
    for (const char* name : {"text.vel", "missing.vel"}) {
        // Without clearing, the reason left by the first file would satisfy the check for the
        // second.
        why.clear();
        EXPECT_EQ(SetUpHeadlessGameFromFile(*other, folder / name, 1, &why), 0) << name;
        EXPECT_FALSE(why.empty()) << name;
        EXPECT_EQ(other->rec.iPlaying, 0);
    }
}

TEST(PlayCommand, OpenPlaysASavedGameOn) {
    ScratchFolder folder;
    const std::string saved = "'" + (folder / "day5.vel") + "'";
    const ToolRun first = RunTool("play --island 41 --colours 4 --level 2 --mode quota --seed 3"
                                  " --max-days 5 --save " +
                                  saved);
    // The first run must stop at its day limit. With a winner there would be no such line to cut
    // the history at, and no unfinished game to open.
    ASSERT_NE(first.out.find("no winner day 5"), std::string::npos) << first.out;
    const std::string open = "play --open " + saved + " --max-days 8";
    const ToolRun again = RunTool(open);
    EXPECT_EQ(again.out, RunTool(open).out);
    // The file's six day records first, as the first run printed them.
    const std::string history = first.out.substr(0, first.out.find("no winner"));
    // The opened game prints the saved days 0 to 5 again before it plays on, so its output must
    // begin with the first run's text up to the result line.
    EXPECT_EQ(again.out.substr(0, history.size()), history);
    EXPECT_NE(again.out.find("\nday 6 hexes "), std::string::npos) << again.out;
    const std::string end = again.out.substr(again.out.rfind('\n', again.out.size() - 2) + 1);
    EXPECT_TRUE(end == "no winner day 8\n" || end.rfind("winner ", 0) == 0) << end;

    // A file the game refuses: exit 1 and the reason on standard error.
    test::WriteAll(folder / "cut.vel", std::vector<uint8_t>(20000, 0));
    const ToolRun cut = RunTool("play --open '" + (folder / "cut.vel") + "'");
    // The file is all zero bytes, so its version reads as 0 and the message names both that and
    // the version expected.
    EXPECT_NE(cut.err.find("cut.vel: version 0, not 1016"), std::string::npos) << cut.err;
    EXPECT_EQ(cut.status, 1);

    // A save that fails gives the system's reason.
    const ToolRun lost = RunTool("play --open " + saved + " --max-days 6 --save '" +
                                 (folder / "missing/x.vel") + "'");
    // The folder "missing" was never made, so the save fails with ENOENT. Taking the text from
    // strerror keeps the test free of one platform's wording.
    EXPECT_NE(lost.err.find(std::strerror(ENOENT)), std::string::npos) << lost.err;
    EXPECT_EQ(lost.status, 1);
}
