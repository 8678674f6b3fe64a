// The move evaluation: combining thresholds, the choice of target (last of
// equal scores), the safe own hex, disbanding, refunds, hexes of defence 4,
// the helpers ThreatAt / BordersProvince / IsBorderHex, and hand-worked
// scores at each level.
#include "ai/MoveEvaluation.h"

#include "AiFixture.h"
#include "model/Constants.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace vell;
using namespace vell::test;

namespace {

constexpr int OWN = 0, ENEMY = 1, THIRD = 2;

void Place(Position& pos, int level, int column, int row) {
    PlaceOneMan(pos.board, pos.provinces, pos.random, OWN, level, pos.ProvinceAt(column, row),
                pos.CapitalIndexOf(column, row));
}

// Own capital (10,10) with land (10,11) and (10,12); beside it an enemy
// province of land (11,10) and a capital (11,11): both enemy hexes have
// defence 1, so taking one needs a man of strength 2.
Position GuardedNeighbour() {
    return Position{{10, 10, CAPITAL, OWN},
                    {10, 11, LAND, OWN},
                    {10, 12, LAND, OWN},
                    {11, 10, LAND, ENEMY},
                    {11, 11, CAPITAL, ENEMY}};
}

} // namespace

TEST(PlaceOneMan, CombiningTwoOnesNeedsProfitOfAtLeast34OrFundsAbove6) {
    struct Case {
        int profit, treasury, count1, count2;
        bool combines;
    };
    const Case cases[] = {
        {3, 3, 2, 0, false}, // 3 < 3.4 and 3 + 3 = 6 is not above 6
        {3, 4, 2, 0, true},  // 3 + 4 = 7 > 6
        {4, 0, 2, 0, true},  // 4 >= 3.4
        {2, 5, 2, 0, true},  {2, 4, 2, 0, false}, {-5, 100, 2, 0, true},
        {4, 0, 2, 1, false}, // a man of strength 2 formed already: 2 x 1 < 2 - 2 fails
        {4, 0, 5, 1, true},  // 2 x 1 < 5 - 2
        {4, 0, 4, 1, false}, // 2 x 1 < 4 - 2 fails
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "profit " << c.profit << " treasury " << c.treasury
                                        << " counts " << c.count1 << "," << c.count2);
        Position pos = GuardedNeighbour();
        Hex& cap = pos.At(10, 10);
        cap.wages = 4;
        cap.income = static_cast<int16_t>(4 + c.profit);
        cap.treasury = static_cast<int16_t>(c.treasury);
        pos.SetPool(10, 10, {2, 0, 0, 0}, {c.count1, c.count2, 0, 0});

        Place(pos, 0, 10, 10);

        if (c.combines) {
            // The two men are combined on the enemy land: 4 in wages less, 6 more.
            EXPECT_EQ(pos.At(11, 10).content, MAN2);
            EXPECT_EQ(pos.At(11, 10).colour, OWN);
            EXPECT_EQ(pos.At(11, 10).moved, 1);
            EXPECT_EQ(cap.aiPool[0], 0);
            EXPECT_EQ(cap.aiCount[0], c.count1 - 2);
            EXPECT_EQ(cap.aiCount[1], c.count2 + 1);
            EXPECT_EQ(cap.wages, 6);
        } else {
            // One man alone cannot beat defence 1: he goes on own land.
            EXPECT_EQ(pos.At(11, 10).colour, ENEMY);
            EXPECT_EQ(pos.CountContent(MAN1, OWN), 1);
            EXPECT_EQ(cap.aiPool[0], 1);
            EXPECT_EQ(cap.wages, 4);
        }
    }
}

