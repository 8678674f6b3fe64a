// The island commands of vell-tool: `island` (one island as a picture or as
// cells), `islands` (a range of islands, one line each) and `shareout` (the
// first share-out of an island). Argument checking and output only; the
// islands come from the core.
#include "Command.h"

#include "islands/IslandGenerator.h"
#include "islands/ShareOut.h"
#include "model/Board.h"

#include <iostream>
#include <string>
#include <vector>

namespace vell::tool {
namespace {

// Place of these commands in --help.
constexpr int ORDER_ISLAND = 10;
// 10, 11 and 12 keep the three island commands next to each other in --help.
constexpr int ORDER_ISLANDS = 11;
constexpr int ORDER_SHAREOUT = 12;

// The range is checked on the long long before narrowing, so a huge number is refused and cannot
// wrap into a valid one. On failure `number` keeps its old value.
bool ParseIslandNumber(const std::string& text, int& number) {
    long long value = 0;
    if (!ParseInt(text, value) || value < 0 || value >= ISLAND_COUNT) return false;
    number = static_cast<int>(value);
    return true;
}

// "-x..." is an option; "-1" is a (wrong) number.
bool LooksLikeOption(const std::string& a) {
    // A lone "-" has size 1 and is no option either, so it goes on to the number parser and gets
    // the island number message.
    return a.size() > 1 && a[0] == '-' && (a[1] < '0' || a[1] > '9');
}

// One message serves both text that is no number and a number out of range, since
// ParseIslandNumber does not tell them apart.
std::string BadIsland(const std::string& text) {
    return "island number '" + text + "' is not a whole number from 0 to " +
           std::to_string(ISLAND_COUNT - 1);
}

// Whatever is not SEA counts as land, trees and other contents included.
int LandCount(const IslandCells& island) {
    int land = 0;
    for (const uint8_t c : island)
        if (c != SEA) ++land;
    return land;
}

// The 840 content codes in index order, as digits.
std::string CellDigits(const IslandCells& island) {
    std::string line;
    line.reserve(BOARD_SIZE);
    // One character per cell keeps the position in the line equal to the hex index. This holds
    // only while content codes stay within 0..9; a code of 10 would print ':'.
    for (const uint8_t c : island)
        line += static_cast<char>('0' + c);
    return line;
}

// IsPlayableIsland takes a plain land mask of ints, so the content codes are reduced to 1 for land
// and 0 for sea first. The result is printed as it is by `islands`.
int IsPlayable(const IslandCells& island) {
    int cells[BOARD_SIZE];
    for (int i = 0; i < BOARD_SIZE; ++i)
        cells[i] = island[static_cast<size_t>(i)] != SEA ? 1 : 0;
    return IsPlayableIsland(cells);
}

// Accepts the number and --cells in either order and checks everything before generating, so a
// wrong argument prints nothing to standard output.
int RunIsland(const std::vector<std::string>& args) {
    int number = 0;
    bool cells = false;
    bool haveNumber = false;
    for (const std::string& a : args) {
        if (a == "--cells") {
            if (cells) return UsageError("--cells given twice");
            cells = true;
        } else if (LooksLikeOption(a)) {
            return UsageError("island: unknown option '" + a + "'");
        } else if (haveNumber) {
            // Tested before the text is parsed, so a second plain argument gets this message even
            // when it is not a number.
            return UsageError("island: more than one island number");
        } else {
            if (!ParseIslandNumber(a, number)) return UsageError(BadIsland(a));
            haveNumber = true;
        }
    }
    // A separate flag is needed because 0 is a valid island number and also the starting value of
    // `number`.
    if (!haveNumber) return UsageError("island: no island number given");

    IslandCells island;
    GenerateIslandCells(island, number);
    if (cells) {
        std::cout << CellDigits(island) << "\n";
    } else {
        // Rows form the outer loop so that each one becomes a printed line. HexIndex turns column
        // and row into the cell's index, so the picture does not depend on how the cells are laid
        // out in the array.
        for (int row = 0; row < BOARD_ROWS; ++row) {
            std::string line;
            for (int column = 0; column < BOARD_COLUMNS; ++column)
                line += island[static_cast<size_t>(HexIndex(column, row))] == SEA ? '.' : '#';
            std::cout << line << "\n";
        }
    }
    // Printed after both forms, so a reader of the output finds the land count on the last line
    // either way.
    std::cout << "land " << LandCount(island) << "\n";
    return 0;
}

// Plain arguments are collected in the order given, and their count is checked only after the
// loop. A bad number is therefore reported before a wrong count.
int RunIslands(const std::vector<std::string>& args) {
    std::vector<int> numbers;
    bool cells = false;
    for (const std::string& a : args) {
        if (a == "--cells") {
            if (cells) return UsageError("--cells given twice");
            cells = true;
        } else if (LooksLikeOption(a)) {
            return UsageError("islands: unknown option '" + a + "'");
        } else {
            int number = 0;
            if (!ParseIslandNumber(a, number)) return UsageError(BadIsland(a));
            numbers.push_back(number);
        }
    }
    if (numbers.size() != 2) return UsageError("islands: give a first and a last island number");
    // Equal numbers are allowed and give one line. The test also keeps the count passed to
    // GenerateIslands at 1 or more.
    if (numbers[0] > numbers[1])
        return UsageError("islands: the first island number is larger than the last");

    const int first = numbers[0];
    // Both ends belong to the range, hence the + 1: for 5 and 7 the count is 3. The whole range is
    // held in memory before the first line is printed.
    const std::vector<IslandCells> islands = GenerateIslands(first, numbers[1] - first + 1);
    for (size_t k = 0; k < islands.size(); ++k) {
        // The vector starts at the first island of the range, so the printed number is the offset
        // added back: with first 5, k = 2 is island 7.
        const int n = first + static_cast<int>(k);
        if (cells)
            std::cout << n << " " << CellDigits(islands[k]) << "\n";
        else
            std::cout << n << " " << LandCount(islands[k]) << " " << IsPlayable(islands[k]) << "\n";
    }
    return 0;
}

int RunShareOut(const std::vector<std::string>& args) {
    // 0 colours and a `balanced` of -1 mean "not given yet". Neither can come from an argument; 0
    // would not do for `balanced`, because it stands for quota.
    int number = 0, colours = 0, balanced = -1;
    bool haveNumber = false, cells = false;
    for (size_t k = 0; k < args.size(); ++k) {
        const std::string& a = args[k];
        if (a == "--cells") {
            if (cells) return UsageError("--cells given twice");
            cells = true;
        } else if (a == "--colours") {
            if (colours != 0) return UsageError("--colours given twice");
            long long value = 0;
            // Must come before args[k + 1] is read, here and for --mode, or an option at the end
            // of the line would read past the vector.
            if (k + 1 >= args.size()) return UsageError("--colours needs a number");
            if (!ParseInt(args[k + 1], value) || value < MIN_COLOURS || value > MAX_COLOURS)
                return UsageError("--colours '" + args[k + 1] + "' is not a number from " +
                                  std::to_string(MIN_COLOURS) + " to " +
                                  std::to_string(MAX_COLOURS));
            colours = static_cast<int>(value);
            // Steps over the value; otherwise the next round would take the 3 of `--colours 3` for
            // the island number.
            ++k;
        } else if (a == "--mode") {
            if (balanced >= 0) return UsageError("--mode given twice");
            if (k + 1 >= args.size()) return UsageError("--mode needs balanced or quota");
            const std::string& mode = args[k + 1];
            if (mode == "balanced")
                balanced = 1;
            else if (mode == "quota")
                balanced = 0;
            else
                return UsageError("--mode '" + mode + "' is neither balanced nor quota");
            ++k;
        } else if (LooksLikeOption(a)) {
            return UsageError("shareout: unknown option '" + a + "'");
        } else if (haveNumber) {
            return UsageError("shareout: more than one island number");
        } else {
            if (!ParseIslandNumber(a, number)) return UsageError(BadIsland(a));
            haveNumber = true;
        }
    }
    if (!haveNumber) return UsageError("shareout: no island number given");
    if (colours == 0) return UsageError("shareout: --colours is missing");
    // The mode has no default, so the caller has to choose; the same goes for the number of
    // colours.
    if (balanced < 0) return UsageError("shareout: --mode is missing");

    Board board{};
    GenerateIsland(board, number);
    // Only the first `colours` slots become computer players. With --colours 3, slots 0..2 are set
    // and the rest stay 0.
    int32_t kinds[MAX_COLOURS] = {};
    for (int c = 0; c < colours; ++c)
        kinds[c] = KIND_COMPUTER;
    if (!ShareOutIsland(balanced, board, kinds)) {
        // Cannot happen for a generated island; said plainly rather than printing nothing.
        std::cerr << "vell-tool: the share-out of island " << number << " was refused\n";
        // Status 1 and no usage text, because the arguments were sound; UsageError would return 2.
        return 1;
    }

    int hexes[MAX_COLOURS] = {}, scores[MAX_COLOURS];
    int inland = 0, coastal = 0;
    for (const Hex& h : board) {
        if (h.content == SEA) continue;
        // Sea is already skipped, and the range test keeps a land hex with any other colour value
        // from indexing outside `hexes`. Such a hex would still be counted below if it held a
        // tree.
        if (h.colour >= 0 && h.colour < MAX_COLOURS) ++hexes[h.colour];
        if (h.content == TREE_EVERYWHERE) ++inland;
        if (h.content == TREE_COASTAL) ++coastal;
    }
    // Scores are taken from the board after the share-out, since they depend on who holds which
    // hex.
    ComputeStartScores(board, scores);
    for (int c = 0; c < colours; ++c)
        std::cout << "colour " << c << " hexes " << hexes[c] << " score " << scores[c] << "\n";
    std::cout << "trees inland " << inland << " coastal " << coastal << "\n";
    if (cells) {
        std::string line;
        for (int i = 0; i < BOARD_SIZE; ++i) {
            // The space goes before each token but the first, so the line has no trailing blank
            // and splits into exactly BOARD_SIZE tokens.
            if (i > 0) line += ' ';
            line += std::to_string(board[i].content) + "/" + std::to_string(board[i].colour);
        }
        std::cout << line << "\n";
    }
    return 0;
}

// This constant and the two below exist for their constructors, which add the commands to
// Commands() during static initialisation. No other code refers to them.
const CommandRegistration islandCommand(
    "island",
    "  vell-tool island N [--cells]\n"
    "      island number N (0..9999, 0-based) as 24 lines of 35 columns (. sea, # land),\n"
    "      or with --cells as one line of 840 content digits in hex index order;\n"
    "      then 'land <count>'",
    RunIsland, ORDER_ISLAND);

const CommandRegistration islandsCommand(
    "islands",
    "  vell-tool islands A B [--cells]\n"
    "      one line per island number A..B: '<N> <land count> <1 if playable else 0>',\n"
    "      or with --cells '<N> <840 content digits>'",
    RunIslands, ORDER_ISLANDS);

const CommandRegistration shareoutCommand(
    "shareout",
    "  vell-tool shareout N --colours C --mode balanced|quota [--cells]\n"
    "      island N shared out among colours 0..C-1 (C 2..6): one line per colour\n"
    "      'colour <c> hexes <count> score <score>', then 'trees inland <count> coastal <count>';\n"
    "      with --cells one more line of 840 '<content>/<colour>' tokens (sea is 0/99)",
    RunShareOut, ORDER_SHAREOUT);

} // namespace
} // namespace vell::tool
