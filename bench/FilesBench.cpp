// Benchmarks of saved games: encoding and decoding the bytes of a game file
// (with all the checks of reading), and writing and reading the file itself
// (WriteGameFile replaces the file atomically: temporary file, flush, fsync,
// rename; ReadGameFile reads and checks it). The game is a real one: six
// computer colours at level 3 on island 41, played for SAVED_GAME_DAYS days,
// so the file carries that many day records. Each reports its median
// wall-clock time (most of a write is waiting for the disk), its ratio to
// the median plain copy of one 800 x 580 board picture interleaved with it
// ("x_picture_copy", BenchReference.h) and to the 100 ms tick ("x_tick").
#include "flow/HeadlessGame.h"
#include "formats/GameFile.h"
#include "model/Constants.h"
#include "model/Game.h"

#include "BenchReference.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using namespace vell;
using namespace vell::bench;

// The game saved: island, days played before it is saved.
constexpr int SAVED_GAME_ISLAND = 41;
constexpr int SAVED_GAME_DAYS = 60;

// The game, played once for all benchmarks.
Game& SavedGame() {
    static const std::unique_ptr<Game> game = [] {
        auto g = std::make_unique<Game>();
        HeadlessSettings s;
        s.island = SAVED_GAME_ISLAND;
        s.colours = MAX_COLOURS;
        s.balanced = 0;
        s.seed = 1;
        s.maxDays = SAVED_GAME_DAYS;
        if (SetUpHeadlessGame(*g, s, nullptr)) PlayHeadlessGame(*g, s.maxDays);
        return g;
    }();
    return *game;
}

// A private folder for the files, removed at exit.
struct ScratchFolder {
    std::string path;
    ScratchFolder() {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/vell-bench-XXXXXX";
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        if (mkdtemp(buffer.data())) path = std::string(buffer.data()) + "/";
    }
    ~ScratchFolder() {
        std::error_code ignored;
        if (!path.empty()) std::filesystem::remove_all(path, ignored);
    }
};

const std::string& Scratch() {
    static const ScratchFolder folder;
    return folder.path;
}

void BM_EncodeGameFile(benchmark::State& state) {
    const Game& g = SavedGame();
    size_t bytes = 0;
    Measured measured;
    for (auto _ : state)
        measured.Round(state, [&] {
            const std::vector<uint8_t> file =
                EncodeGameFile(g.rec, g.board, g.provinces, g.dayStats);
            bytes = file.size();
            benchmark::DoNotOptimize(file.data());
        });
    measured.Report(state);
    state.counters["bytes"] = static_cast<double>(bytes);
    state.counters["day"] = g.rec.iDay;
}
BENCHMARK(BM_EncodeGameFile)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_DecodeGameFile(benchmark::State& state) {
    const Game& g = SavedGame();
    const std::vector<uint8_t> file = EncodeGameFile(g.rec, g.board, g.provinces, g.dayStats);
    auto back = std::make_unique<Game>();
    bool ok = true;
    Measured measured;
    for (auto _ : state)
        measured.Round(state, [&] {
            ok =
                ok && DecodeGameFile(file, back->rec, back->board, back->provinces, back->dayStats);
            benchmark::ClobberMemory();
        });
    if (!ok) state.SkipWithError("the saved game does not decode");
    measured.Report(state);
}
BENCHMARK(BM_DecodeGameFile)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_WriteGameFile(benchmark::State& state) {
    Game& g = SavedGame();
    const std::string path = Scratch() + "write.vel";
    bool ok = !Scratch().empty();
    Measured measured;
    for (auto _ : state)
        measured.Round(state, [&] { ok = ok && WriteGameFile(g, path); });
    if (!ok) state.SkipWithError("the saved game cannot be written");
    measured.Report(state);
}
BENCHMARK(BM_WriteGameFile)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_ReadGameFile(benchmark::State& state) {
    Game& g = SavedGame();
    const std::string path = Scratch() + "read.vel";
    if (Scratch().empty() || !WriteGameFile(g, path)) {
        state.SkipWithError("the saved game cannot be written");
        return;
    }
    auto back = std::make_unique<Game>();
    bool ok = true;
    Measured measured;
    for (auto _ : state)
        measured.Round(state, [&] {
            ok = ok && ReadGameFile(*back, path);
            benchmark::ClobberMemory();
        });
    if (!ok) state.SkipWithError("the saved game cannot be read");
    measured.Report(state);
}
BENCHMARK(BM_ReadGameFile)->UseManualTime()->Unit(benchmark::kMicrosecond);

BENCHMARK(BM_PictureCopy)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
