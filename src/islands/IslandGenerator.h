// Islands from a number: the same number always gives the same island, on
// every machine and in every run. The generator writes only the content word
// of each hex (SEA or LAND); colours, trees and everything else belong to the
// first share-out (ShareOut.h) and the game start.
#pragma once

#include "model/Board.h"
#include "model/Random.h"
#include "model/Records.h"

#include <array>
#include <cstdint>
#include <vector>

namespace vell {

// Where the central growth starts: row 12, column 16.
constexpr int ISLAND_SEED_HEX = 428;
// Recursion depth of the central growth and of every later growth.
constexpr int FIRST_GROWTH_DEPTH = 30;
constexpr int LATER_GROWTH_DEPTH = 16;
// Growth stops once this many hexes were grown in one generation.
constexpr int HARD_LAND_LIMIT = 350;
// The hexes grown while the counter is below this branch six ways.
constexpr int FULL_BRANCHING_LIMIT = 24;
constexpr int FULL_BRANCHES = 6;
// Later hexes branch 1 to this many times.
constexpr int LATER_BRANCHES_MAX = 2;
// Target size of the later growths: island number / 2 + 160, at most 349.
constexpr int TARGET_BASE = 160;
constexpr int TARGET_DIVISOR = 2;
constexpr int TARGET_MAX = HARD_LAND_LIMIT - 1;
// Growth box: a hex may grow only in columns 1..30 and rows 1..22, strictly
// inside these exclusive bounds.
constexpr int GROWTH_COLUMN_BOUND = LAND_COLUMN_MAX + 1;
constexpr int GROWTH_ROW_BOUND = LAND_ROW_MAX + 1;
// Hexes scanned for single-hex lakes (rows 1..22).
constexpr int LAKE_FIRST = INNER_FIRST;
constexpr int LAKE_LAST = INNER_LAST;
// The centring divides the free margins by these: one index step moves a hex
// two columns, one row step moves it one row, and the margin is split in two.
constexpr int COLUMN_SHIFT_DIVISOR = 4;
constexpr int ROW_SHIFT_DIVISOR = 2;

// The island numbers the generator knows: 0..9999.
inline constexpr bool IsIslandNumber(int islandNumber) {
    return islandNumber >= 0 && islandNumber < ISLAND_COUNT;
}

// True if hex j may grow: columns 1..30, rows 1..22. Any int is accepted;
// indices off the board are simply outside the box.
inline constexpr bool InGrowthBox(int j) {
    const int column = HexColumn(j), row = HexRow(j);
    return column > 0 && column < GROWTH_COLUMN_BOUND && row > 0 && row < GROWTH_ROW_BOUND;
}

// What one generation did, for tests and tools.
struct IslandGrowth {
    int grown = 0;       // hexes turned to land by the growths
    int lakes = 0;       // single-hex lakes filled
    int columnShift = 0; // f of the horizontal centring, in index steps
    int rowShift = 0;    // g of the vertical centring, in rows
    int firstColumn = 0; // bounds of the land before centring
    int lastColumn = 0;
    int firstRow = 0;
    int lastRow = 0;
};

// Sets the island random state to n + 1 (32-bit wrap).
void SeedIslandRandom(IslandRandom& random, int islandNumber);
// The growth from hex i with the given depth: i and, recursively, the
// neighbours its branches reach. `counter` is the number of hexes grown so
// far in this generation. A hex outside the growth box, or a negative
// counter, grows nothing.
void GrowLand(Board& board, IslandRandom& random, int& counter, int i, int depth);
// Fills only the content word of every hex with island n (0..9999). A number
// outside 0..9999 leaves every hex sea: such numbers have no island (-1, the
// map-file marker, must never get here), and some of them would make the
// random source stick at 0 so that the growth never ended.
void GenerateIsland(Board& board, int islandNumber);
void GenerateIsland(Board& board, int islandNumber, IslandGrowth& growth);

// The land of one island as content codes, a byte a hex in index order (LAND
// or SEA): what GenerateIsland writes into the hex records, for callers that
// need only land and sea.
using IslandCells = std::array<uint8_t, BOARD_SIZE>;
void GenerateIslandCells(IslandCells& cells, int islandNumber);
void GenerateIslandCells(IslandCells& cells, int islandNumber, IslandGrowth& growth);

// Threads of GenerateIslands: never more than the machine's cores nor this
// many (more would only wait for the memory the islands are written to).
constexpr unsigned MAX_ISLAND_THREADS = 64;
// A thread is started only for at least this many islands (about 2.5 ms of
// work at 10 us an island): on a loaded machine a new thread can take a
// millisecond or more to get going, and with less work each it slowed a
// range of 100 islands down to two and a half times its time on one thread.
constexpr int MIN_ISLANDS_PER_THREAD = 250;
// Islands a thread takes at a time (larger numbers grow larger islands, so
// the work is handed out in small pieces rather than in equal shares).
constexpr int ISLANDS_PER_CHUNK = 16;
// The threads GenerateIslands uses for count islands (at least 1).
int IslandThreadsFor(int count);
// Islands first .. first + count - 1, entry k for island first + k,
// generated in parallel on up to IslandThreadsFor(count) threads; the same
// cells as GenerateIslandCells gives for each number one by one (a number
// outside 0..9999 gives only sea). Empty for count <= 0; at most
// ISLAND_COUNT entries, every island number once.
std::vector<IslandCells> GenerateIslands(int first, int count);

} // namespace vell
