// The production computer player against the plain writing in
// PlainComputer.h: after every call both must leave the same board,
// province table and random state. This is what shows that the per-scan
// caches and the shortcuts of the target choice change nothing, at any
// level, on made-up positions. Whole games compared step by step are in
// tests/flow/PlainComparisonGameTest.cpp, a longer run of both in tests/soak.
#include "PlainComparison.h"

#include <gtest/gtest.h>

#include <memory>

using namespace vell;
using namespace vell::test;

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
