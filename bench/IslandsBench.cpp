// Benchmarks of the island generator (all 10000 island numbers) and of one
// first share-out in each mode. Each reports, beside its time, its ratio to a
// plain copy of one 800 × 580 board picture measured in the same run, and the
// generator its share of the 0.1 s goal for all islands.
#include "islands/IslandGenerator.h"
#include "islands/ShareOut.h"

#include "BenchReference.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

namespace {

using namespace vell;
using namespace vell::bench;

// Generating every island number should take less than this, in seconds.
constexpr double ALL_ISLANDS_GOAL_S = 0.1;
constexpr double MICROSECONDS_PER_SECOND = 1e6;

// Wall time of the timed loop, measured beside the library's own figures so
// that the ratios below are plain numbers.
class LoopClock {
  public:
    LoopClock() : start_(std::chrono::steady_clock::now()) {}
    double SecondsPerIteration(const benchmark::State& state) const {
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start_;
        return state.iterations() > 0 ? took.count() / static_cast<double>(state.iterations())
                                      : 0.0;
    }

  private:
    std::chrono::steady_clock::time_point start_;
};

// Time of one iteration as a multiple of the reference picture copy.
void ReportRatio(benchmark::State& state, double secondsPerIteration) {
    state.counters["x_picture_copy"] = secondsPerIteration / PictureCopySeconds();
}

BENCHMARK(BM_PictureCopy);

void BM_GenerateAllIslands(benchmark::State& state) {
    Board board{};
    PictureCopySeconds();
    const LoopClock clock;
    for (auto _ : state) {
        for (int n = 0; n < ISLAND_COUNT; ++n) {
            GenerateIsland(board, n);
            benchmark::DoNotOptimize(board.data());
        }
        benchmark::ClobberMemory();
    }
    const double seconds = clock.SecondsPerIteration(state);
    state.SetItemsProcessed(state.iterations() * ISLAND_COUNT);
    ReportRatio(state, seconds);
    // Below 1 when every island number is generated within the goal.
    state.counters["x_goal"] = seconds / ALL_ISLANDS_GOAL_S;
    state.counters["us_per_island"] = seconds / ISLAND_COUNT * MICROSECONDS_PER_SECOND;
}
BENCHMARK(BM_GenerateAllIslands)->Unit(benchmark::kMillisecond);

// One share-out of island 0 among six colours; the share-out resets the
// board's land itself, so it runs on the same board again and again.
void BM_ShareOut(benchmark::State& state, int balanced) {
    Board board{};
    GenerateIsland(board, 0);
    const int32_t kinds[MAX_COLOURS] = {KIND_PERSON,   KIND_COMPUTER, KIND_COMPUTER,
                                        KIND_COMPUTER, KIND_COMPUTER, KIND_COMPUTER};
    PictureCopySeconds();
    const LoopClock clock;
    for (auto _ : state) {
        benchmark::DoNotOptimize(ShareOutIsland(balanced, board, kinds));
        benchmark::ClobberMemory();
    }
    ReportRatio(state, clock.SecondsPerIteration(state));
}
BENCHMARK_CAPTURE(BM_ShareOut, balanced, 1)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ShareOut, quota, 0)->Unit(benchmark::kMicrosecond);

// The playable check the New Game dialog runs on every preview.
void BM_IsPlayableIsland(benchmark::State& state) {
    Board board{};
    GenerateIsland(board, 9999);
    int cells[BOARD_SIZE];
    LandCellsOf(board, cells);
    PictureCopySeconds();
    const LoopClock clock;
    for (auto _ : state)
        benchmark::DoNotOptimize(IsPlayableIsland(cells));
    ReportRatio(state, clock.SecondsPerIteration(state));
}
BENCHMARK(BM_IsPlayableIsland)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
