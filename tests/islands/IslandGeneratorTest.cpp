// Tests of the island random source and the island generator: known islands,
// the shape of every island, determinism and what the generator leaves alone.
#include "islands/IslandGenerator.h"
#include "islands/ShareOut.h"
#include "model/Board.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>
#include <vector>

namespace vell {
namespace {

// Counts whatever is not sea, so a hex holding a building or another content counts as land too.
int LandCount(const Board& board) {
    int land = 0;
    for (const Hex& h : board)
        if (h.content != SEA) ++land;
    return land;
}

TEST(IslandRandomTest, TruncatedProductFromStateOne) {
    IslandRandom random;
    SeedIslandRandom(random, 0);
    EXPECT_EQ(random.State(), 1u);
    // The third state differs from the 64-bit product (which gives 1622650073).
    const uint32_t expected[] = {16807u, 282475249u, 1622647863u};
    // Each state is the one before times 16807. For the third, 282475249 * 16807 = 4747561509943,
    // whose low 32 bits are 1622647863; a wider product would change the islands from here on.
    for (uint32_t state : expected) {
        random.Next(1);
        EXPECT_EQ(random.State(), state);
    }
    // A draw first advances the state and then returns the new state modulo its argument, which is
    // why Next(1) above serves to step the source.
    const int drawn = random.Next(BOARD_SIZE);
    EXPECT_EQ(drawn, static_cast<int>(random.State() % BOARD_SIZE));
}

TEST(IslandRandomTest, SeedIsNumberPlusOne) {
    IslandRandom random;
    SeedIslandRandom(random, 9999);
    EXPECT_EQ(random.State(), 10000u);
    SeedIslandRandom(random, -1);
    EXPECT_EQ(random.State(), 0u);
}

struct KnownIsland {
    int number;
    int land;
};

TEST(IslandGeneratorTest, KnownLandCounts) {
    // The counts follow from the growth target, min(n / 2 + 160, 349), plus overshoot and filled
    // lakes. Island 100 aims at 210 and ends with 219. Growth stops at 350, so the 353 of island
    // 9999 includes at least three filled lakes.
    const KnownIsland cases[] = {{0, 162}, {1, 172}, {2, 166}, {100, 219}, {467, 351}, {9999, 353}};
    for (const KnownIsland& k : cases) {
        Board board{};
        GenerateIsland(board, k.number);
        EXPECT_EQ(LandCount(board), k.land) << "island " << k.number;
    }
}

TEST(IslandGeneratorTest, GrowthLakesAndShiftsOfTheFirstIslands) {
    Board board{};
    IslandGrowth g;
    GenerateIsland(board, 0, g);
    EXPECT_EQ(g.firstColumn, 3);
    EXPECT_EQ(g.lastColumn, 29);
    EXPECT_EQ(g.firstRow, 5);
    EXPECT_EQ(g.lastRow, 22);
    // The shifts come from the bounds above, with division truncating towards zero: columns (31 -
    // 29 - 3) / 4 = 0, rows (23 - 22 - 5) / 2 = -2.
    EXPECT_EQ(g.columnShift, 0);
    EXPECT_EQ(g.rowShift, -2);
    EXPECT_EQ(g.grown + g.lakes, 162);

    GenerateIsland(board, 1, g);
    // Grown land and filled lakes together give the known count of island 1: 169 + 3 = 172.
    EXPECT_EQ(g.grown, 169);
    EXPECT_EQ(g.lakes, 3);
    EXPECT_EQ(g.columnShift, -2);
    EXPECT_EQ(g.rowShift, -3);
}

// After the shifts, the land of island 0 spans rows 3..20 (two rows up).
TEST(IslandGeneratorTest, VerticalShiftMovesTheLand) {
    Board board{};
    GenerateIsland(board, 0);
    // Both start outside the board's rows, so the first land hex replaces them; a board without
    // land would fail the checks below.
    int firstRow = BOARD_ROWS, lastRow = -1;
    for (int i = 0; i < BOARD_SIZE; ++i) {
        if (board[i].content == SEA) continue;
        if (HexRow(i) < firstRow) firstRow = HexRow(i);
        if (HexRow(i) > lastRow) lastRow = HexRow(i);
    }
    // The growth bounds were rows 5 and 22; the row shift of -2 makes them 3 and 20.
    EXPECT_EQ(firstRow, 3);
    EXPECT_EQ(lastRow, 20);
}

// Every island number: one connected, playable island inside the land area.
TEST(IslandGeneratorTest, EveryIslandIsConnectedAndInside) {
    const std::vector<IslandCells> islands = GenerateIslands(0, ISLAND_COUNT);
    ASSERT_EQ(islands.size(), static_cast<size_t>(ISLAND_COUNT));
    int cells[BOARD_SIZE];
    for (int n = 0; n < ISLAND_COUNT; ++n) {
        const IslandCells& island = islands[static_cast<size_t>(n)];
        const int land = static_cast<int>(std::count(island.begin(), island.end(), LAND));
        // The bounds on the land count are checked for the first 1000 islands only; the shape
        // checks below apply to all of them.
        if (n < 1000) {
            ASSERT_GE(land, 162) << "island " << n;
            ASSERT_LE(land, 361) << "island " << n;
        }
        for (int i = 0; i < BOARD_SIZE; ++i) {
            const uint8_t c = island[static_cast<size_t>(i)];
            ASSERT_TRUE(c == SEA || c == LAND) << "island " << n;
            if (c == LAND) {
                ASSERT_TRUE(IsLandArea(i)) << "island " << n << " hex " << i;
            }
            // IsPlayableIsland takes ints of 0 and 1, so the cells are translated rather than
            // passed on.
            cells[i] = c == LAND ? 1 : 0;
        }
        ASSERT_EQ(IsPlayableIsland(cells), 1) << "island " << n;
    }
}

// The generator written the slow, plain way on a board of hex records: real
// recursion and the in-place shifts of its lists, one step at a time. The
// fast generator must give the same island for every number.
namespace reference {

// Grows hex i and then tries random neighbours. The counter is shared by the whole recursion, so a
// deep branch can use up the limit of 350 for its siblings, which then return at once without a
// draw.
void GrowStepByStep(Board& board, IslandRandom& random, int& counter, int i, int depth) {
    if (counter >= 350) return;
    board[i].content = LAND;
    ++counter;
    // The counter already includes this hex: the first 23 hexes get six branches without a draw,
    // and from the 24th on one draw gives one or two. The draw comes before the depth check, so a
    // hex at depth 0 uses it up as well; swapping the two lines would change every later draw.
    const int branches = counter < 24 ? 6 : random.Next(2) + 1;
    if (depth <= 0) return;
    for (int b = 0; b < branches; ++b) {
        // The direction is drawn even when the neighbour is then refused. Growth keeps to columns
        // 1 to 30 and rows 1 to 22, which leaves a rim of sea and keeps i + offset on the board.
        const int j = i + NEIGHBOUR_OFFSETS[random.Next(6)];
        const int column = HexColumn(j), row = HexRow(j);
        if (column > 0 && column < 31 && row > 0 && row < 23 && board[j].content == SEA)
            GrowStepByStep(board, random, counter, j, depth - 1);
    }
}

// The phases must run in this order, since all growth draws from one random sequence: first
// growth, further growth up to the target, lakes, then centring, which measures the land with its
// lakes filled.
void GenerateStepByStep(Board& board, int n) {
    IslandRandom random;
    random.Seed(static_cast<uint32_t>(n) + 1);
    int counter = 0;
    for (Hex& h : board)
        h.content = SEA;
    GrowStepByStep(board, random, counter, 428, 30);
    // Island 0 aims at 160 and island 100 at 210; from island 378 on the target is 349. It must
    // stay below the growth limit of 350, or the loop below could not end.
    const int target = std::min(n / 2 + 160, 349);
    while (counter < target) {
        // A draw that hits sea is thrown away but still advances the random source.
        const int i = random.Next(840);
        if (board[i].content != LAND) continue;
        int b = random.Next(6), chosen = -1;
        // All six directions are tried from a random start and the last open one wins, not the
        // first. From b = 4 the order is 4, 5, 0, 1, 2, 3; if 5 and 1 are open, 1 is chosen.
        for (int t = 0; t < 6; ++t, ++b) {
            const int d = b % 6, j = i + NEIGHBOUR_OFFSETS[d];
            const int column = HexColumn(j), row = HexRow(j);
            if (column > 0 && column < 31 && row > 0 && row < 23 && board[j].content == SEA)
                chosen = d;
        }
        // One call can add many hexes, so the counter may pass the target, though never 350.
        if (chosen >= 0) GrowStepByStep(board, random, counter, i + NEIGHBOUR_OFFSETS[chosen], 16);
    }
    // Fills single sea hexes whose six neighbours are all land. A lake of two joined hexes stays,
    // because each has a sea neighbour. Leaving out the first and last 35 cells keeps i + off on
    // the board.
    for (int i = 35; i <= 804; ++i) {
        bool enclosed = board[i].content != LAND;
        for (int off : NEIGHBOUR_OFFSETS)
            enclosed = enclosed && board[i + off].content != SEA;
        if (enclosed) board[i].content = LAND;
    }
    int c0 = 31, c1 = 0, r0 = 23, r1 = 0;
    for (int k = 0; k < 840; ++k) {
        if (board[k].content == SEA) continue;
        c0 = std::min(c0, HexColumn(k));
        c1 = std::max(c1, HexColumn(k));
        r0 = std::min(r0, HexRow(k));
        r1 = std::max(r1, HexRow(k));
    }
    // A row is 35 cells, so g rows are shifted as 35 * g cells below. For island 1 the shifts are
    // -2 columns and -3 rows, that is by -2 and then by -105 cells.
    const int f = (31 - c1 - c0) / 4, g = (23 - r1 - r0) / 2;
    // Shifts in place, so the direction of the loop matters: a positive shift reads lower cells
    // and runs from the end, a negative one reads higher cells and runs from the start. The other
    // way round, cells already overwritten would be read again. Vacated cells become sea.
    auto shift = [&](int steps) {
        if (steps > 0)
            for (int k = 839; k >= 0; --k)
                board[k].content = k - steps >= 0 ? board[k - steps].content : SEA;
        if (steps < 0)
            for (int k = 0; k < 840; ++k)
                board[k].content = k - steps < 840 ? board[k - steps].content : SEA;
    };
    shift(f);
    shift(35 * g);
}

} // namespace reference

TEST(IslandGeneratorTest, EveryIslandMatchesTheStepByStepGenerator) {
    // Both boards are reused for all islands, so each generator must also clear what the island
    // before left behind.
    Board fast{}, slow{};
    for (int n = 0; n < ISLAND_COUNT; ++n) {
        GenerateIsland(fast, n);
        reference::GenerateStepByStep(slow, n);
        ASSERT_EQ(fast, slow) << "island " << n;
    }
}

// The public growth step works on hex records and agrees with the reference.
TEST(GrowLandTest, MatchesTheStepByStepGrowth) {
    for (uint32_t seed : {1u, 2u, 500u, 9999u}) {
        for (int depth : {0, 1, 5, 16, 30}) {
            Board fast{}, slow{};
            IslandRandom a, b;
            a.Seed(seed);
            b.Seed(seed);
            int ca = 0, cb = 0;
            GrowLand(fast, a, ca, ISLAND_SEED_HEX, depth);
            reference::GrowStepByStep(slow, b, cb, ISLAND_SEED_HEX, depth);
            EXPECT_EQ(fast, slow) << seed << " " << depth;
            EXPECT_EQ(ca, cb);
            // Equal states show that both made the same draws, so whatever is grown next from the
            // same source agrees too.
            EXPECT_EQ(a.State(), b.State());
        }
    }
}

// The parallel generation gives every island exactly as the board
// generator does, in order, whatever the threads.
TEST(GenerateIslandsTest, EveryIslandAsTheBoardGeneratorGivesIt) {
    const std::vector<IslandCells> islands = GenerateIslands(0, ISLAND_COUNT);
    ASSERT_EQ(islands.size(), static_cast<size_t>(ISLAND_COUNT));
    Board board{};
    for (int n = 0; n < ISLAND_COUNT; ++n) {
        GenerateIsland(board, n);
        for (int i = 0; i < BOARD_SIZE; ++i)
            ASSERT_EQ(islands[static_cast<size_t>(n)][static_cast<size_t>(i)], board[i].content)
                << "island " << n << " hex " << i;
    }
}

TEST(GenerateIslandsTest, RangesAndNumbersWithoutAnIsland) {
    struct Case {
        int first, count;
        size_t size;
    };
    // Only the count is limited to ISLAND_COUNT, not the range: 9990 with 20 gives 20 entries, the
    // last ten of them sea.
    const Case cases[] = {
        {0, 0, 0},                                     // nothing asked
        {5, -3, 0},                                    // a negative count
        {9990, 20, 20},                                // past the last island: sea
        {-4, 6, 6},                                    // before the first island: sea
        {2147483647 - 2, 5, 5},                        // numbers that would overflow
        {0, ISLAND_COUNT + 100, size_t{ISLAND_COUNT}}, // at most every island once
        {377, 1, 1},
    };
    for (const Case& c : cases) {
        const std::vector<IslandCells> islands = GenerateIslands(c.first, c.count);
        ASSERT_EQ(islands.size(), c.size) << c.first << " " << c.count;
        for (size_t k = 0; k < islands.size(); ++k) {
            // Computed in long long because 2147483645 + 4 no longer fits an int.
            const long long number = static_cast<long long>(c.first) + static_cast<long long>(k);
            IslandCells one;
            GenerateIslandCells(one, number >= 0 && number < ISLAND_COUNT ? static_cast<int>(number)
                                                                          : -1);
            ASSERT_EQ(islands[k], one) << "island " << number;
            if (number < 0 || number >= ISLAND_COUNT) {
                ASSERT_EQ(std::count(one.begin(), one.end(), LAND), 0) << number;
            }
        }
    }
}

TEST(GenerateIslandsTest, ThreadsStayWithinTheCoresAndTheWork) {
    // hardware_concurrency may return 0 when the number of cores is unknown.
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    EXPECT_EQ(IslandThreadsFor(0), 1);
    EXPECT_EQ(IslandThreadsFor(1), 1);
    EXPECT_EQ(IslandThreadsFor(MIN_ISLANDS_PER_THREAD), 1);
    // Above MIN_ISLANDS_PER_THREAD the exact number depends on the machine, so only its bounds are
    // checked.
    for (int count : {MIN_ISLANDS_PER_THREAD + 1, 1000, ISLAND_COUNT, 2147483647}) {
        const int threads = IslandThreadsFor(count);
        EXPECT_GE(threads, 1);
        EXPECT_LE(static_cast<unsigned>(threads), std::min(cores, MAX_ISLAND_THREADS));
    }
}

TEST(IslandGeneratorTest, SameNumberSameIslandWhateverCameBefore) {
    Board first{}, again{}, other{};
    for (int n : {0, 377, 9999}) {
        GenerateIsland(first, n);
        // For 9999 this asks for number 10000, which has no island, so the comparison there is
        // with a board of sea.
        GenerateIsland(other, n + 1);
        // Another island is generated into the same board first, so that leftovers from it would
        // show in the second run.
        GenerateIsland(again, 5);
        GenerateIsland(again, n);
        EXPECT_EQ(first, again) << "island " << n;
        EXPECT_NE(first, other) << "island " << n;
    }
}

TEST(IslandGeneratorTest, OnlyTheContentWordIsWritten) {
    Board board{};
    for (int i = 0; i < BOARD_SIZE; ++i) {
        int16_t* w = HexWords(board[i]);
        // The values differ from hex to hex, so moving whole records during the shifts, instead of
        // the content word alone, would be noticed.
        for (int k = 0; k < HEX_WORDS; ++k)
            w[k] = static_cast<int16_t>(i * 7 + k + 3);
    }
    const Board before = board;
    GenerateIsland(board, 42);
    for (int i = 0; i < BOARD_SIZE; ++i) {
        const int16_t* w = HexWords(board[i]);
        const int16_t* b = HexWords(before[i]);
        for (int k = 1; k < HEX_WORDS; ++k)
            ASSERT_EQ(w[k], b[k]) << "hex " << i << " word " << k;
        ASSERT_TRUE(w[0] == SEA || w[0] == LAND);
    }
}

TEST(IslandGeneratorTest, NumbersWithoutAnIslandGiveOnlySea) {
    for (int n : {-1, -2, ISLAND_COUNT, 2147483647}) {
        Board board{};
        // The castle makes sure that the board is really cleared: returning early for a bad number
        // would leave it standing and give a land count of 1.
        board[ISLAND_SEED_HEX].content = CASTLE;
        GenerateIsland(board, n);
        EXPECT_EQ(LandCount(board), 0) << "island " << n;
    }
}

TEST(GrowLandTest, FullCounterGrowsNothingAndDrawsNothing) {
    Board board{};
    IslandRandom random;
    random.Seed(77);
    int counter = HARD_LAND_LIMIT;
    GrowLand(board, random, counter, ISLAND_SEED_HEX, FIRST_GROWTH_DEPTH);
    EXPECT_EQ(counter, HARD_LAND_LIMIT);
    EXPECT_EQ(random.State(), 77u);
    EXPECT_EQ(board[ISLAND_SEED_HEX].content, SEA);
}

// At depth 0 the hex is grown and its branch count is still drawn (once the
// counter has left the six-way branching), but nothing more.
TEST(GrowLandTest, SpentDepthStillDrawsTheBranchCount) {
    Board board{};
    IslandRandom random, reference;
    random.Seed(77);
    reference.Seed(77);
    // Growing raises the counter to the limit before the branch count is decided, so this hex is
    // the first that draws one. The second source makes just that draw, for comparison.
    int counter = FULL_BRANCHING_LIMIT - 1;
    GrowLand(board, random, counter, ISLAND_SEED_HEX, 0);
    reference.Next(2);
    EXPECT_EQ(counter, FULL_BRANCHING_LIMIT);
    EXPECT_EQ(random.State(), reference.State());
    EXPECT_EQ(LandCount(board), 1);

    // From 0 the counter only reaches 1, still within six-way branching. The neighbouring hex is
    // used because the seed hex is already land.
    counter = 0;
    random.Seed(77);
    GrowLand(board, random, counter, ISLAND_SEED_HEX + 1, 0);
    EXPECT_EQ(random.State(), 77u); // six-way branching draws no count
}

} // namespace
} // namespace vell
