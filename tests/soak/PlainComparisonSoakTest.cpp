// The long run of the comparison between the production computer player
// and its plain writing (tests/support/PlainComparisonGames.h): many more made-up
// positions, and whole games on islands across the range with every step
// compared at all four levels.
#include "support/PlainComparisonGames.h"

#include <gtest/gtest.h>

#include <memory>

using namespace vell;
using namespace vell::test;

namespace {

constexpr uint32_t MADE_UP_POSITIONS = 300;
constexpr int GAMES = 24;
constexpr int ISLAND_STRIDE = 4111;
constexpr int GAME_DAYS = 400;

} // namespace

TEST(PlainComparisonSoak, ManyMadeUpPositions) {
    for (uint32_t seed = 1000; seed < 1000 + MADE_UP_POSITIONS; ++seed) {
        const Tables start = RandomPosition(seed);
        for (int colour = 0; colour < MAX_COLOURS; ++colour)
            for (int level = 0; level <= MAX_LEVEL; ++level)
                ASSERT_EQ(CompareTurn(start, colour, level), "")
                    << "seed " << seed << " colour " << colour << " level " << level;
    }
}

TEST(PlainComparisonSoak, ManyWholeGames) {
    for (int g = 0; g < GAMES; ++g) {
        HeadlessSettings s;
        s.island = (g * ISLAND_STRIDE) % ISLAND_COUNT;
        s.colours = MIN_COLOURS + g % (MAX_COLOURS - MIN_COLOURS + 1);
        for (int c = 0; c < MAX_COLOURS; ++c)
            s.levels[c] = (g + c) % 4;
        s.balanced = g % 2;
        s.seed = static_cast<uint32_t>(g * 40503u + 1);
        SCOPED_TRACE(testing::Message()
                     << "island " << s.island << " colours " << s.colours << " seed " << s.seed);
        auto game = std::make_unique<Game>();
        ASSERT_EQ(SetUpHeadlessGame(*game, s, nullptr), 1);
        Comparison out;
        CompareThroughGame(*game, GAME_DAYS, 1, out);
        ASSERT_EQ(out.fault, "");
    }
}
