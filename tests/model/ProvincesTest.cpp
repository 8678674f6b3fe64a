// Tests of the province pass: numbering, capitals merging on a join, new
// capitals and lost money on a split, dissolution of one-hex capitals, the
// choice of a new capital's hex, the network sends, and the table limit.
#include "model/Provinces.h"
#include "model/Board.h"
#include "model/Economy.h"
#include "support/BoardPicture.h"

#include "support/RecordingLink.h"

#include <gtest/gtest.h>

#include <cstdint>

using namespace vell;
using namespace vell::test;

namespace {

constexpr int COL = 10; // an even column: a vertical line in it touches only itself up and down

// A vertical line of land of one colour in column COL, rows r0..r1.
void Line(Board& b, int r0, int r1, int colour) {
    FillRect(b, COL, COL, r0, r1, LAND, colour);
}

int Idx(int row) {
    return HexIndex(COL, row);
}

} // namespace

TEST(FindProvinces, NumbersInOrderOfLowestHexAndFillsTheTable) {
    Board b{};
    Line(b, 2, 4, 1);                   // lowest index of all: province 1
    FillRect(b, 20, 20, 3, 3, LAND, 0); // a lone hex further right in row 3
    Line(b, 8, 9, 0);                   // two hexes lower down
    ProvinceTable p{};
    FindProvinces(b, p, nullptr, 1);

    ASSERT_LT(Idx(2), HexIndex(20, 3));
    ASSERT_LT(HexIndex(20, 3), Idx(8));
    EXPECT_EQ(b[Idx(2)].province, 1);
    EXPECT_EQ(b[Idx(4)].province, 1);
    EXPECT_EQ(b[HexIndex(20, 3)].province, 2);
    EXPECT_EQ(b[Idx(9)].province, 3);
    EXPECT_EQ(b[0].province, 0);
    EXPECT_EQ(p[4].count, 0);

    EXPECT_EQ(p[1].count, 3);
    EXPECT_EQ(p[1].capital, Idx(3)); // the middle hex has the most neighbours in the province
    EXPECT_EQ(b[Idx(3)].content, CAPITAL);
    EXPECT_EQ(b[Idx(3)].provinceSize, 3);
    // A lone hex points at itself and has no capital.
    EXPECT_EQ(p[2].count, 1);
    EXPECT_EQ(p[2].capital, HexIndex(20, 3));
    EXPECT_EQ(b[HexIndex(20, 3)].content, LAND);
    // Two hexes of one neighbour each: the lower index.
    EXPECT_EQ(p[3].capital, Idx(8));
}

TEST(FindProvinces, StrongestManIsRecorded) {
    Board b{};
    Line(b, 2, 6, 0);
    b[Idx(3)].content = MAN3;
    b[Idx(5)].content = MAN1;
    ProvinceTable p{};
    FindProvinces(b, p, nullptr, 1);
    EXPECT_EQ(p[1].strongest, 3);
}

// Two provinces of colour 0 in one column, rows top..top+sizeA-1 and below a
// gap hex of colour 1 rows ..+sizeB; the gap is then captured by colour 0.
struct JoinCase {
    int sizeA, moneyA, sizeB, moneyB;
    bool upperSurvives; // the capital of the upper province stays
    int money;          // the survivor's treasury afterwards
    // Men of strength 2 in the two pools, and in the survivor's afterwards.
    int poolA = 1, poolB = 2, pool = 3;
};

class JoinTest : public ::testing::TestWithParam<JoinCase> {};

