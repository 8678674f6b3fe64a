// Tests of the first share-out (both modes, trees, ordering, refusals, a
// restart) and of the playable-island check.
#include "islands/ShareOut.h"
#include "islands/IslandGenerator.h"
#include "model/Board.h"
#include "support/BoardPicture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace vell {
namespace {

constexpr int32_t ALL_SIX[MAX_COLOURS] = {KIND_PERSON,   KIND_COMPUTER, KIND_COMPUTER,
                                          KIND_COMPUTER, KIND_COMPUTER, KIND_COMPUTER};
constexpr int32_t TWO[MAX_COLOURS] = {KIND_PERSON, KIND_COMPUTER, 0, 0, 0, 0};

struct Outcome {
    std::vector<int> hexes;
    std::vector<int> scores;
    int inland = 0;
    int coastal = 0;
};

Outcome Summarise(const Board& board, int colours) {
    Outcome o;
    o.hexes.assign(colours, 0);
    for (const Hex& h : board) {
        if (h.content == SEA) continue;
        if (h.colour >= 0 && h.colour < colours) ++o.hexes[h.colour];
        if (h.content == TREE_EVERYWHERE) ++o.inland;
        if (h.content == TREE_COASTAL) ++o.coastal;
    }
    int scores[MAX_COLOURS];
    ComputeStartScores(board, scores);
    o.scores.assign(scores, scores + colours);
    return o;
}

struct KnownShareOut {
    int island;
    int balanced;
    const int32_t* kinds;
    std::vector<int> hexes;
    std::vector<int> scores; // empty: not checked
    int inland, coastal;     // -1: only the total is checked
    int trees;
};

TEST(ShareOutTest, KnownStarts) {
    const KnownShareOut cases[] = {
        {0, 1, ALL_SIX, {27, 24, 27, 26, 29, 29}, {47, 56, 57, 58, 61, 61}, 10, 0, 10},
        {0, 0, ALL_SIX, {25, 27, 28, 24, 26, 32}, {47, 51, 58, 62, 62, 72}, -1, -1, 10},
        {0, 1, TWO, {80, 82}, {}, 8, 2, 10},
        {0, 0, TWO, {77, 85}, {}, -1, -1, 10},
        {100, 1, ALL_SIX, {39, 35, 34, 37, 36, 38}, {}, 13, 1, 14},
        // Regression values, kept so that a change of any draw shows.
        {100, 1, ALL_SIX, {39, 35, 34, 37, 36, 38}, {67, 75, 78, 79, 82, 84}, 13, 1, 14},
        {100, 0, ALL_SIX, {32, 34, 35, 37, 38, 43}, {68, 70, 75, 85, 90, 101}, 14, 0, 14},
        {100, 1, TWO, {109, 110}, {315, 326}, 11, 3, 14},
        {100, 0, TWO, {104, 115}, {300, 337}, 14, 0, 14},
        {0, 1, TWO, {80, 82}, {230, 238}, 8, 2, 10},
        {0, 0, TWO, {77, 85}, {225, 239}, 10, 0, 10},
    };
    for (const KnownShareOut& k : cases) {
        SCOPED_TRACE(testing::Message() << "island " << k.island << " balanced " << k.balanced
                                        << " colours " << k.hexes.size());
        Board board{};
        GenerateIsland(board, k.island);
        ASSERT_EQ(ShareOutIsland(k.balanced, board, k.kinds), 1);
        const Outcome o = Summarise(board, static_cast<int>(k.hexes.size()));
        EXPECT_EQ(o.hexes, k.hexes);
        if (!k.scores.empty()) {
            EXPECT_EQ(o.scores, k.scores);
        }
        if (k.inland >= 0) {
            EXPECT_EQ(o.inland, k.inland);
            EXPECT_EQ(o.coastal, k.coastal);
        }
        EXPECT_EQ(o.inland + o.coastal, k.trees);
    }
}

TEST(ShareOutTest, QuotasAddUpToTheLand) {
    int q[MAX_COLOURS];
    ComputeQuotas(6, 162, q);
    EXPECT_EQ(std::vector<int>(q, q + MAX_COLOURS), (std::vector<int>{24, 25, 26, 27, 28, 32}));
    ComputeQuotas(2, 162, q);
    EXPECT_EQ(std::vector<int>(q, q + MAX_COLOURS), (std::vector<int>{77, 85, 0, 0, 0, 0}));
    for (int n = MIN_COLOURS; n <= MAX_COLOURS; ++n)
        for (int land : {0, 1, 161, 361, BOARD_SIZE}) {
            ComputeQuotas(n, land, q);
            int sum = 0;
            for (int c = 0; c < MAX_COLOURS; ++c)
                sum += q[c];
            EXPECT_EQ(sum, land) << n << " colours, land " << land;
        }
}

// Whatever the first island numbers and colour counts, the result is sound:
// every land hex has a colour in play, sea stays plain, the trees are L / 15,
// and the scores of the colours ascend.
TEST(ShareOutTest, EveryStartIsSound) {
    for (int island = 0; island < 60; ++island) {
        Board generated{};
        GenerateIsland(generated, island);
        for (int colours = MIN_COLOURS; colours <= MAX_COLOURS; ++colours) {
            int32_t kinds[MAX_COLOURS] = {};
            for (int c = 0; c < colours; ++c)
                kinds[c] = KIND_COMPUTER;
            for (int balanced : {0, 1}) {
                SCOPED_TRACE(testing::Message() << "island " << island << " colours " << colours
                                                << " balanced " << balanced);
                Board board = generated;
                ASSERT_EQ(ShareOutIsland(balanced, board, kinds), 1);
                int land = 0, trees = 0;
                for (int i = 0; i < BOARD_SIZE; ++i) {
                    const Hex& h = board[i];
                    if (h.content == SEA) {
                        ASSERT_EQ(h.colour, NO_COLOUR);
                        continue;
                    }
                    ++land;
                    ASSERT_GE(h.colour, 0);
                    ASSERT_LT(h.colour, colours);
                    ASSERT_TRUE(h.content == LAND || IsTree(h.content));
                    if (IsTree(h.content)) ++trees;
                }
                EXPECT_EQ(trees, land / TREE_DIVISOR);
                const Outcome o = Summarise(board, colours);
                for (int c = 1; c < colours; ++c)
                    EXPECT_LE(o.scores[c - 1], o.scores[c]);
            }
        }
    }
}

// A restart shares the same board out again: whatever the game did to it,
// the start comes back exactly, and only content and colour were touched.
TEST(ShareOutTest, RestartGivesTheSameStart) {
    for (int balanced : {0, 1}) {
        Board board{};
        GenerateIsland(board, 7);
        ASSERT_EQ(ShareOutIsland(balanced, board, ALL_SIX), 1);
        const Board start = board;

        Board other{};
        GenerateIsland(other, 8);
        ASSERT_EQ(ShareOutIsland(1 - balanced, other, TWO), 1);

        for (int i = 0; i < BOARD_SIZE; ++i) {
            if (board[i].content == SEA) continue;
            board[i].content = static_cast<int16_t>(i % 3 == 0   ? MAN3
                                                    : i % 3 == 1 ? CAPITAL
                                                                 : GRAVE);
            board[i].colour = static_cast<int16_t>(i % MAX_COLOURS);
        }
        board[100].province = 12;
        board[100].treasury = 345;
        ASSERT_EQ(ShareOutIsland(balanced, board, ALL_SIX), 1);
        for (int i = 0; i < BOARD_SIZE; ++i) {
            ASSERT_EQ(board[i].content, start[i].content) << "hex " << i;
            ASSERT_EQ(board[i].colour, start[i].colour) << "hex " << i;
        }
        EXPECT_EQ(board[100].province, 12);
        EXPECT_EQ(board[100].treasury, 345);
    }
}

TEST(ShareOutTest, RefusedColoursLeaveTheBoardUntouched) {
    const int32_t refused[][MAX_COLOURS] = {
        {0, 0, 0, 0, 0, 0},                       // nobody
        {KIND_PERSON, 0, 0, 0, 0, 0},             // one colour
        {0, KIND_PERSON, KIND_COMPUTER, 0, 0, 0}, // not starting at 0
        {KIND_PERSON, 0, KIND_COMPUTER, 0, 0, 0}, // a gap
        {KIND_PERSON, KIND_COMPUTER, 0, 0, 0, KIND_NETWORK},
    };
    Board board{};
    GenerateIsland(board, 3);
    board[ISLAND_SEED_HEX].content = CASTLE;
    board[ISLAND_SEED_HEX].colour = 4;
    const Board before = board;
    for (const auto& kinds : refused) {
        EXPECT_EQ(ShareOutIsland(1, board, kinds), 0);
        EXPECT_EQ(ShareOutIsland(0, board, kinds), 0);
        EXPECT_EQ(board, before);
    }
}

TEST(ShareOutTest, CountsColoursInPlay) {
    EXPECT_EQ(CountColoursInPlay(ALL_SIX), 6);
    EXPECT_EQ(CountColoursInPlay(TWO), 2);
    const int32_t three[MAX_COLOURS] = {KIND_NETWORK, KIND_NETWORK, KIND_PERSON, 0, 0, 0};
    EXPECT_EQ(CountColoursInPlay(three), 3);
}

// A map whose land lies only in the top and bottom rows has no room for the
// first trees; the share-out refuses it rather than drawing for ever.
TEST(ShareOutTest, NoRoomForTreesIsRefused) {
    Board board = test::MakeBoard({});
    test::FillRect(board, 1, 30, 0, 0, LAND, NO_COLOUR);
    const Board before = board;
    EXPECT_EQ(ShareOutIsland(0, board, TWO), 0);
    EXPECT_EQ(board, before);

    // With enough land inside, the same map with its edge row is shared out.
    test::FillRect(board, 1, 30, 1, 1, LAND, NO_COLOUR);
    EXPECT_EQ(ShareOutIsland(0, board, TWO), 1);
}

// A hand-made map, not from the generator, shares out like any island.
TEST(ShareOutTest, EditedMapIsSharedOut) {
    Board board = test::MakeBoard({});
    test::FillRect(board, 2, 21, 3, 12, LAND, NO_COLOUR); // 200 hexes
    test::At(board, 5, 5).content = TREE_COASTAL;         // a left-over tree becomes land first
    for (int balanced : {0, 1}) {
        Board b = board;
        ASSERT_EQ(ShareOutIsland(balanced, b, ALL_SIX), 1);
        const Outcome o = Summarise(b, MAX_COLOURS);
        int total = 0;
        for (int h : o.hexes)
            total += h;
        EXPECT_EQ(total, 200);
        EXPECT_EQ(o.inland + o.coastal, 200 / TREE_DIVISOR);
    }
}

// The rejection loops of the share-out end because the island random source,
// seeded with 1, runs into a cycle whose states give every remainder of the
// bounds the share-out draws with.
TEST(ShareOutTest, RandomCycleFromOneReachesEveryHex) {
    constexpr int TAIL = 16313;  // draws before the cycle is entered
    constexpr int CYCLE = 21729; // states in the cycle
    IslandRandom random;
    SeedIslandRandom(random, SHARE_OUT_SEED);
    for (int k = 0; k < TAIL; ++k)
        random.Next(1);
    const uint32_t entry = random.State();
    std::vector<bool> hex(BOARD_SIZE), tree(TREE_DRAW_RANGE), colour(MAX_COLOURS);
    for (int k = 0; k < CYCLE; ++k) {
        random.Next(1);
        hex[random.State() % BOARD_SIZE] = true;
        tree[random.State() % TREE_DRAW_RANGE] = true;
        colour[random.State() % MAX_COLOURS] = true;
    }
    EXPECT_EQ(random.State(), entry);
    EXPECT_EQ(std::count(hex.begin(), hex.end(), false), 0);
    EXPECT_EQ(std::count(tree.begin(), tree.end(), false), 0);
    EXPECT_EQ(std::count(colour.begin(), colour.end(), false), 0);
}

TEST(PlayableIslandTest, SizeAndConnection) {
    struct Case {
        const char* what;
        int land;    // connected cells from index 35 on
        int extraAt; // a separate land cell, or -1
        int expected;
    };
    const Case cases[] = {
        {"empty", 0, -1, 0},         {"99 cells", 99, -1, 0},
        {"100 cells", 100, -1, 1},   {"whole inner board", INNER_LAST - INNER_FIRST + 1, -1, 1},
        {"two pieces", 300, 800, 0}, {"a lone cell beside a large piece", 200, 700, 0},
    };
    for (const Case& c : cases) {
        int cells[BOARD_SIZE] = {};
        // A run of indices from the start of row 1 is whole rows and the start
        // of the next one: connected.
        for (int i = 0; i < c.land; ++i)
            cells[INNER_FIRST + i] = 1;
        if (c.extraAt >= 0) cells[c.extraAt] = 1;
        EXPECT_EQ(IsPlayableIsland(cells), c.expected) << c.what;
    }
}

TEST(PlayableIslandTest, TwoLargePiecesFromABoard) {
    Board board = test::MakeBoard({});
    test::FillRect(board, 1, 12, 1, 20, LAND, NO_COLOUR);
    test::FillRect(board, 16, 28, 1, 20, LAND, NO_COLOUR);
    int cells[BOARD_SIZE];
    LandCellsOf(board, cells);
    EXPECT_EQ(IsPlayableIsland(cells), 0);
    test::FillRect(board, 13, 15, 10, 10, LAND, NO_COLOUR); // a bridge
    LandCellsOf(board, cells);
    EXPECT_EQ(IsPlayableIsland(cells), 1);
}

TEST(PlayableIslandTest, MarkingStartsOnlyOnTheBoard) {
    int cells[BOARD_SIZE] = {}, marks[BOARD_SIZE] = {};
    cells[0] = 1;
    MarkConnectedLand(cells, marks, -1);
    MarkConnectedLand(cells, marks, BOARD_SIZE);
    EXPECT_EQ(std::count(marks, marks + BOARD_SIZE, 1), 0);
    MarkConnectedLand(cells, marks, 0);
    EXPECT_EQ(std::count(marks, marks + BOARD_SIZE, 1), 1);
}

} // namespace
} // namespace vell
