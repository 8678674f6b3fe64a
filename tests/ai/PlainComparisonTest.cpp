// The production computer player against the plain writing in
// PlainComputer.h: after every call both must leave the same board,
// province table and random state. This is what shows that the per-scan
// caches and the shortcuts of the target choice change nothing, at any
// level, on positions from whole games and on made-up ones. A longer run of
// the same comparison is in tests/soak.
#include "PlainComparison.h"

#include <gtest/gtest.h>

#include <memory>

using namespace vell;
using namespace vell::test;

TEST(PlainComparison, WholeGamesMatchStepByStep) {
    const HeadlessSettings cases[] = {
        GameSettings(0, 6, {3}, 1, 1),
        GameSettings(0, 6, {0, 1, 2, 3, 2, 1}, 0, 2),
        GameSettings(17, 2, {1, 2}, 1, 3),
        GameSettings(123, 3, {2, 0, 3}, 0, 4),
    };
    for (const HeadlessSettings& s : cases) {
        SCOPED_TRACE(testing::Message()
                     << "island " << s.island << " colours " << s.colours << " seed " << s.seed);
        auto game = std::make_unique<Game>();
        ASSERT_EQ(SetUpHeadlessGame(*game, s, nullptr), 1);
        Comparison out;
        CompareThroughGame(*game, 100, 9, out);
        EXPECT_EQ(out.fault, "");
        EXPECT_GT(out.compared, 50);
    }
}

TEST(PlainComparison, MadeUpPositionsMatch) {
    // Lone men, men that have acted, full pools, rich and poor provinces,
    // saving marks: every colour of each position at every level.
    for (uint32_t seed = 1; seed <= 6; ++seed) {
        const Tables start = RandomPosition(seed);
        for (int colour = 0; colour < MAX_COLOURS; ++colour)
            for (int level = 0; level <= MAX_LEVEL; ++level)
                EXPECT_EQ(CompareTurn(start, colour, level), "")
                    << "seed " << seed << " colour " << colour << " level " << level;
    }
}
