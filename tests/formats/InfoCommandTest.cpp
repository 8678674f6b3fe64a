// Tests of `vell-tool info`, run as a program: the summary of a sound game
// file agrees with its tables, and a file that is not a valid game gives
// exit status 1 with a one-line reason and nothing on standard output.
#include "formats/GameFile.h"

#include "support/FileFixtures.h"
#include "support/ToolRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace vell {
namespace {

using test::MakePlayedGame;
using test::ScratchFolder;

using test::ToolRun;

// The folder parameter is unnamed and unused, so a caller must build each path from its own folder
// and put it into args.
ToolRun RunTool(const ScratchFolder&, const std::string& args) {
    return test::RunTool(args);
}

// Nothing inside the path is escaped, so it must not contain a single quote itself.
std::string Quoted(const std::string& path) {
    return "'" + path + "'";
}

TEST(InfoCommandTest, SummaryOfASavedGame) {
    ScratchFolder folder;
    auto game = std::make_unique<Game>();
    MakePlayedGame(*game, 41);
    ASSERT_EQ(WriteGameFile(*game, folder / "game.vel"), 1);

    // The expected totals are counted here from the board in memory, not read back from the file,
    // so they check the tool independently. Sea hexes are skipped before h.colour is used as an
    // index, and money is summed from capitals only.
    int hexes[MAX_COLOURS] = {}, men[MAX_COLOURS] = {}, money[MAX_COLOURS] = {};
    for (const Hex& h : game->board) {
        if (h.content == SEA) continue;
        ++hexes[h.colour];
        if (IsMan(h.content)) ++men[h.colour];
        if (h.content == CAPITAL) money[h.colour] += h.treasury;
    }
    // The 41 given to MakePlayedGame is expected to show as island 42. Order matters here, because
    // the whole vector is compared with the output lines.
    std::vector<std::string> expected = {"version 1016", "island 42",    "challenge 0",
                                         "difficulty 3", "day 11",       "colours 4",
                                         "to-move 1",    "state playing"};
    const char* kinds[] = {"person", "computer", "network", "computer"};
    const char* names[] = {"Anna", "Computer 1", "Bruno at home", "Computer 3"};
    const int levels[] = {3, 3, 1, 3};
    // One line per colour follows the eight general ones; only colour 3 is expected to be marked
    // as taken over.
    for (int c = 0; c < 4; ++c)
        expected.push_back("colour " + std::to_string(c) + " kind " + kinds[c] + " level " +
                           std::to_string(levels[c]) + " taken-over " + (c == 3 ? "1" : "0") +
                           " hexes " + std::to_string(hexes[c]) + " men " + std::to_string(men[c]) +
                           " money " + std::to_string(money[c]) + " name " + names[c]);

    const ToolRun run = RunTool(folder, "info " + Quoted(folder / "game.vel"));
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.Lines(), expected);
    EXPECT_TRUE(run.err.empty());
    // If both sums were 0, the money columns would match even when the tool printed nothing but
    // zeros.
    EXPECT_GT(money[0] + money[1], 0);
}

TEST(InfoCommandTest, AMapGameBeforeItsFirstTurn) {
    ScratchFolder folder;
    auto game = std::make_unique<Game>();
    MakePlayedGame(*game);
    // With iIsland at -1, the second line names the map instead of an island number.
    game->rec.iIsland = -1;
    test::SetText(game->rec.szMapName, "Twin Bays");
    game->rec.iDay = -1;
    // Colour indexes end at MAX_COLOURS - 1, so this value stands for no colour and is expected to
    // print as "none".
    game->rec.iCurrentColour = MAX_COLOURS;
    game->rec.iGameOver = 1;
    ASSERT_EQ(WriteGameFile(*game, folder / "CurrentGame.dat"), 1);
    const ToolRun run = RunTool(folder, "info " + Quoted(folder / "CurrentGame.dat"));
    ASSERT_EQ(run.status, 0) << run.err;
    const auto lines = run.Lines();
    // This has to be a fatal check, since the lines below index up to lines[7].
    ASSERT_GE(lines.size(), 8u);
    EXPECT_EQ(lines[1], "map 'Twin Bays'");
    EXPECT_EQ(lines[4], "day 0");
    EXPECT_EQ(lines[6], "to-move none");
    EXPECT_EQ(lines[7], "state over");
}

TEST(InfoCommandTest, NotAValidGame) {
    ScratchFolder folder;
    auto game = std::make_unique<Game>();
    MakePlayedGame(*game);
    auto bytes = EncodeGameFile(game->rec, game->board, game->provinces, game->dayStats);
    auto foreign = bytes;
    // The version is the first 32-bit value of the file; 1000 replaces the 1016 that the summary
    // test expects.
    test::Put32(foreign, 0, 1000);
    auto cut = bytes;
    cut.resize(30000);
    auto hostile = bytes;
    // The record starts right after the four-byte version, hence 4 plus the field's offset.
    test::Put32(hostile, 4 + offsetof(GameRecord, iColours), 40);

    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* says;
    };
    const Case cases[] = {{"foreign.vel", foreign, "version 1000"},
                          {"cut.vel", cut, "inside the board"},
                          {"hostile.vel", hostile, "iColours 40"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::WriteAll(folder / c.name, c.bytes);
        const ToolRun run = RunTool(folder, "info " + Quoted(folder / c.name));
        EXPECT_EQ(run.status, 1);
        EXPECT_TRUE(run.out.empty());
        // Exactly one newline means that the message ends its line and has no second one.
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
    }
    const ToolRun missing = RunTool(folder, "info " + Quoted(folder / "missing.vel"));
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("cannot be read"), std::string::npos) << missing.err;

    // Wrong usage, with no path or with two, gives status 2, which keeps it apart from the 1 for a
    // file that cannot be used.
    EXPECT_EQ(RunTool(folder, "info").status, 2);
    EXPECT_EQ(RunTool(folder, "info a b").status, 2);
}

} // namespace
} // namespace vell
