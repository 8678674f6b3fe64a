// Benchmarks of the island generator (GenerateIslands on the machine's cores
// for 10 to all 10000 island numbers, and all of them one by one on one
// thread) and of one first share-out in each mode. Each reports its median
// and its ratio to the median plain copy of one 800 × 580 board picture
// interleaved with it (BenchReference.h), and all islands their share of
// the 0.1 s goal.
#include "islands/IslandGenerator.h"
#include "islands/ShareOut.h"

#include "BenchReference.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace {

using namespace vell;
using namespace vell::bench;

// Generating every island number should take less than this, in seconds.
constexpr double ALL_ISLANDS_GOAL_S = 0.1;
// Short work is timed in batches of this many runs (see Measured).
constexpr int SHORT_BATCH = 64;

BENCHMARK(BM_PictureCopy)->UseManualTime()->Unit(benchmark::kMicrosecond);

// All islands first .. first + count - 1 with GenerateIslands, on the
// machine's cores (wall-clock time).
void BM_GenerateIslands(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const int first = ISLAND_COUNT - count; // the largest islands: the slowest ones
    Measured measured;
    for (auto _ : state)
        measured.Round(state, [&] {
            std::vector<IslandCells> islands = GenerateIslands(first, count);
            benchmark::DoNotOptimize(islands.data());
        });
    measured.Report(state);
    state.counters["island_threads"] = IslandThreadsFor(count);
    state.counters["us_per_island"] = measured.MedianSeconds() / count * MICROSECONDS_PER_SECOND;
    // Below 1 when every island number is generated within the goal.
    if (count == ISLAND_COUNT) measured.Goal(state, "x_goal", ALL_ISLANDS_GOAL_S);
}
BENCHMARK(BM_GenerateIslands)
    ->Arg(10)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(ISLAND_COUNT)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The same islands one after another into a board of hex records, on one
// thread: what GenerateIslands starts from.
void BM_GenerateAllIslandsOneByOne(benchmark::State& state) {
    Board board{};
    Measured measured;
    for (auto _ : state)
        measured.Round(state, [&] {
            for (int n = 0; n < ISLAND_COUNT; ++n) {
                GenerateIsland(board, n);
                benchmark::DoNotOptimize(board.data());
            }
            benchmark::ClobberMemory();
        });
    measured.Report(state);
    measured.Goal(state, "x_goal", ALL_ISLANDS_GOAL_S);
}
BENCHMARK(BM_GenerateAllIslandsOneByOne)->UseManualTime()->Unit(benchmark::kMillisecond);

// One share-out of island 0 among six colours; the share-out resets the
// board's land itself, so it runs on the same board again and again.
void BM_ShareOut(benchmark::State& state, int balanced) {
    Board board{};
    GenerateIsland(board, 0);
    const int32_t kinds[MAX_COLOURS] = {KIND_PERSON,   KIND_COMPUTER, KIND_COMPUTER,
                                        KIND_COMPUTER, KIND_COMPUTER, KIND_COMPUTER};
    Measured measured(SHORT_BATCH);
    for (auto _ : state)
        measured.Round(state, [&] {
            benchmark::DoNotOptimize(ShareOutIsland(balanced, board, kinds));
            benchmark::ClobberMemory();
        });
    measured.Report(state);
}
BENCHMARK_CAPTURE(BM_ShareOut, balanced, 1)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ShareOut, quota, 0)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The playable check the New Game dialog runs on every preview.
void BM_IsPlayableIsland(benchmark::State& state) {
    Board board{};
    GenerateIsland(board, 9999);
    int cells[BOARD_SIZE];
    LandCellsOf(board, cells);
    Measured measured(SHORT_BATCH);
    for (auto _ : state)
        measured.Round(state, [&] { benchmark::DoNotOptimize(IsPlayableIsland(cells)); });
    measured.Report(state);
}
BENCHMARK(BM_IsPlayableIsland)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
