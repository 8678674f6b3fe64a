// A session without any widget: start-up from a program folder (and what
// it refuses to start without), a six-colour game started from a setup
// record and run by the game clock to its victory, the current game
// written at the close and resumed by the next session, and the won game
// saved and read back. The clock's real timers run for a moment; the rest
// of the game is driven through the same clock object, tick by tick.
#include "platform/GameClock.h"
#include "platform/Session.h"

#include "flow/GameFlow.h"
#include "flow/HeadlessGame.h"
#include "formats/GameFile.h"
#include "model/Game.h"

#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <filesystem>
#include <fstream>
#include <memory>

using namespace vell;
using namespace vell::test;

namespace {

// The real timers run until they have stepped three times and the clock has
// ticked once, or for this long at most.
constexpr int REAL_TIMER_LIMIT_MS = 5000;
constexpr int REAL_STEPS = 3;
// Ticks of the step timer a six-colour game may take before the test gives up.
constexpr int MAX_STEPS = 200000;
// The clock ticks once for every three steps, as 333 ms to 100 ms.
constexpr int STEPS_PER_CLOCK_TICK = 3;
// The day the current game is written and resumed.
constexpr int RESUME_DAY = 5;

// A program folder with the build's English language file and one theme
// file (listed by name only: a session without a window loads no picture).
class ProgramFolder {
  public:
    explicit ProgramFolder(bool themes = true, bool languages = true) {
        namespace fs = std::filesystem;
        if (themes) {
            fs::create_directories(folder_ / "Themes");
            std::ofstream(folder_ / "Themes/Medieval.skn") << "graphics=Medieval.bmp\n";
        }
        if (languages) {
            fs::create_directories(folder_ / "Languages");
            fs::copy_file(fs::path(VELL_BINARY_DIR) / "Languages/English.txt",
                          folder_ / "Languages/English.txt");
        }
    }
    const std::string& Path() const { return folder_.Path(); }

  private:
    ScratchFolder folder_;
};

std::unique_ptr<Game> GameIn(const ProgramFolder& folder) {
    auto game = std::make_unique<Game>();
    game->programFolder = folder.Path();
    return game;
}

GameSetup SixComputers(int island, uint32_t seed) {
    GameSetup s;
    s.island = island;
    s.colours = MAX_COLOURS;
    for (int c = 0; c < MAX_COLOURS; ++c) {
        s.kinds[c] = KIND_COMPUTER;
        s.levels[c] = LEVEL_MAX;
    }
    s.difficulty = DIFFICULTY_MAX;
    s.timeLimit = 0;
    s.challenge = 1;
    s.seeded = true;
    s.seed = seed;
    return s;
}

// The colour owning every land hex, or -1.
int Owner(const Game& game) {
    int owner = -1;
    for (const Hex& h : game.board) {
        if (h.content == SEA) continue;
        if (owner < 0) owner = h.colour;
        if (h.colour != owner) return -1;
    }
    return owner;
}

} // namespace

TEST(HeadlessSession, StartUpNeedsThemesAndALanguage) {
    struct Case {
        bool themes, languages;
        Session::StartResult result;
    };
    const Case cases[] = {
        {false, true, Session::StartResult::NoThemes},
        {true, false, Session::StartResult::NoLanguage},
        {true, true, Session::StartResult::Ready},
    };
    for (const Case& c : cases) {
        ProgramFolder folder(c.themes, c.languages);
        auto game = GameIn(folder);
        Session session(*game);
        int warnings = 0;
        EXPECT_EQ(session.StartUp(1, [&](const std::string&, const std::string&) { ++warnings; }),
                  c.result);
        EXPECT_EQ(warnings, c.themes ? 0 : 1);
        if (c.result != Session::StartResult::Ready) continue;
        EXPECT_EQ(session.Languages().names, (std::vector<std::string>{"English"}));
        EXPECT_STREQ(game->options.languageName, "English");
        EXPECT_TRUE(game->texts.Has(TEXT_WORD_DAY));
        EXPECT_EQ(session.Themes().entries, (std::vector<std::string>{"Medieval"}));
        EXPECT_EQ(session.Phase(), SessionPhase::NoGame);
    }
}

TEST(HeadlessSession, SixColoursRunByTheClockToVictorySavedAndReopened) {
    ProgramFolder folder;
    auto game = GameIn(folder);
    Session session(*game);
    ASSERT_EQ(session.StartUp(1), Session::StartResult::Ready);
    const GameSetup setup = SixComputers(12, 77);
    std::string why;
    ASSERT_EQ(session.NewGame(setup, &why), 1) << why;
    EXPECT_EQ(session.Phase(), SessionPhase::Playing);

    // The real timers tick.
    GameClock clock(*game);
    QEventLoop loop;
    int steps = 0, clocks = 0;
    const auto enough = [&] {
        if (steps >= REAL_STEPS && clocks >= 1) loop.quit();
    };
    QObject::connect(&clock, &GameClock::Stepped, [&] {
        ++steps;
        enough();
    });
    QObject::connect(&clock, &GameClock::Clocked, [&] {
        ++clocks;
        enough();
    });
    clock.Start();
    EXPECT_TRUE(clock.Running());
    QTimer::singleShot(REAL_TIMER_LIMIT_MS, &loop, &QEventLoop::quit);
    loop.exec();
    clock.Stop();
    EXPECT_FALSE(clock.Running());
    EXPECT_GE(steps, REAL_STEPS);
    EXPECT_GE(clocks, 1);

    // The same clock, driven tick by tick: the day-5 position is written at
    // a close and resumed by a new session.
    bool resumedChecked = false;
    for (int k = 0; k < MAX_STEPS && GameRunning(*game); ++k) {
        clock.StepTick();
        if (k % STEPS_PER_CLOCK_TICK == 0) clock.ClockTick();
        if (!resumedChecked && game->rec.iDay == RESUME_DAY && GameRunning(*game)) {
            session.WriteFilesAtClose();
            auto next = GameIn(folder);
            Session again(*next);
            ASSERT_EQ(again.StartUp(2), Session::StartResult::Ready);
            EXPECT_EQ(again.Phase(), SessionPhase::Playing);
            EXPECT_EQ(next->board, game->board);
            EXPECT_EQ(next->rec.iDay, RESUME_DAY);
            resumedChecked = true;
        }
    }
    EXPECT_TRUE(resumedChecked);
    ASSERT_EQ(game->rec.iGameOver, 1);
    const int winner = Owner(*game);
    ASSERT_GE(winner, 0);

    // vell-tool play's start path and loop give the same game.
    HeadlessSettings settings;
    settings.island = setup.island;
    settings.colours = setup.colours;
    settings.balanced = setup.challenge;
    settings.seed = setup.seed;
    auto headless = std::make_unique<Game>();
    ASSERT_EQ(SetUpHeadlessGame(*headless, settings, &why), 1) << why;
    const HeadlessResult result = PlayHeadlessGame(*headless, DEFAULT_MAX_DAYS);
    EXPECT_EQ(result.winner, winner);
    EXPECT_EQ(result.day, game->rec.iDay);
    EXPECT_EQ(headless->board, game->board);

    // Saved and read back.
    const std::string path = folder.Path() + "won.vel";
    ASSERT_EQ(WriteGameFile(*game, path), 1);
    auto back = GameIn(folder);
    ASSERT_EQ(ReadGameFile(*back, path), 1);
    EXPECT_EQ(EncodeGameFile(back->rec, back->board, back->provinces, back->dayStats),
              EncodeGameFile(game->rec, game->board, game->provinces, game->dayStats));
    EXPECT_EQ(Owner(*back), winner);
}