TEST(PlaceOneMan, StrongerCombinationsFollowTheirThresholds) {
    // Pools that may form strength 3 or 4, in a rich or a poor province.
    // The target needs only strength 1, so what the combining rules decide
    // shows in the wages: the men stay uncombined when the best target is
    // weakly held, but the wanted strength W decides which hexes count.
    // Here the only enemy hex is held with defence 2 (a castle next to it),
    // so it can be taken only when W reaches 3.
    struct Case {
        int ones, twos, profit, treasury;
        bool takes;
    };
    const Case cases[] = {
        {3, 0, 24, 0, true},                          // rule 2: P >= 24
        {3, 0, 23, 37, false},                        // 23 + 37 = 60 is not above 60
        {3, 0, 23, 38, true},    {1, 1, 17, 0, true}, // rule 3
        {1, 1, 16, 34, false},   {1, 1, 16, 35, true},
        {2, 0, 100, 900, false}, // two ones never make more than strength 2
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.ones << "," << c.twos << " profit " << c.profit
                                        << " treasury " << c.treasury);
        Position pos{{10, 10, CAPITAL, OWN},
                     {10, 11, LAND, OWN},
                     {10, 12, LAND, OWN},
                     {11, 11, LAND, ENEMY},
                     {12, 11, CASTLE, ENEMY}};
        Hex& cap = pos.At(10, 10);
        cap.wages = 20;
        cap.income = static_cast<int16_t>(20 + c.profit);
        cap.treasury = static_cast<int16_t>(c.treasury);
        pos.SetPool(10, 10, {c.ones, c.twos, 0, 0}, {c.ones, c.twos, 0, 0});
        Place(pos, 0, 10, 10);
        if (c.takes) {
            EXPECT_EQ(pos.At(11, 11).content, MAN3);
            EXPECT_EQ(pos.At(11, 11).colour, OWN);
            EXPECT_EQ(cap.aiCount[2], 1);
        } else {
            EXPECT_EQ(pos.At(11, 11).colour, ENEMY);
        }
    }
}

TEST(PlaceOneMan, LastOfEqualScoresWins) {
    // Two lone enemy hexes, above the capital and below the land, score alike.
    Position pos{
        {10, 9, LAND, ENEMY}, {10, 10, CAPITAL, OWN}, {10, 11, LAND, OWN}, {10, 12, LAND, ENEMY}};
    pos.SetPool(10, 10, {1, 0, 0, 0}, {1, 0, 0, 0});
    ScoreHexes(pos.board, pos.provinces, pos.random, OWN, 0, pos.ProvinceAt(10, 10), 1);
    ASSERT_EQ(pos.At(10, 9).aiScore, 180); // 50 + 125 for strength 1 + 5 for the smaller province
    ASSERT_EQ(pos.At(10, 12).aiScore, 180);
    Place(pos, 0, 10, 10);
    EXPECT_EQ(pos.At(10, 12).content, MAN1);
    EXPECT_EQ(pos.At(10, 12).colour, OWN);
    EXPECT_EQ(pos.At(10, 9).colour, ENEMY);
}

TEST(PlaceOneMan, SafeOwnHexGetsTheStrongestSingleMan) {
    // No enemy anywhere: the best hex is own land without threat. The rich
    // province would combine a 1 and a 2 into a 3 (rule 3), but a safe hex
    // takes the strongest single man instead.
    Position pos{{10, 10, CAPITAL, OWN}, {10, 11, LAND, OWN}, {10, 12, LAND, OWN}};
    Hex& cap = pos.At(10, 10);
    cap.income = 100;
    pos.SetPool(10, 10, {2, 1, 0, 0}, {2, 1, 0, 0});
    Place(pos, 3, 10, 10);
    EXPECT_EQ(pos.CountContent(MAN2, OWN), 1);
    EXPECT_EQ(pos.CountContent(MAN3, OWN), 0);
    EXPECT_EQ(cap.aiPool[0], 2);
    EXPECT_EQ(cap.aiPool[1], 0);
    EXPECT_EQ(cap.aiCount[1], 1); // one 2 taken, one 2 formed
}

TEST(PlaceOneMan, ThreatenedOwnHexGetsAManThatHoldsIt) {
    // The enemy province beside the land has a man of strength 3 and a
    // castle: nothing can be taken, and own land is threatened by the 3.
    // The pool of three ones in a rich province forms a 3 to hold the hex.
    Position pos{{10, 10, CAPITAL, OWN},
                 {10, 11, LAND, OWN},
                 {11, 11, CASTLE, ENEMY},
                 {11, 12, MAN3, ENEMY}};
    Hex& cap = pos.At(10, 10);
    cap.income = 60;
    pos.SetPool(10, 10, {3, 0, 0, 0}, {3, 0, 0, 0});
    Place(pos, 1, 10, 10);
    EXPECT_EQ(pos.At(10, 11).content, MAN3);
    EXPECT_EQ(cap.aiPool[0], 0);
}

