// The real program as a process: started (offscreen) in a program folder
// whose name holds byte 0xff, with a game in progress to resume, then ended
// by SIGTERM, SIGINT or SIGHUP. Each signal is an orderly close: the program
// exits normally and the three files are written as the close writes them;
// a write that fails then holds nothing up.
#include "formats/GameFile.h"
#include "formats/OptionsFile.h"
#include "islands/IslandGenerator.h"
#include "islands/ShareOut.h"
#include "model/Game.h"
#include "model/Provinces.h"
#include "support/OddFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace vell {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// How long the program may take to start and to close (a slow machine).
constexpr auto START_LIMIT = std::chrono::seconds(30);
constexpr auto CLOSE_LIMIT = std::chrono::seconds(30);
constexpr auto POLL = std::chrono::milliseconds(20);

// A game in progress on island 5: colour 0 a person to move on day 3.
void WriteGameInProgress(const std::string& folder, Game& g) {
    GenerateIsland(g.board, 5);
    const int32_t kinds[MAX_COLOURS] = {KIND_PERSON, KIND_COMPUTER, KIND_NONE,
                                        KIND_NONE,   KIND_NONE,     KIND_NONE};
    ASSERT_EQ(ShareOutIsland(0, g.board, kinds), 1);
    FindProvinces(g.board, g.provinces, nullptr, 0);
    GameRecord& r = g.rec;
    for (int c = 0; c < MAX_COLOURS; ++c)
        r.iKind[c] = kinds[c];
    r.iColours = 2;
    r.iPlaying = 1;
    r.iIsland = 5;
    r.iDay = 3;
    r.iCurrentColour = 0;
    const auto bytes = EncodeGameFile(r, g.board, g.provinces, g.dayStats);
    std::ofstream(folder + CURRENT_GAME_FILE, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

// The signals of SigCgt in /proc/<pid>/status: true once SIGTERM is caught.
bool CatchesTerm(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("SigCgt:", 0) == 0) {
            const unsigned long long mask = std::stoull(line.substr(7), nullptr, 16);
            return (mask >> (SIGTERM - 1)) & 1u;
        }
    return false;
}

TEST(ProgramProcess, TerminationSignalsCloseInOrderFromAnyFolder) {
    const std::string program = std::string(VELL_BINARY_DIR) + "/vell";
    ASSERT_TRUE(fs::exists(program));
    struct Case {
        int number;
        bool optionsBlocked; // a folder in place of Options.dat: its write fails
    };
    for (const Case& c :
         {Case{SIGTERM, false}, Case{SIGINT, false}, Case{SIGHUP, false}, Case{SIGTERM, true}}) {
        const int number = c.number;
        test::OddFolder odd;
        const std::string folder = odd.Path();
        odd.Copy(program, "vell");
        for (const char* data : {"Languages", "Themes", "Help"})
            odd.Copy(std::string(VELL_BINARY_DIR) + "/" + data, data);
        Game game;
        WriteGameInProgress(folder, game);
        // A failed write is told on standard error then: no message box may
        // hold a close that the system asked for.
        if (c.optionsBlocked) fs::create_directory(folder + OPTIONS_FILE);

        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // Offscreen, a display name of its own (the single running copy
            // is per display) and a home inside the folder.
            setenv("QT_QPA_PLATFORM", "offscreen", 1);
            setenv("DISPLAY", (":vell-test-" + std::to_string(getpid())).c_str(), 1);
            unsetenv("WAYLAND_DISPLAY");
            setenv("HOME", folder.c_str(), 1);
            // Its messages on standard error stay out of the test's output.
            const int quiet = open("/dev/null", O_WRONLY);
            if (quiet >= 0) dup2(quiet, STDERR_FILENO);
            const std::string exe = folder + "vell";
            execl(exe.c_str(), exe.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        const auto started = Clock::now();
        while (!CatchesTerm(pid) && Clock::now() - started < START_LIMIT)
            std::this_thread::sleep_for(POLL);
        ASSERT_TRUE(CatchesTerm(pid)) << "the program did not start";
        ASSERT_EQ(kill(pid, number), 0);
        int status = 0;
        pid_t done = 0;
        const auto asked = Clock::now();
        while ((done = waitpid(pid, &status, WNOHANG)) == 0 && Clock::now() - asked < CLOSE_LIMIT)
            std::this_thread::sleep_for(POLL);
        if (done == 0) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            FAIL() << "signal " << number << ": the program did not close";
        }
        EXPECT_TRUE(WIFEXITED(status)) << "signal " << number << " ended it abruptly";
        EXPECT_EQ(WEXITSTATUS(status), 0) << number;
        // The three files, as the close writes them.
        if (!c.optionsBlocked) {
            EXPECT_EQ(fs::file_size(folder + OPTIONS_FILE),
                      static_cast<uintmax_t>(OPTIONS_FILE_BYTES));
        }
        EXPECT_EQ(fs::file_size(folder + HIGH_SCORES_FILE),
                  static_cast<uintmax_t>(HIGH_SCORES_FILE_BYTES));
        Game again;
        ASSERT_EQ(ReadCurrentGame(folder, again.rec, again.board, again.provinces, again.dayStats),
                  1)
            << number;
        EXPECT_EQ(again.rec.iDay, 3);
        EXPECT_EQ(again.board, game.board);
    }
}

} // namespace
} // namespace vell
