// The production computer player against its plain writing
// (tests/ai/PlainComputer.h) through whole headless games: before every
// tick each operation of the computer turn runs both ways on copies of the
// position and must leave the same board, province table and random state.
#include "support/PlainComparisonGames.h"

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