TEST(PlaceOneMan, DisbandsThePoolWhenNoHexSuitsIt) {
    // All own hexes are occupied, and the only enemy hex is held by a castle.
    Position pos{{10, 10, CAPITAL, OWN},
                 {10, 11, MAN1, OWN},
                 {11, 11, LAND, ENEMY},
                 {12, 11, CASTLE, ENEMY}};
    pos.At(10, 11).moved = 1;
    pos.SetPool(10, 10, {1, 1, 0, 0}, {1, 1, 0, 0});
    const Board before = pos.board;
    Place(pos, 3, 10, 10);
    const Hex& cap = pos.At(10, 10);
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(cap.aiPool[k], 0);
    for (int i = 0; i < BOARD_SIZE; ++i)
        EXPECT_EQ(pos.board[i].content, before[i].content) << i;
}

TEST(PlaceOneMan, RefundsABoughtManWhenTheBestScoreIsFiveOrLess) {
    struct Case {
        int content;
        int bought;
        bool refunds;
    };
    const Case cases[] = {
        {LAND, 1, true},             // own land scores -7..0
        {LAND, 0, false},            // a lifted man is placed all the same
        {GRAVE, 1, true},            // a grave scores 5
        {TREE_EVERYWHERE, 1, false}, // a tree to clear is worth him
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.content << " bought " << c.bought);
        Position pos{{10, 10, CAPITAL, OWN}, {10, 11, c.content, OWN}};
        Hex& cap = pos.At(10, 10);
        cap.treasury = 3;
        cap.wages = 2;
        pos.SetPool(10, 10, {1, 0, 0, 0}, {1, 0, 0, 0});
        cap.aiBought = static_cast<int16_t>(c.bought);
        Place(pos, 0, 10, 10);
        EXPECT_EQ(cap.aiPool[0], 0);
        EXPECT_EQ(cap.aiCount[0], 1);
        if (c.refunds) {
            EXPECT_EQ(cap.treasury, 13);
            EXPECT_EQ(cap.aiBought, 0);
            EXPECT_EQ(cap.wages, 0);
            EXPECT_EQ(pos.At(10, 11).content, c.content);
        } else {
            EXPECT_EQ(cap.treasury, 3);
            EXPECT_EQ(cap.wages, 2);
            EXPECT_EQ(pos.At(10, 11).content, MAN1);
        }
    }
}

TEST(PlaceOneMan, HexOfDefenceFourIsNeverAttacked) {
    Position pos{{10, 10, CAPITAL, OWN},
                 {10, 11, LAND, OWN},
                 {11, 10, LAND, ENEMY},
                 {11, 11, MAN4, ENEMY},
                 {11, 12, CAPITAL, ENEMY}};
    pos.SetPool(10, 10, {0, 0, 0, 1}, {0, 0, 0, 1});
    ScoreHexes(pos.board, pos.provinces, pos.random, OWN, 0, pos.ProvinceAt(10, 10), 4);
    // 50 to start, no strength bonus for a needed strength of 5, nothing for
    // land, and the enemy province is the larger.
    EXPECT_EQ(pos.At(11, 10).aiScore, 50);
    Place(pos, 0, 10, 10);
    EXPECT_EQ(pos.At(11, 10).colour, ENEMY);
    EXPECT_EQ(pos.At(11, 11).content, MAN4);
    EXPECT_EQ(pos.At(11, 11).colour, ENEMY);
    // The 4 goes where the enemy 4 threatens.
    EXPECT_EQ(pos.At(10, 11).content, MAN4);
}

