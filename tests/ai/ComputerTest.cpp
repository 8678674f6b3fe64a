// The computer turn: lifting men by level, buying with and without the
// saving mark, provinces too small to act, the first-step finish, repeated
// castle building and the saving marks, and the bound on a turn's steps.
#include "ai/Computer.h"

#include "AiFixture.h"
#include "model/Constants.h"
#include "model/Game.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace vell;
using namespace vell::test;

namespace {

constexpr int OWN = 0, ENEMY = 1;

// A province of men of strength 1 filling columns 4..20 and rows 4..14,
// with its capital in the corner; every fifth man has already acted.
Position ArmyOfOnes() {
    Position pos;
    FillRect(pos.board, 4, 20, 4, 14, MAN1, OWN);
    At(pos.board, 4, 4).content = CAPITAL;
    int n = 0;
    for (Hex& h : pos.board)
        if (h.content == MAN1 && ++n % 5 == 0) h.moved = 1;
    pos.Pass();
    return pos;
}

int PoolTotal(const Hex& cap) {
    return cap.aiPool[0] + cap.aiPool[1] + cap.aiPool[2] + cap.aiPool[3];
}

} // namespace

TEST(ComputerBeginTurn, LiftsFreeMenByLevelWithOneDrawEach) {
    struct Case {
        int level;
        int percent;
        bool drawsNumbers;
    };
    const Case cases[] = {{0, 40, true},   {1, 60, true}, {2, 80, true},
                          {3, 100, false}, {4, 0, false}, {-1, 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        Position pos = ArmyOfOnes();
        pos.random.Seed(12345);
        const Board before = pos.board;

        // What the level should lift: one draw per free man, in index order.
        SharedRandom expected = pos.random;
        std::vector<bool> lifted(BOARD_SIZE, false);
        int free = 0, liftedCount = 0;
        for (int i = 0; i < BOARD_SIZE; ++i) {
            if (before[i].content != MAN1 || before[i].moved != 0) continue;
            ++free;
            lifted[i] = c.drawsNumbers ? expected.Next() % 100 < c.percent : c.percent == 100;
            liftedCount += lifted[i];
        }

        ComputerBeginTurn(pos.board, pos.provinces, pos.random, nullptr, OWN, c.level);

        for (int i = 0; i < BOARD_SIZE; ++i) {
            if (before[i].content != MAN1) continue;
            if (lifted[i]) {
                EXPECT_EQ(pos.board[i].content, LAND) << i;
            } else {
                EXPECT_EQ(pos.board[i].content, MAN1) << i;
                EXPECT_EQ(pos.board[i].moved, 1) << i;
            }
        }
        const Hex& cap = pos.At(4, 4);
        EXPECT_EQ(cap.aiPool[0], liftedCount);
        EXPECT_EQ(cap.aiCount[0], liftedCount);
        EXPECT_EQ(PoolTotal(cap), liftedCount);
        EXPECT_EQ(pos.random.State(), expected.State());
        // The draws are fair enough that the share is near the level's.
        EXPECT_NEAR(100.0 * liftedCount / free, c.percent, 10.0);
    }
}

TEST(ComputerBeginTurn, BuysDownToTheSavingLine) {
    struct Case {
        int treasury, saving, bought, left;
    };
    const Case cases[] = {
        {24, 1, 0, 24}, {25, 1, 1, 15}, {34, 1, 1, 24}, {35, 1, 2, 15},
        {24, 0, 2, 4},  {9, 0, 0, 9},   {10, 0, 1, 0},  {0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.treasury << " saving " << c.saving);
        Position pos{{10, 10, CAPITAL, OWN}, {10, 11, LAND, OWN}};
        Hex& cap = pos.At(10, 10);
        cap.treasury = static_cast<int16_t>(c.treasury);
        cap.aiSaving = static_cast<int16_t>(c.saving);
        cap.wages = 6;

        ComputerBeginTurn(pos.board, pos.provinces, pos.random, nullptr, OWN, 3);

        EXPECT_EQ(cap.treasury, c.left);
        EXPECT_EQ(cap.aiPool[0], c.bought);
        EXPECT_EQ(cap.aiCount[0], c.bought);
        EXPECT_EQ(cap.aiBought, c.bought);
        EXPECT_EQ(cap.wages, 6 + WAGE[1] * c.bought);
    }
}

TEST(ComputerBeginTurn, OnlyTheComputersColourBuys) {
    Position pos{{10, 10, CAPITAL, OWN},
                 {10, 11, LAND, OWN},
                 {14, 10, CAPITAL, ENEMY},
                 {14, 11, MAN2, ENEMY}};
    pos.At(14, 10).treasury = 40;
    ComputerBeginTurn(pos.board, pos.provinces, pos.random, nullptr, OWN, 3);
    EXPECT_EQ(pos.At(14, 10).treasury, 40);
    EXPECT_EQ(pos.At(14, 10).aiPool[0], 0);
    EXPECT_EQ(pos.At(14, 11).content, MAN2);
}

TEST(ComputerTurn, OneHexProvinceNeitherBuysNorPlaces) {
    // A lone land hex with stale money, and a lone man of each strength.
    Position pos{{10, 10, LAND, OWN}, {11, 10, LAND, ENEMY}, {14, 10, MAN1, OWN},
                 {14, 14, MAN2, OWN}, {18, 10, MAN3, OWN},   {18, 14, MAN4, OWN}};
    pos.At(10, 10).treasury = 50; // the pass clears it
    struct Lone {
        int column, row, strength;
    };
    const Lone men[] = {{14, 10, 1}, {18, 10, 3}, {14, 14, 2}, {18, 14, 4}}; // index order
    for (int level = 0; level <= 3; ++level) {
        SCOPED_TRACE(level);
        Position p = pos;
        p.random.Seed(99);
        SharedRandom draws = p.random;
        ComputerBeginTurn(p.board, p.provinces, p.random, nullptr, OWN, level);
        EXPECT_EQ(p.At(10, 10).treasury, 0);
        for (const Hex& h : p.board)
            EXPECT_EQ(h.aiBought, 0);
        for (const Lone& m : men) {
            // A lifted man goes to the pool of his province's capital, which
            // for a lone hex is the hex itself: he leaves the board and
            // nothing ever places him. A man not lifted stays for the turn.
            const bool lifted = level == 3 || draws.Next() % 100 < LIFT_PERCENT[level];
            const Hex& h = p.At(m.column, m.row);
            for (int k = 0; k < 4; ++k) {
                EXPECT_EQ(h.aiPool[k], lifted && k == m.strength - 1 ? 1 : 0);
                EXPECT_EQ(h.aiCount[k], lifted && k == m.strength - 1 ? 1 : 0);
            }
            EXPECT_EQ(h.content, lifted ? LAND : MAN1 + m.strength - 1);
            EXPECT_EQ(h.moved, lifted ? 0 : 1);
        }
        EXPECT_EQ(p.random.State(), draws.State());
        const Board before = p.board;
        EXPECT_EQ(ComputerStep(p.board, p.provinces, p.random, nullptr, OWN, level), TURN_COMPLETE);
        for (int i = 0; i < BOARD_SIZE; ++i)
            EXPECT_EQ(p.board[i].content, before[i].content) << i;
    }
}

TEST(ComputerTurn, NothingToDoEndsAtTheFirstStep) {
    Position pos{{10, 10, CAPITAL, OWN},
                 {10, 11, LAND, OWN},
                 {10, 12, MAN2, OWN},
                 {11, 11, LAND, ENEMY},
                 {11, 12, LAND, ENEMY}};
    pos.At(10, 12).moved = 1; // he has acted this turn
    pos.At(10, 10).treasury = 9;
    for (int level = 0; level <= 3; ++level) {
        Position p = pos;
        ComputerBeginTurn(p.board, p.provinces, p.random, nullptr, OWN, level);
        EXPECT_EQ(ComputerStep(p.board, p.provinces, p.random, nullptr, OWN, level), TURN_COMPLETE);
        for (int i = 0; i < BOARD_SIZE; ++i)
            EXPECT_EQ(p.board[i].content, pos.board[i].content) << level << " " << i;
        EXPECT_EQ(p.At(10, 10).treasury, 9);
    }
}

TEST(ComputerTurn, UnwantedPurchasesAreHandedBackOneAStep) {
    // Two hexes alone on the sea: nothing to attack, nothing worth a man.
    Position pos{{10, 10, CAPITAL, OWN}, {10, 11, LAND, OWN}};
    Hex& cap = pos.At(10, 10);
    cap.treasury = 30;
    cap.income = 2;
    ComputerBeginTurn(pos.board, pos.provinces, pos.random, nullptr, OWN, 3);
    ASSERT_EQ(cap.aiBought, 3);
    ASSERT_EQ(cap.treasury, 0);
    for (int step = 1; step <= 3; ++step) {
        EXPECT_EQ(ComputerStep(pos.board, pos.provinces, pos.random, nullptr, OWN, 3), 0);
        EXPECT_EQ(cap.treasury, 10 * step);
        EXPECT_EQ(cap.aiBought, 3 - step);
        EXPECT_EQ(cap.aiPool[0], 3 - step);
        EXPECT_EQ(cap.aiCount[0], 3); // the count of men handled is left as it was
        EXPECT_EQ(cap.wages, WAGE[1] * (3 - step));
        EXPECT_EQ(pos.At(10, 11).content, LAND);
    }
    EXPECT_EQ(ComputerStep(pos.board, pos.provinces, pos.random, nullptr, OWN, 3), TURN_COMPLETE);
    EXPECT_EQ(cap.aiSaving, 1); // 3 x profit 2 + treasury 30 >= 15
}

namespace {

// Own land down column 10 (rows 2..20, capital at the top) facing an enemy
// province down column 11 (rows 1..21) whose strongest man has the given
// strength. Every own hex in the middle of the line is a castle site worth
// 32 until a castle defends its neighbours.
Position CastleLine(int enemyMan) {
    Position pos;
    FillRect(pos.board, 10, 10, 2, 20, LAND, OWN);
    FillRect(pos.board, 11, 11, 1, 21, LAND, ENEMY);
    At(pos.board, 10, 2).content = CAPITAL;
    At(pos.board, 11, 21).content = static_cast<int16_t>(enemyMan);
    pos.Pass();
    return pos;
}

std::vector<int> CastleRows(Position& pos) {
    std::vector<int> rows;
    for (int r = 0; r < BOARD_ROWS; ++r)
        if (pos.At(10, r).content == CASTLE) rows.push_back(r);
    return rows;
}

} // namespace

TEST(FinishComputerTurn, BuildsCastlesAgainUntilNoneIsNeeded) {
    struct Case {
        int enemyMan, level, treasury, left;
        std::vector<int> rows;
    };
    const Case cases[] = {
        {MAN2, 0, 14, 14, {}},
        {MAN2, 0, 15, 0, {3}},
        {MAN2, 0, 44, 14, {3, 6}},
        {MAN2, 0, 45, 0, {3, 6, 9}},
        {MAN2, 1, 200, 110, {3, 6, 9, 12, 15, 18}},
        // A man of strength 3 next door would take a castle anyway: from
        // level 1 on no site on the border is worth one.
        {MAN3, 0, 45, 0, {3, 6, 9}},
        {MAN3, 1, 200, 200, {}},
        // Men of strength 1 are no danger to a line of land.
        {MAN1, 0, 200, 200, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "man " << c.enemyMan << " level " << c.level << " treasury " << c.treasury);
        Position pos = CastleLine(c.enemyMan);
        pos.At(10, 2).treasury = static_cast<int16_t>(c.treasury);
        FinishComputerTurn(pos.board, pos.provinces, OWN, c.level);
        EXPECT_EQ(CastleRows(pos), c.rows);
        EXPECT_EQ(pos.At(10, 2).treasury, c.left);
    }
}

TEST(FinishComputerTurn, SavingMarksAtLevelsTwoAndThree) {
    // A province of `hexes` land hexes: five rows of whole columns from
    // column 10, and what is left over at the top of the next column.
    struct Case {
        int hexes, level, income, wages, treasury, mark;
    };
    const Case cases[] = {
        {25, 2, 10, 6, 3, 1},  // 3 x 4 + 3 = 15
        {25, 2, 9, 6, 5, 0},   // 3 x 3 + 5 = 14, and income not above wages + 3
        {25, 2, 10, 6, 2, 1},  // 14, but income 10 > 9 with 25 hexes
        {21, 2, 10, 6, 2, 1},  // ... and with 21
        {20, 2, 10, 6, 2, 0},  // the same with 20 hexes
        {21, 2, 9, 6, 2, 0},   // 21 hexes but income only wages + 3
        {5, 2, 10, 11, 18, 1}, // a loss: 3 x -1 + 18 = 15
        {5, 2, 10, 11, 17, 0}, {25, 3, 10, 6, 3, 1},
        {25, 1, 10, 6, 30, 0}, // below level 2 no marks at all
        {25, 0, 10, 6, 30, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.hexes << " " << c.level << " " << c.treasury);
        Position pos;
        const int columns = c.hexes / 5, left = c.hexes % 5;
        FillRect(pos.board, 10, 9 + columns, 10, 14, LAND, OWN);
        if (left > 0) FillRect(pos.board, 10 + columns, 10 + columns, 10, 9 + left, LAND, OWN);
        At(pos.board, 10, 10).content = CAPITAL;
        At(pos.board, 20, 10) = Hex{LAND, ENEMY};
        At(pos.board, 21, 10) = Hex{CAPITAL, ENEMY};
        pos.Pass();
        ASSERT_EQ(pos.provinces[pos.ProvinceAt(10, 10)].count, c.hexes);
        Hex& cap = pos.At(10, 10);
        cap.income = static_cast<int16_t>(c.income);
        cap.wages = static_cast<int16_t>(c.wages);
        cap.treasury = static_cast<int16_t>(c.treasury);
        pos.At(10, 11).aiSaving = 1; // stale marks of own hexes are cleared
        pos.At(21, 10).aiSaving = 1; // other colours' marks are theirs
        FinishComputerTurn(pos.board, pos.provinces, OWN, c.level);
        EXPECT_EQ(cap.aiSaving, c.mark);
        EXPECT_EQ(pos.At(10, 11).aiSaving, 0);
        EXPECT_EQ(pos.At(21, 10).aiSaving, 1);
        EXPECT_EQ(pos.CountContent(CASTLE, OWN), 0);
    }
}

TEST(ComputerTurn, BadColoursAndLevelsDoNoHarm) {
    Position pos{{10, 10, CAPITAL, OWN}, {10, 11, MAN1, OWN}, {11, 11, LAND, ENEMY}};
    pos.At(10, 10).treasury = 100;
    const Board before = pos.board;
    for (int colour : {-1, 6, 99}) {
        ComputerBeginTurn(pos.board, pos.provinces, pos.random, nullptr, colour, 3);
        EXPECT_EQ(ComputerStep(pos.board, pos.provinces, pos.random, nullptr, colour, 3),
                  TURN_COMPLETE);
        FinishComputerTurn(pos.board, pos.provinces, colour, 3);
    }
    EXPECT_EQ(pos.board, before);
    // An unknown level lifts nobody but still buys and places.
    ComputerBeginTurn(pos.board, pos.provinces, pos.random, nullptr, OWN, 9);
    EXPECT_EQ(pos.At(10, 11).content, MAN1);
    EXPECT_GT(pos.At(10, 10).aiPool[0], 0);
    int steps = 0;
    while (ComputerStep(pos.board, pos.provinces, pos.random, nullptr, OWN, 9) != TURN_COMPLETE)
        ASSERT_LT(++steps, 100);
}

TEST(ComputerTurn, EndsWithinItsStepBoundWhateverItStartsFrom) {
    // Pools no game makes, as a hostile file could hold them in the middle
    // of a turn: 32767 bought men that nothing suits, each handed back one
    // step at a time, would keep the turn going for an hour of ticks.
    Position pos{{10, 10, CAPITAL, OWN}, {10, 11, LAND, OWN}};
    auto game = std::make_unique<Game>();
    game->board = pos.board;
    game->provinces = pos.provinces;
    Hex& cap = game->board[HexIndex(10, 10)];
    cap.income = 2;
    cap.aiPool[0] = cap.aiBought = INT16_MAX;
    int steps = 0;
    while (ComputerStep(*game, OWN, 3) != TURN_COMPLETE)
        ASSERT_LE(++steps, COMPUTER_TURN_STEP_LIMIT);
    EXPECT_EQ(steps, COMPUTER_TURN_STEP_LIMIT);
    EXPECT_EQ(PoolTotal(cap), 0);

    // A new turn starts counting afresh.
    ComputerBeginTurn(*game, OWN, 3);
    EXPECT_EQ(game->iComputerSteps, 0);
}