TEST_P(JoinTest, CapitalsMergeAndMoneyIsAdded) {
    const JoinCase& jc = GetParam();
    const int top = 2, gap = top + jc.sizeA, bottom = gap + jc.sizeB;
    Board b{};
    Line(b, top, gap - 1, 0);
    Line(b, gap, gap, 1);
    Line(b, gap + 1, bottom, 0);
    ProvinceTable p{};
    FindProvinces(b, p, nullptr, 1);
    const int capA = p[b[Idx(top)].province].capital;
    const int capB = p[b[Idx(bottom)].province].capital;
    b[capA].treasury = static_cast<int16_t>(jc.moneyA);
    b[capB].treasury = static_cast<int16_t>(jc.moneyB);
    b[capA].income = 4;
    b[capB].income = 3;
    b[capA].aiPool[1] = static_cast<int16_t>(jc.poolA);
    b[capB].aiPool[1] = static_cast<int16_t>(jc.poolB);

    b[Idx(gap)].content = MAN1; // the capture
    b[Idx(gap)].colour = 0;
    FindProvinces(b, p, nullptr, 1);

    const int survivor = jc.upperSurvives ? capA : capB;
    const int other = jc.upperSurvives ? capB : capA;
    const int prov = b[Idx(top)].province;
    EXPECT_EQ(p[prov].count, jc.sizeA + jc.sizeB + 1);
    EXPECT_EQ(p[prov].capital, survivor);
    EXPECT_EQ(b[survivor].content, CAPITAL);
    EXPECT_EQ(b[survivor].treasury, jc.money);
    EXPECT_EQ(b[survivor].income, 7);
    EXPECT_EQ(b[survivor].aiPool[1], jc.pool);
    EXPECT_EQ(b[survivor].provinceSize, p[prov].count);
    EXPECT_EQ(b[other].content, LAND);
    EXPECT_EQ(b[other].treasury, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Joins, JoinTest,
    ::testing::Values(
        // The larger former province keeps its capital, whichever is met first.
        JoinCase{5, 20, 3, 30, true, 50}, JoinCase{3, 30, 5, 20, false, 50},
        // Equal sizes: the capital reached later in the fill (the lower one) stays.
        JoinCase{3, 11, 3, 7, false, 18},
        // Two rich provinces: 40000 does not fit a 16-bit treasury and must
        // not wrap round to a negative one; a sum that fits is kept whole.
        JoinCase{4, 20000, 3, 20000, true, INT16_MAX}, JoinCase{4, 20000, 3, 12000, true, 32000},
        // Two full pools: held to what one turn's pool can hold, which a
        // game file may carry.
        JoinCase{4, 0, 3, 0, true, 0, 3000, 3000, COMPUTER_POOL_MAX}));

TEST(FindProvinces, SplitKeepsMoneyWithTheOldCapitalAndNewPartsStartAtZero) {
    Board b{};
    Line(b, 2, 6, 1);
    b[Idx(2)].content = CAPITAL; // the capital at the top end
    ProvinceTable p{};
    FindProvinces(b, p, nullptr, 1);
    ASSERT_EQ(p[1].capital, Idx(2));
    b[Idx(2)].treasury = 40;

    b[Idx(4)].colour = 0; // captured in the middle
    b[Idx(4)].content = MAN1;
    FindProvinces(b, p, nullptr, 1);
    EXPECT_EQ(b[Idx(2)].content, CAPITAL);
    EXPECT_EQ(b[Idx(2)].treasury, 40);
    EXPECT_EQ(b[Idx(2)].provinceSize, 2);
    const Province& lower = p[b[Idx(5)].province];
    EXPECT_EQ(lower.count, 2);
    EXPECT_EQ(b[lower.capital].content, CAPITAL);
    EXPECT_EQ(b[lower.capital].treasury, 0);
}

TEST(FindProvinces, CapturedCapitalLeavesEveryPartWithoutMoney) {
    Board b{};
    Line(b, 2, 6, 1);
    b[Idx(4)].content = CAPITAL;
    ProvinceTable p{};
    FindProvinces(b, p, nullptr, 1);
    b[Idx(4)].treasury = 25;
    b[Idx(4)].colour = 0;
    b[Idx(4)].content = MAN2;
    FindProvinces(b, p, nullptr, 1);
    for (int row : {2, 6}) {
        const Province& part = p[b[Idx(row)].province];
        EXPECT_EQ(part.count, 2);
        EXPECT_EQ(b[part.capital].treasury, 0) << row;
    }
}

// The middle of a three-hex line is captured: the capital at the end
// becomes a lone hex and dissolves into a tree of the kind its place calls for.
struct DissolveCase {
    bool besideSea;
    int16_t tree;
};

class DissolveTest : public ::testing::TestWithParam<DissolveCase> {};

TEST_P(DissolveTest, LoneCapitalBecomesATreeAndItsMoneyIsLost) {
    const DissolveCase& dc = GetParam();
    Board b{};
    if (!dc.besideSea) FillRect(b, COL - 3, COL + 3, 1, 9, LAND, 2); // colour 2 all round
    Line(b, 4, 6, 1);
    b[Idx(4)].content = CAPITAL;
    ProvinceTable p{};
    FindProvinces(b, p, nullptr, 1);
    b[Idx(4)].treasury = 33;

    b[Idx(5)].colour = 0;
    b[Idx(5)].content = MAN1;
    RecordingLink link;
    FindProvinces(b, p, &link, 0);
    EXPECT_EQ(b[Idx(4)].content, dc.tree);
    EXPECT_EQ(b[Idx(4)].treasury, 0);
    EXPECT_EQ(p[b[Idx(4)].province].count, 1);
    EXPECT_EQ(p[b[Idx(4)].province].capital, Idx(4));
    // The dissolution is sent in a network game even without notify.
    EXPECT_TRUE(link.Has("ChangeHex " + std::to_string(Idx(4))));
}

INSTANTIATE_TEST_SUITE_P(Dissolutions, DissolveTest,
                         ::testing::Values(DissolveCase{true, TREE_COASTAL},
                                           DissolveCase{false, TREE_EVERYWHERE}));

TEST(FindProvinces, NewCapitalPrefersLandThenGraveTreeCastleAnything) {
    // A two-hex province with the contents given, upper hex first; the hex
    // that must become the capital.
    struct Case {
        int16_t upper, lower;
        int capitalRow;
    };
    const Case cases[] = {
        {GRAVE, LAND, 5}, {TREE_EVERYWHERE, GRAVE, 5}, {CASTLE, TREE_COASTAL, 5}, {MAN1, CASTLE, 5},
        {MAN1, MAN2, 4}, // two men: the lower index, and he is lost
        {LAND, LAND, 4},
    };
    for (const Case& c : cases) {
        Board b{};
        Line(b, 4, 5, 0);
        b[Idx(4)].content = c.upper;
        b[Idx(5)].content = c.lower;
        b[Idx(c.capitalRow)].treasury = 17; // stale money of an earlier capital
        b[Idx(c.capitalRow)].aiCount[2] = 5;
        ProvinceTable p{};
        FindProvinces(b, p, nullptr, 1);
        EXPECT_EQ(p[1].capital, Idx(c.capitalRow)) << c.upper << "/" << c.lower;
        EXPECT_EQ(b[Idx(c.capitalRow)].content, CAPITAL);
        EXPECT_EQ(b[Idx(c.capitalRow)].treasury, 0);
        EXPECT_EQ(b[Idx(c.capitalRow)].aiCount[2], 0);
        EXPECT_EQ(b[Idx(c.capitalRow)].provinceSize, 2);
    }
}

TEST(ChooseCapitalHex, MostNeighboursInTheProvinceAndNoneForAnUnmatchedKind) {
    Board b{};
    FillRect(b, 10, 12, 5, 7, LAND, 0); // a 3 x 3 block: its centre has six neighbours
    ProvinceTable p{};
    FindProvinces(b, p, nullptr, 1);
    EXPECT_EQ(p[1].capital, HexIndex(11, 6));
    EXPECT_EQ(ChooseCapitalHex(b, 1, CapitalKind::Grave), -1);
    EXPECT_EQ(ChooseCapitalHex(b, 1, CapitalKind::Any), HexIndex(11, 6));
}

TEST(FindProvinces, CapitalChangesAreSentOnlyWhenNotified) {
    for (int notify : {0, 1}) {
        Board b{};
        Line(b, 2, 4, 0);
        Line(b, 5, 5, 1);
        Line(b, 6, 8, 0);
        ProvinceTable p{};
        FindProvinces(b, p, nullptr, 1);
        const int capA = p[b[Idx(2)].province].capital;
        const int capB = p[b[Idx(8)].province].capital;
        b[Idx(5)].colour = 0;
        RecordingLink link;
        FindProvinces(b, p, &link, notify);
        const bool sent = link.Has("ChangeHex " + std::to_string(capA)) &&
                          link.Has("ChangeHex " + std::to_string(capB));
        EXPECT_EQ(sent, notify == 1);
        if (!notify) {
            EXPECT_TRUE(link.calls.empty());
        }
    }
}

TEST(FindProvinces, NewCapitalIsSentWhenNotified) {
    Board b{};
    Line(b, 2, 3, 0);
    RecordingLink link;
    ProvinceTable p{};
    FindProvinces(b, p, &link, 1);
    EXPECT_TRUE(link.Has("ChangeHex " + std::to_string(Idx(2))));
}

TEST(FindProvinces, MoreProvincesThanTheTableHoldsNeverUseANumberBeyondIt) {
    // Every land hex a province of its own: colour (2 x column + z) mod 3 in
    // cube coordinates gives no two neighbours the same colour.
    Board b{};
    int land = 0;
    for (int col = LAND_COLUMN_MIN; col <= LAND_COLUMN_MAX; ++col)
        for (int row = LAND_ROW_MIN; row <= LAND_ROW_MAX; ++row) {
            const int z = row - (col - (col & 1)) / 2;
            Hex& h = b[HexIndex(col, row)];
            h.content = MAN1;
            h.colour = static_cast<int16_t>(((2 * col + z) % 3 + 3) % 3);
            ++land;
        }
    for (int i = INNER_FIRST; i <= INNER_LAST; ++i)
        for (int off : NEIGHBOUR_OFFSETS)
            if (b[i].content != SEA && b[i + off].content != SEA) {
                ASSERT_NE(b[i].colour, b[i + off].colour);
            }
    ASSERT_GT(land, MAX_PROVINCE);

    ProvinceTable p{};
    FindProvinces(b, p, nullptr, 1);
    int unnumbered = 0;
    for (const Hex& h : b) {
        EXPECT_LE(h.province, MAX_PROVINCE);
        if (h.content != SEA && h.province == 0) ++unnumbered;
    }
    EXPECT_EQ(unnumbered, land - MAX_PROVINCE);
    for (int k = 1; k <= MAX_PROVINCE; ++k)
        EXPECT_EQ(p[k].count, 1);

    // The turn economy treats the unnumbered land as lone hexes: men starve.
    for (int c = 0; c < 3; ++c)
        StartTurnEconomy(b, p, c);
    for (const Hex& h : b)
        if (h.content != SEA) {
            EXPECT_EQ(h.content, GRAVE);
        }
}