TEST(PlaceFromPool, TakesMenFormsOneAndChecksTheTarget) {
    Position pos{{10, 10, CAPITAL, OWN},
                 {10, 11, LAND, OWN},
                 {11, 11, TREE_COASTAL, ENEMY},
                 {16, 10, LAND, ENEMY}};
    const int p = pos.ProvinceAt(10, 10), cap = pos.CapitalIndexOf(10, 10);
    Hex& c = pos.At(10, 10);
    pos.SetPool(10, 10, {2, 1, 0, 0}, {2, 1, 0, 0});
    c.wages = 10;

    // Not enough men of strength 3: nothing changes.
    EXPECT_EQ(PlaceFromPool(pos.board, p, cap, OWN, HexIndex(10, 11), 0, 0, 1, 0), 0);
    // Strength above 4 or below 1 is refused.
    EXPECT_EQ(PlaceFromPool(pos.board, p, cap, OWN, HexIndex(10, 11), 2, 2, 0, 0), 0);
    EXPECT_EQ(PlaceFromPool(pos.board, p, cap, OWN, HexIndex(10, 11), 0, 0, 0, 0), 0);
    EXPECT_EQ(PlaceFromPool(pos.board, p, cap, OWN, HexIndex(10, 11), -1, 1, 0, 0), 0);
    EXPECT_EQ(c.wages, 10);
    EXPECT_EQ(c.aiPool[0], 2);

    // A 1 and a 2 become a 3 on the bordering enemy tree.
    EXPECT_EQ(PlaceFromPool(pos.board, p, cap, OWN, HexIndex(11, 11), 1, 1, 0, 0), 1);
    EXPECT_EQ(pos.At(11, 11).content, MAN3);
    EXPECT_EQ(pos.At(11, 11).colour, OWN);
    EXPECT_EQ(pos.At(11, 11).moved, 1);
    EXPECT_EQ(c.wages, 10 - 2 - 6 + 18);
    EXPECT_EQ(c.aiPool[0], 1);
    EXPECT_EQ(c.aiPool[1], 0);
    EXPECT_EQ(c.aiCount[2], 1);

    // A target out of reach (far away, or off the board): the man is taken
    // from the pool and placed nowhere.
    EXPECT_EQ(PlaceFromPool(pos.board, p, cap, OWN, HexIndex(16, 10), 1, 0, 0, 0), 1);
    EXPECT_EQ(pos.At(16, 10).colour, ENEMY);
    EXPECT_EQ(c.aiPool[0], 0);
    pos.SetPool(10, 10, {2, 0, 0, 0});
    EXPECT_EQ(PlaceFromPool(pos.board, p, cap, OWN, -1, 1, 0, 0, 0), 1);
    EXPECT_EQ(PlaceFromPool(pos.board, p, cap, OWN, BOARD_SIZE, 1, 0, 0, 0), 1);
    EXPECT_EQ(c.aiPool[0], 0);
}

