// Tests of the turn start: graves becoming trees, tree spreading, income,
// wages, the treasury ceiling and bankruptcy.
#include "model/Economy.h"
#include "model/Board.h"
#include "model/Provinces.h"
#include "support/BoardPicture.h"

#include <gtest/gtest.h>

#include <vector>

using namespace vell;
using namespace vell::test;

namespace {

constexpr int COL = 10;
int Idx(int row) {
    return HexIndex(COL, row);
}

// A block of colour-0 land well inside the board; its centre hex has only
// land round it.
Board InlandBlock() {
    Board b{};
    FillRect(b, 4, 16, 4, 14, LAND, 0);
    return b;
}
const int CENTRE = HexIndex(10, 9);

Hex& Neighbour(Board& b, int i, int k) {
    return b[i + NEIGHBOUR_OFFSETS[k]];
}

void Place(Hex& h, int16_t content, int16_t colour, int16_t newTree = 0) {
    h.content = content;
    h.colour = colour;
    h.newTree = newTree;
}

} // namespace

TEST(GrowTrees, SpreadingToEmptyLand) {
    // Around the centre: neighbour 0 may be sea, neighbour 1 a coastal tree,
    // neighbours 2 and 3 inland trees; trees belong to colour 1 unless said.
    struct Case {
        const char* what;
        bool sea;
        bool coastalTree;
        int16_t coastalNew;
        int inlandTrees;
        int16_t treeColour;
        int16_t treeNew;
        int16_t expected;
    };
    const Case cases[] = {
        {"coast and an old coastal tree", true, true, 0, 0, 1, 0, TREE_COASTAL},
        {"coastal tree grown at its own colour's start", true, true, 1, 0, 1, 0, LAND},
        {"coastal tree without sea", false, true, 0, 0, 1, 0, LAND},
        {"two inland trees win over the coastal kind", true, true, 0, 2, 1, 0, TREE_EVERYWHERE},
        {"one inland tree is not enough", false, false, 0, 1, 1, 0, LAND},
        {"two inland trees", false, false, 0, 2, 1, 0, TREE_EVERYWHERE},
        {"two new inland trees of another colour", false, false, 0, 2, 1, 1, LAND},
        // Own trees: their newTree of the last turn is cleared first, so they seed.
        {"two own inland trees marked new last turn", false, false, 0, 2, 0, 1, TREE_EVERYWHERE},
    };
    for (const Case& c : cases) {
        Board b = InlandBlock();
        if (c.sea) Place(Neighbour(b, CENTRE, 0), SEA, NO_COLOUR);
        if (c.coastalTree) Place(Neighbour(b, CENTRE, 1), TREE_COASTAL, 1, c.coastalNew);
        for (int k = 0; k < c.inlandTrees; ++k)
            Place(Neighbour(b, CENTRE, 2 + k), TREE_EVERYWHERE, c.treeColour, c.treeNew);
        GrowTrees(b, 0);
        EXPECT_EQ(b[CENTRE].content, c.expected) << c.what;
        EXPECT_EQ(b[CENTRE].newTree, c.expected == LAND ? 0 : 1) << c.what;
    }
}

TEST(GrowTrees, OnlyEmptyLandIsOvergrown) {
    for (int16_t content : {MAN1, CASTLE, CAPITAL}) {
        Board b = InlandBlock();
        b[CENTRE].content = content;
        Place(Neighbour(b, CENTRE, 2), TREE_EVERYWHERE, 0);
        Place(Neighbour(b, CENTRE, 3), TREE_EVERYWHERE, 0);
        GrowTrees(b, 0);
        EXPECT_EQ(b[CENTRE].content, content);
    }
}

TEST(GrowTrees, OtherColoursLandIsNotSeeded) {
    Board b = InlandBlock();
    b[CENTRE].colour = 1;
    Place(Neighbour(b, CENTRE, 2), TREE_EVERYWHERE, 0);
    Place(Neighbour(b, CENTRE, 3), TREE_EVERYWHERE, 0);
    GrowTrees(b, 0);
    EXPECT_EQ(b[CENTRE].content, LAND);
}

TEST(GrowTrees, GravesBecomeTreesThatDoNotSpreadTheSameTurn) {
    // A column on the coast: a grave at the top, land below it.
    Board b{};
    FillRect(b, COL, COL, 2, 4, LAND, 0);
    b[Idx(2)].content = GRAVE;
    // An inland grave in a block, and one of another colour.
    FillRect(b, 18, 24, 4, 10, LAND, 0);
    b[HexIndex(21, 7)].content = GRAVE;
    b[HexIndex(19, 5)].content = GRAVE;
    b[HexIndex(19, 5)].colour = 1;
    GrowTrees(b, 0);
    EXPECT_EQ(b[Idx(2)].content, TREE_COASTAL);
    EXPECT_EQ(b[Idx(2)].newTree, 1);
    EXPECT_EQ(b[Idx(3)].content, LAND); // beside sea and the new tree: not seeded yet
    EXPECT_EQ(b[HexIndex(21, 7)].content, TREE_EVERYWHERE);
    EXPECT_EQ(b[HexIndex(19, 5)].content, GRAVE);
}

TEST(GrowTrees, NewTreesDoNotSeedLaterHexesOfTheSamePass) {
    Board b{};
    FillRect(b, COL, COL, 2, 8, LAND, 0);
    b[Idx(2)].content = TREE_COASTAL;
    GrowTrees(b, 0);
    EXPECT_EQ(b[Idx(3)].content, TREE_COASTAL);
    EXPECT_EQ(b[Idx(4)].content, LAND);
    GrowTrees(b, 0); // at the next turn start the tree of row 3 seeds row 4
    EXPECT_EQ(b[Idx(4)].content, TREE_COASTAL);
    EXPECT_EQ(b[Idx(5)].content, LAND);
}

