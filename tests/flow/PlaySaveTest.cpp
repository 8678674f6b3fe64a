// Save-reload checks over a real headless game: computer players play an
// island through the game flow, and at many moments of the game (in the
// middle of turns, at day ends, at the victory) the game is written and
// must read back byte for byte. Whatever real play leaves must load.
#include "formats/GameFile.h"

#include "flow/GameFlow.h"
#include "flow/NewGame.h"
#include "flow/Timers.h"
#include "support/FileFixtures.h"
#include "support/RecordingFrontEnd.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace vell {
namespace {

using test::ScratchFolder;

// Ticks of the 100 ms timer played at most, and how often the game is saved.
constexpr int MAX_TICKS = 6000;
constexpr int SAVE_EVERY = 7;

struct PlayedIsland {
    int island, colours;
};

TEST(PlaySaveTest, EveryMomentOfAComputerGameReadsBack) {
    for (const PlayedIsland setup : {PlayedIsland{41, 5}, PlayedIsland{300, 2}}) {
        SCOPED_TRACE("island " + std::to_string(setup.island));
        ScratchFolder folder;
        auto game = std::make_unique<Game>();
        RecordingFrontEnd front;
        game->front = &front;
        game->programFolder = folder.Path();

        GameSetup chosen = SetupOf(game->rec);
        chosen.island = setup.island;
        chosen.colours = setup.colours;
        for (int c = 0; c < MAX_COLOURS; ++c) {
            chosen.kinds[c] = c < chosen.colours ? KIND_COMPUTER : KIND_NONE;
            chosen.levels[c] = c % 4;
        }
        front.newGameSetup = &chosen;
        ASSERT_EQ(NewGame(*game, 1, setup.island + 1), 1);

        int saves = 0;
        for (int tick = 0; tick < MAX_TICKS && GameRunning(*game); ++tick) {
            StepTimerTick(*game);
            if (tick % SAVE_EVERY != 0 && GameRunning(*game)) continue;
            ASSERT_EQ(WriteCurrentGame(*game), 1);
            auto back = std::make_unique<Game>();
            back->programFolder = folder.Path();
            ASSERT_EQ(ReadCurrentGame(*back), 1) << "tick " << tick << ", day " << game->rec.iDay;
            ASSERT_EQ(EncodeGameFile(back->rec, back->board, back->provinces, back->dayStats),
                      EncodeGameFile(game->rec, game->board, game->provinces, game->dayStats))
                << "tick " << tick;
            ++saves;
        }
        EXPECT_GT(saves, 20);
        EXPECT_GT(game->rec.iDay, 3);
    }
}

} // namespace
} // namespace vell