TEST(Helpers, ThreatAtBordersProvinceIsBorderHex) {
    // Own province A: capital (10,10), land (10,11). Enemy province: land
    // (11,11) and a man (11,12) of strength `enemy`. Own piece at (10,12).
    struct Case {
        int ownPiece, enemyMan, threat;
    };
    const Case cases[] = {
        {LAND, MAN3, 3},   {MAN2, MAN3, 3},   {MAN3, MAN3, 0}, {MAN4, MAN3, 0},
        {CASTLE, MAN2, 0}, {CASTLE, MAN3, 3}, {LAND, MAN1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.ownPiece << " vs " << c.enemyMan);
        Position pos{{10, 10, CAPITAL, OWN},
                     {10, 11, LAND, OWN},
                     {10, 12, c.ownPiece, OWN},
                     {11, 11, LAND, ENEMY},
                     {11, 12, c.enemyMan, ENEMY}};
        // (10,11) touches the capital (1), (10,12) and the two enemy hexes.
        const int protection = std::max(1, PieceDefence(c.ownPiece));
        const int strongest = StrengthOf(c.enemyMan);
        EXPECT_EQ(ThreatAt(pos.board, pos.provinces, HexIndex(10, 11), OWN),
                  protection < strongest ? strongest : 0);
        EXPECT_EQ(ThreatAt(pos.board, pos.provinces, HexIndex(10, 13), OWN), c.threat);
    }
    Position pos{{10, 10, CAPITAL, OWN},
                 {10, 11, MAN4, OWN},
                 {11, 11, MAN2, ENEMY},
                 {11, 12, LAND, ENEMY},
                 {14, 14, LAND, THIRD}};
    // The hex itself does not protect: the own 4 on (10,11) counts for its
    // neighbours, not for itself.
    EXPECT_EQ(ThreatAt(pos.board, pos.provinces, HexIndex(10, 11), OWN), 2);
    EXPECT_EQ(ThreatAt(pos.board, pos.provinces, HexIndex(10, 12), OWN), 0);
    const int a = pos.ProvinceAt(10, 10);
    EXPECT_EQ(BordersProvince(pos.board, OWN, HexIndex(11, 11), a), 1);
    EXPECT_EQ(BordersProvince(pos.board, OWN, HexIndex(11, 12), a), 0); // touches only (11,11)
    EXPECT_EQ(BordersProvince(pos.board, OWN, HexIndex(10, 11), a), 0); // own
    EXPECT_EQ(BordersProvince(pos.board, OWN, HexIndex(14, 14), a), 0); // far
    EXPECT_EQ(BordersProvince(pos.board, OWN, HexIndex(10, 12), a), 0); // sea
    EXPECT_EQ(BordersProvince(pos.board, OWN, -1, a), 0);
    EXPECT_EQ(IsBorderHex(pos.board, HexIndex(10, 11)), 1);
    EXPECT_EQ(IsBorderHex(pos.board, HexIndex(10, 10)), 0);
    EXPECT_EQ(IsBorderHex(pos.board, HexIndex(14, 14)), 0);
    EXPECT_EQ(IsBorderHex(pos.board, HexIndex(10, 12)), 0); // sea
    EXPECT_EQ(IsBorderHex(pos.board, BOARD_SIZE), 0);
}

TEST(ScoreHexes, EnemyHexTermsByLevel) {
    // Own province A runs round the lone enemy hex Y = (10,10) from (10,9)
    // to (10,11) by the west, so Y has two own neighbours of A that do not
    // touch each other.
    Position pos{{10, 10, LAND, ENEMY}, {10, 9, LAND, OWN},    {9, 8, LAND, OWN},
                 {8, 9, LAND, OWN},     {8, 10, CAPITAL, OWN}, {8, 11, LAND, OWN},
                 {9, 11, LAND, OWN},    {10, 11, LAND, OWN}};
    const int a = pos.ProvinceAt(8, 10);
    ASSERT_EQ(pos.provinces[a].count, 7);
    struct Case {
        int level, score;
    };
    // 50 + 125 (strength 1 does) + 20 (Y's province is under a quarter of A);
    // level 2 adds 50 for the pattern and 20 for each own neighbour.
    const Case cases[] = {{0, 195}, {1, 195}, {2, 285}, {3, 285}};
    for (const Case& c : cases) {
        ScoreHexes(pos.board, pos.provinces, pos.random, OWN, c.level, a, 1);
        EXPECT_EQ(pos.At(10, 10).aiScore, c.score) << c.level;
        EXPECT_EQ(pos.At(8, 10).aiScore, NO_TARGET);  // own capital
        EXPECT_EQ(pos.At(12, 10).aiScore, NO_TARGET); // sea
    }
}

TEST(ScoreHexes, JoiningAndNeighbourTermsFromLevelOne) {
    // Enemy land X = (11,11) touches own province A at (10,11) and the own
    // lone hex B = (12,12). X's province: X, (11,12) and its capital (11,13).
    Position pos{{10, 10, CAPITAL, OWN}, {10, 11, LAND, OWN},   {12, 12, LAND, OWN},
                 {11, 11, LAND, ENEMY},  {11, 12, LAND, ENEMY}, {11, 13, CAPITAL, ENEMY}};
    const int a = pos.ProvinceAt(10, 10);
    struct Case {
        int level, score;
    };
    // 50 + 125; +20 from level 1 for joining the lone hex; +2 x 20 from level
    // 2 for two own neighbours (the first own neighbour, B, is alone in its
    // province: no pattern bonus).
    const Case cases[] = {{0, 175}, {1, 195}, {2, 235}};
    for (const Case& c : cases) {
        ScoreHexes(pos.board, pos.provinces, pos.random, OWN, c.level, a, 1);
        EXPECT_EQ(pos.At(11, 11).aiScore, c.score) << c.level;
        // B is own but not of A, and (11,12) does not border A: no targets.
        EXPECT_EQ(pos.At(12, 12).aiScore, NO_TARGET) << c.level;
        EXPECT_EQ(pos.At(11, 12).aiScore, NO_TARGET) << c.level;
    }
}