// One province of colour 0 in column COL, rows 1..hexes, capital chosen by
// the pass; men stand on the rows after the capital.
struct MoneyCase {
    int hexes;
    std::vector<int16_t> men;
    int start, expected;
    bool starve;
};

class TurnMoneyTest : public ::testing::TestWithParam<MoneyCase> {};

TEST_P(TurnMoneyTest, IncomeWagesCeilingAndBankruptcy) {
    const MoneyCase& mc = GetParam();
    Board b{};
    FillRect(b, COL, COL, 1, mc.hexes, LAND, 0);
    ProvinceTable p{};
    FindProvinces(b, p, nullptr, 1);
    const int cap = p[1].capital;
    int row = HexRow(cap) + 1, wages = 0;
    std::vector<int> menAt;
    for (int16_t man : mc.men) {
        if (row > mc.hexes) row = 1;
        b[Idx(row)].content = man;
        menAt.push_back(Idx(row));
        wages += WAGE[StrengthOf(man)];
        ++row;
    }
    b[cap].treasury = static_cast<int16_t>(mc.start);
    const int income = StartTurnEconomy(b, p, 0);

    EXPECT_EQ(b[cap].treasury, mc.expected);
    EXPECT_EQ(b[cap].startTreasury, mc.start);
    EXPECT_EQ(b[cap].income, mc.hexes);
    EXPECT_EQ(b[cap].wages, wages);
    EXPECT_EQ(income, mc.hexes);
    for (int i : menAt)
        EXPECT_EQ(b[i].content == GRAVE, mc.starve) << i;
}

INSTANTIATE_TEST_SUITE_P(
    Money, TurnMoneyTest,
    ::testing::Values(MoneyCase{10, {MAN1, MAN1, MAN1, MAN1, MAN1}, 3, 3, false}, // 3 + 10 - 10
                      MoneyCase{4, {MAN4}, 40, 0, true},                          // 40 + 4 - 54 < 0
                      MoneyCase{20, {}, 29995, TREASURY_CEILING, false},          // not 30015
                      MoneyCase{3, {MAN1}, 0, 1, false}));                        // 0 + 3 - 2

TEST(StartTurnEconomy, CeilingIsAppliedHexByHexInIndexOrder) {
    struct Case {
        int16_t rows[3]; // rows 2, 3, 4
        int expected;
    };
    const Case cases[] = {
        {{MAN2, LAND, CAPITAL}, 29997}, // wage first, then three units of income
        {{LAND, CAPITAL, MAN2}, 29995}, // income held at the ceiling, the wage last
    };
    for (const Case& c : cases) {
        Board b{};
        FillRect(b, COL, COL, 2, 4, LAND, 0);
        for (int k = 0; k < 3; ++k)
            b[Idx(2 + k)].content = c.rows[k];
        ProvinceTable p{};
        FindProvinces(b, p, nullptr, 1);
        const int cap = p[1].capital;
        b[cap].treasury = TREASURY_CEILING;
        StartTurnEconomy(b, p, 0);
        EXPECT_EQ(b[cap].treasury, c.expected);
    }
}

TEST(StartTurnEconomy, LoneManStarvesWhateverMoneyExistsElsewhere) {
    Board b{};
    FillRect(b, COL, COL, 2, 6, LAND, 0);
    FillRect(b, 20, 20, 2, 2, MAN1, 0); // a lone man
    ProvinceTable p{};
    FindProvinces(b, p, nullptr, 1);
    b[p[1].capital].treasury = 500;
    const int income = StartTurnEconomy(b, p, 0);
    EXPECT_EQ(b[HexIndex(20, 2)].content, GRAVE);
    EXPECT_EQ(b[HexIndex(20, 2)].treasury, 0);
    EXPECT_EQ(b[p[1].capital].treasury, 505);
    EXPECT_EQ(income, 6); // five hexes and the lone one
}

TEST(StartTurnEconomy, OnlyTheColourToMoveIsTouched) {
    Board b{};
    FillRect(b, COL, COL, 2, 6, LAND, 0);
    FillRect(b, 14, 14, 2, 6, LAND, 1);
    b[HexIndex(14, 3)].content = MAN2;
    b[HexIndex(14, 3)].moved = 1;
    b[Idx(3)].content = MAN1;
    b[Idx(3)].moved = 1;
    ProvinceTable p{};
    FindProvinces(b, p, nullptr, 1);
    const Board before = b;
    StartTurnEconomy(b, p, 0);
    EXPECT_EQ(b[Idx(3)].moved, 0);
    for (int row = 2; row <= 6; ++row)
        EXPECT_EQ(b[HexIndex(14, row)], before[HexIndex(14, row)]);
}

TEST(StartTurnEconomy, HugeWagesNeverWrapIntoARichTreasury) {
    // 659 men of strength 4 cost 35586 a turn: far below what a 16-bit
    // treasury can hold. The province must go bankrupt, not wrap round to a
    // positive treasury and keep its men.
    Board b{};
    FillRect(b, LAND_COLUMN_MIN, LAND_COLUMN_MAX, LAND_ROW_MIN, LAND_ROW_MAX, MAN4, 0);
    b[HexIndex(1, 1)].content = LAND;
    ProvinceTable p{};
    FindProvinces(b, p, nullptr, 1);
    ASSERT_EQ(p[1].count, 660);
    const int cap = p[1].capital;
    StartTurnEconomy(b, p, 0);
    EXPECT_EQ(b[cap].treasury, 0);
    int graves = 0;
    for (const Hex& h : b)
        graves += h.content == GRAVE;
    EXPECT_EQ(graves, 659);
    EXPECT_GT(b[cap].wages, 0);
}
