// Tests of the board: hex geometry and neighbours, defence, the coast, the
// two random generators, the byte reader and writer of the records, and the
// board digest.
#include "model/Board.h"
#include "model/ByteIO.h"
#include "model/Random.h"
#include "support/BoardPicture.h"

#include <gtest/gtest.h>

using namespace vell;
using namespace vell::test;

TEST(Geometry, IndexColumnRowAndPixels) {
    struct Case {
        int index, column, row, x, y;
    };
    const Case cases[] = {
        {0, 0, 0, 0, 0},   {17, 34, 0, 714, 0},     {18, 1, 0, 21, 12},      {34, 33, 0, 693, 12},
        {35, 0, 1, 0, 24}, {36 + 17, 1, 1, 21, 36}, {839, 33, 23, 693, 564},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(HexColumn(c.index), c.column) << c.index;
        EXPECT_EQ(HexRow(c.index), c.row) << c.index;
        EXPECT_EQ(HexPixelX(c.index), c.x) << c.index;
        EXPECT_EQ(HexPixelY(c.index), c.y) << c.index;
        EXPECT_EQ(HexIndex(c.column, c.row), c.index);
    }
}

TEST(Geometry, NeighboursAreAdjacentOnScreen) {
    // Every neighbour of an inner hex lies one hex-step away: 24 px vertically,
    // or 21 px across and 12 px up or down.
    for (int col = 1; col <= 30; ++col)
        for (int row = 1; row <= 22; ++row) {
            const int i = HexIndex(col, row);
            for (int off : NEIGHBOUR_OFFSETS) {
                const int dx = HexPixelX(i + off) - HexPixelX(i);
                const int dy = HexPixelY(i + off) - HexPixelY(i);
                EXPECT_TRUE((dx == 0 && (dy == 24 || dy == -24)) ||
                            ((dx == 21 || dx == -21) && (dy == 12 || dy == -12)))
                    << i << " " << off;
            }
        }
}

TEST(DefenceOf, Cases) {
    // Target enemy land at (10,10) of colour 1, attacked by colour 0.
    struct Case {
        int neighbourContent;
        int expected;
        bool neighbourDefends;
    };
    const Case cases[] = {
        {LAND, 0, false},   {TREE_EVERYWHERE, 0, false},
        {CAPITAL, 1, true}, {CASTLE, 2, true},
        {MAN3, 3, true},    {MAN4, 4, true},
    };
    for (const Case& c : cases) {
        Board b = MakeBoard({{10, 10, LAND, 1}, {10, 9, c.neighbourContent, 1}});
        int who = -1;
        EXPECT_EQ(DefenceOf(b, HexIndex(10, 10), &who), c.expected);
        EXPECT_EQ(who, c.neighbourDefends ? HexIndex(10, 9) : HexIndex(10, 10));
    }
}

TEST(DefenceOf, BestNeighbourWinsAndTiesStayEarlier) {
    const int t = HexIndex(10, 10);
    Board b = MakeBoard({{10, 10, LAND, 1}});
    b[t + NEIGHBOUR_OFFSETS[0]] = b[t];
    b[t + NEIGHBOUR_OFFSETS[0]].content = CASTLE;
    b[t + NEIGHBOUR_OFFSETS[2]] = b[t];
    b[t + NEIGHBOUR_OFFSETS[2]].content = MAN1;
    int who = -1;
    EXPECT_EQ(DefenceOf(b, t, &who), 2);
    EXPECT_EQ(who, t + NEIGHBOUR_OFFSETS[0]);
    b[t + NEIGHBOUR_OFFSETS[2]].content = MAN3;
    EXPECT_EQ(DefenceOf(b, t, &who), 3);
    EXPECT_EQ(who, t + NEIGHBOUR_OFFSETS[2]);
    // A castle of another colour does not defend.
    b[t + NEIGHBOUR_OFFSETS[2]].colour = 2;
    b[t + NEIGHBOUR_OFFSETS[0]].colour = 2;
    EXPECT_EQ(DefenceOf(b, t, &who), 0);
    // Equal values: the hex itself stays the defender.
    b[t].content = MAN2;
    b[t + NEIGHBOUR_OFFSETS[1]] = b[t];
    EXPECT_EQ(DefenceOf(b, t, &who), 2);
    EXPECT_EQ(who, t);
}

TEST(IsCoastal, IgnoresIndexZero) {
    Board b = MakeBoard({{10, 10, LAND, 0}});
    EXPECT_TRUE(IsCoastal(b, HexIndex(10, 10)));
    FillRect(b, 8, 12, 8, 12, LAND, 0);
    EXPECT_FALSE(IsCoastal(b, HexIndex(10, 10)));
    // Hex 18 has index 0 as its up-left neighbour... and others that are sea too;
    // make all but index 0 land to see that index 0 alone is never counted.
    Board c{};
    for (Hex& h : c)
        h.content = LAND;
    c[0].content = SEA;
    EXPECT_FALSE(IsCoastal(c, 35));
}

TEST(Random, SharedAndIslandSequences) {
    SharedRandom r;
    EXPECT_EQ(r.Next(), 41); // state 1 -> 2745024
    EXPECT_EQ(r.Next(), 18467);
    IslandRandom ir;
    ir.Seed(1);
    ir.Next(1000);
    EXPECT_EQ(ir.State(), 16807u);
    ir.Next(1000);
    EXPECT_EQ(ir.State(), 282475249u);
    ir.Next(1000);
    EXPECT_EQ(ir.State(), 1622647863u);
}

TEST(ByteIO, RecordsRoundTripAndShortReadsFail) {
    GameRecord r;
    r.iColours = 5;
    r.iIsland = -1;
    r.bBlue[3] = 200;
    r.szName[2][0] = 'A';
    ByteWriter w;
    w.WriteGameRecord(r);
    ASSERT_EQ(w.Size(), static_cast<size_t>(GAME_RECORD_BYTES));
    EXPECT_EQ(w.Bytes()[988], 5);
    EXPECT_EQ(w.Bytes()[1000], 0xff);
    EXPECT_EQ(w.Bytes()[932 + 3], 200);
    GameRecord back;
    ByteReader rd(w.Bytes());
    ASSERT_TRUE(rd.ReadGameRecord(back));
    EXPECT_EQ(back.iColours, 5);
    EXPECT_EQ(back.iIsland, -1);
    EXPECT_EQ(back.szName[2][0], 'A');

    Hex h;
    h.treasury = -5;
    h.startTreasury = 30000;
    ByteWriter hw;
    hw.WriteHex(h);
    ASSERT_EQ(hw.Size(), HEX_BYTES);
    ByteReader hr(hw.Bytes().data(), 43);
    Hex out;
    EXPECT_FALSE(hr.ReadHex(out));
    ByteReader hr2(hw.Bytes());
    ASSERT_TRUE(hr2.ReadHex(out));
    EXPECT_EQ(out, h);
}

TEST(BoardDigest, SeesContentColourAndCapitalTreasuryOnly) {
    Board a{};
    const std::string sea = BoardDigestText(a);
    EXPECT_EQ(sea.size(), 16u);
    Board b = a;
    b[100].province = 7; // worked out locally: not part of the mirror
    b[100].aiScore = 3;
    EXPECT_EQ(BoardDigestText(b), sea);
    b[100].content = CAPITAL;
    const std::string capital = BoardDigestText(b);
    EXPECT_NE(capital, sea);
    b[100].treasury = 9;
    EXPECT_NE(BoardDigestText(b), capital);
    Board c = a;
    c[101].colour = 2;
    EXPECT_NE(BoardDigestText(c), sea);
}
