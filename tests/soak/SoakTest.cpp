// The long soak (CTest label "long"): hundreds of headless computer games
// over islands spread across the whole range, every colour count, mixed
// levels and both share-out modes, with the province invariants and the
// hex word ranges checked after every step, and every game required to end.
#include "model/Constants.h"
#include "model/Game.h"
#include "support/SoakChecks.h"

#include <gtest/gtest.h>

#include <memory>

using namespace vell;
using namespace vell::test;

namespace {

// Games played, and a step through the island numbers that visits
// challenge and friendly islands alike.
constexpr int SOAK_GAMES = 400;
constexpr int ISLAND_STRIDE = 7919;
// Every tenth game stops early, so that day caps are soaked too.
constexpr int SHORT_GAME_EVERY = 10;
constexpr int SHORT_GAME_DAYS = 25;

} // namespace

TEST(Soak, ManyGamesKeepEveryInvariantAndEnd) {
    int won = 0, capped = 0;
    for (int g = 0; g < SOAK_GAMES; ++g) {
        HeadlessSettings s;
        s.island = (g * ISLAND_STRIDE) % ISLAND_COUNT;
        s.colours = MIN_COLOURS + g % (MAX_COLOURS - MIN_COLOURS + 1);
        for (int c = 0; c < MAX_COLOURS; ++c)
            s.levels[c] = (g / 5 + c * (g % 3 + 1)) % 4;
        s.balanced = (g / 2) % 2;
        s.seed = static_cast<uint32_t>(g * 2654435761u);
        s.maxDays = g % SHORT_GAME_EVERY == 0 ? SHORT_GAME_DAYS : DEFAULT_MAX_DAYS;
        SCOPED_TRACE(testing::Message() << "game " << g << " island " << s.island << " colours "
                                        << s.colours << " seed " << s.seed);

        auto game = std::make_unique<Game>();
        const SoakOutcome out = RunSoakGame(*game, s);
        ASSERT_TRUE(out.setUp) << out.setUpError;
        ASSERT_EQ(out.fault, "");
        const HeadlessResult& r = out.result;
        ASSERT_TRUE(r.winner >= 0 || r.day >= s.maxDays || game->rec.iGameOver == 1)
            << "ended on day " << r.day << " without a reason";
        if (r.winner >= 0)
            ++won;
        else
            ++capped;
    }
    RecordProperty("won", won);
    RecordProperty("capped", capped);
}
