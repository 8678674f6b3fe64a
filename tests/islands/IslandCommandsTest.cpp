// Tests of the island commands of vell-tool, run as a program: the output
// formats, their agreement with the core, and the refusal of wrong arguments.
#include "islands/IslandGenerator.h"
#include "islands/ShareOut.h"

#include "support/ToolRun.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace vell {
namespace {

using test::RunTool;
using test::ToolRun;

TEST(IslandCommandsTest, IslandPictureAndCells) {
    Board board{};
    GenerateIsland(board, 0);

    const ToolRun picture = RunTool("island 0");
    ASSERT_EQ(picture.status, 0) << picture.err;
    const auto lines = picture.Lines();
    ASSERT_EQ(lines.size(), static_cast<size_t>(BOARD_ROWS + 1));
    // The picture has one line per row with one character per column, and the land count follows
    // as one more line, hence BOARD_ROWS + 1. The size checks are ASSERTs because the loops index
    // into the lines they have just measured.
    for (int row = 0; row < BOARD_ROWS; ++row) {
        ASSERT_EQ(lines[row].size(), static_cast<size_t>(BOARD_COLUMNS));
        for (int column = 0; column < BOARD_COLUMNS; ++column)
            ASSERT_EQ(lines[row][column], board[HexIndex(column, row)].content == SEA ? '.' : '#')
                << "column " << column << " row " << row;
    }
    EXPECT_EQ(lines.back(), "land 162");

    const ToolRun cells = RunTool("island 0 --cells");
    ASSERT_EQ(cells.status, 0) << cells.err;
    const auto cellLines = cells.Lines();
    ASSERT_EQ(cellLines.size(), 2u);
    ASSERT_EQ(cellLines[0].size(), static_cast<size_t>(BOARD_SIZE));
    // A cell is printed as the single digit of its content, so this format holds only while
    // content values stay below 10.
    for (int i = 0; i < BOARD_SIZE; ++i)
        ASSERT_EQ(cellLines[0][i], '0' + board[i].content);
    EXPECT_EQ(cellLines[1], "land 162");
}

TEST(IslandCommandsTest, IslandRange) {
    const ToolRun run = RunTool("islands 0 2");
    ASSERT_EQ(run.status, 0) << run.err;
    // Both ends of the range are included, so "0 2" gives three lines. Each begins with the island
    // number and its land count; 162 for island 0 agrees with the last line of its picture.
    EXPECT_EQ(run.out, "0 162 1\n1 172 1\n2 166 1\n");

    const ToolRun cells = RunTool("islands 9998 9999 --cells");
    ASSERT_EQ(cells.status, 0) << cells.err;
    const auto lines = cells.Lines();
    ASSERT_EQ(lines.size(), 2u);
    Board board{};
    GenerateIsland(board, 9999);
    std::string digits;
    for (const Hex& h : board)
        digits += static_cast<char>('0' + h.content);
    EXPECT_EQ(lines[1], "9999 " + digits);
}

TEST(IslandCommandsTest, ShareOutSummaryAndCells) {
    const ToolRun run = RunTool("shareout 0 --colours 6 --mode balanced");
    ASSERT_EQ(run.status, 0) << run.err;
    // The hexes of the six colours add up to the land of island 0: 27 + 24 + 27 + 26 + 29 + 29 =
    // 162, so no land hex is left out of the share-out.
    EXPECT_EQ(run.out, "colour 0 hexes 27 score 47\n"
                       "colour 1 hexes 24 score 56\n"
                       "colour 2 hexes 27 score 57\n"
                       "colour 3 hexes 26 score 58\n"
                       "colour 4 hexes 29 score 61\n"
                       "colour 5 hexes 29 score 61\n"
                       "trees inland 10 coastal 0\n");

    const ToolRun two = RunTool("shareout 0 --mode balanced --colours 2 --cells");
    ASSERT_EQ(two.status, 0) << two.err;
    const auto lines = two.Lines();
    // Two colour lines, the trees line, then the line of cells.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[2], "trees inland 8 coastal 2");

    Board board{};
    GenerateIsland(board, 0);
    // The same share-out is made in this process for comparison: two computer colours in the first
    // slots, 0 in the four others, and 1 as the first argument where the command line says
    // "balanced".
    const int32_t kinds[MAX_COLOURS] = {KIND_COMPUTER, KIND_COMPUTER, 0, 0, 0, 0};
    ASSERT_EQ(ShareOutIsland(1, board, kinds), 1);
    std::string expected;
    for (int i = 0; i < BOARD_SIZE; ++i)
        expected += (i ? " " : "") + std::to_string(board[i].content) + "/" +
                    std::to_string(board[i].colour);
    EXPECT_EQ(lines[3], expected);
    // The fixed text pins the format apart from the comparison: hex 0 is sea, content 0, and
    // carries colour 99.
    EXPECT_EQ(lines[3].substr(0, 5), "0/99 ");
}

TEST(IslandCommandsTest, WrongArgumentsAreRefused) {
    // The lists cover missing, extra, repeated, reversed, non-numeric and out-of-range arguments.
    // Islands run from 0 to 9999 and colours from 2 to 6, so -1, 10000, 1 and 7 are the nearest
    // values outside.
    const char* wrong[] = {
        "island",
        "island -1",
        "island 10000",
        "island 1x",
        "island 3 4",
        "island 3 --picture",
        "islands 5",
        "islands 5 3",
        "islands 0 10000",
        "islands 0 1 2",
        "shareout 0 --colours 2",
        "shareout 0 --mode quota",
        "shareout --colours 2 --mode quota",
        "shareout 0 --colours 1 --mode quota",
        "shareout 0 --colours 7 --mode quota",
        "shareout 0 --colours two --mode quota",
        "shareout 0 --colours 2 --mode fair",
        "shareout 0 --colours 2 --mode",
        "shareout 0 --colours 2 --colours 3 --mode quota",
        "shareout 10000 --colours 2 --mode quota",
    };
    for (const char* args : wrong) {
        const ToolRun run = RunTool(args);
        EXPECT_EQ(run.status, 2) << args;
        EXPECT_EQ(run.out, "") << args;
        // rfind from position 0 can match only at the very beginning, so this is a prefix test.
        EXPECT_EQ(run.err.rfind("vell-tool: ", 0), 0u) << args << ": " << run.err;
        EXPECT_NE(run.err.find("usage:"), std::string::npos) << args;
    }
}

} // namespace
} // namespace vell