TEST(ScoreHexes, OwnTreesAndTheZeroDraw) {
    // Down column 10: capital, tree, land, tree, land. The land at row 12
    // sees exactly two trees, so each tree next to it is worth 220 more.
    Position pos{{10, 10, CAPITAL, OWN},
                 {10, 11, TREE_EVERYWHERE, OWN},
                 {10, 12, LAND, OWN},
                 {10, 13, TREE_EVERYWHERE, OWN},
                 {10, 14, LAND, OWN}};
    const int a = pos.ProvinceAt(10, 10);
    struct Case {
        int ones, tree;
    };
    const Case cases[] = {{1, 320}, {0, 270}};
    for (const Case& c : cases) {
        pos.SetPool(10, 10, {c.ones, 1, 0, 0});
        pos.random.Seed(7);
        SharedRandom copy = pos.random;
        ScoreHexes(pos.board, pos.provinces, pos.random, OWN, 3, a, 2);
        EXPECT_EQ(pos.At(10, 11).aiScore, c.tree);
        EXPECT_EQ(pos.At(10, 13).aiScore, c.tree);
        // The two land hexes score 0 and draw one number each, in index order.
        const int first = -(copy.Next() % 8), second = -(copy.Next() % 8);
        EXPECT_EQ(pos.At(10, 12).aiScore, first);
        EXPECT_EQ(pos.At(10, 14).aiScore, second);
        EXPECT_EQ(pos.random.State(), copy.State());
    }
}

TEST(ScoreHexes, ThreatPenaltyFallsOnEveryOwnHexOfTheProvince) {
    // Own capital, man and castle down column 10 beside an enemy province
    // with a man of strength 3: each own hex is threatened by the 3 (its own
    // neighbours protect it with 2 at most). From level 1 on, a wanted
    // strength below 3 takes 300 off every own hex of the province, no
    // target or not; such a hex scores below NO_TARGET and is still never
    // chosen.
    Position pos{{10, 10, CAPITAL, OWN},   {10, 11, MAN1, OWN},   {10, 12, CASTLE, OWN},
                 {11, 10, CAPITAL, ENEMY}, {11, 11, MAN3, ENEMY}, {11, 12, LAND, ENEMY}};
    const int a = pos.ProvinceAt(10, 10);
    struct Case {
        int level, wanted, own;
    };
    const Case cases[] = {
        {0, 1, NO_TARGET},       {1, 1, NO_TARGET - 300}, {2, 2, NO_TARGET - 300},
        {3, 2, NO_TARGET - 300}, {3, 3, NO_TARGET},       {1, 4, NO_TARGET},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << " wanted " << c.wanted);
        for (int row : {10, 11, 12})
            ASSERT_EQ(ThreatAt(pos.board, pos.provinces, HexIndex(10, row), OWN), 3) << row;
        ScoreHexes(pos.board, pos.provinces, pos.random, OWN, c.level, a, c.wanted);
        for (int row : {10, 11, 12})
            EXPECT_EQ(pos.At(10, row).aiScore, c.own) << row;
        EXPECT_EQ(pos.At(9, 10).aiScore, NO_TARGET); // sea is never scored
    }
    // A pool of one man: every enemy hex is defended by the 3 and every own
    // hex is taken, so nothing suits him and he is disbanded.
    pos.SetPool(10, 10, {1, 0, 0, 0}, {1, 0, 0, 0});
    const Board before = pos.board;
    Place(pos, 1, 10, 10);
    EXPECT_EQ(pos.At(10, 10).aiPool[0], 0); // disbanded
    for (int i = 0; i < BOARD_SIZE; ++i)
        EXPECT_EQ(pos.board[i].content, before[i].content) << i;
}
