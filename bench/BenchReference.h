// The references the core benchmarks report their ratios against: one plain
// copy of the 800 x 580 board picture, measured in the same run, and the
// 100 ms tick of the computer player. Header only; each benchmark program
// includes it once.
#pragma once

#include "model/Constants.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

namespace vell::bench {

// The board picture: 800 x 580 pixels of 4 bytes.
constexpr size_t PICTURE_BYTES = size_t{800} * 580 * 4;
// Copies timed for the reference; the fastest counts.
constexpr int REFERENCE_ROUNDS = 50;
// The tick that paces the computer's steps, in seconds.
constexpr double TICK_S = STEP_TICK_MS / 1000.0;

// Seconds for one plain copy of the board picture (the fastest of
// REFERENCE_ROUNDS, measured once a run).
inline double PictureCopySeconds() {
    static const double seconds = [] {
        std::vector<uint8_t> from(PICTURE_BYTES, 7), to(PICTURE_BYTES);
        double best = std::numeric_limits<double>::max();
        for (int r = 0; r < REFERENCE_ROUNDS; ++r) {
            const auto start = std::chrono::steady_clock::now();
            std::memcpy(to.data(), from.data(), PICTURE_BYTES);
            benchmark::DoNotOptimize(to.data());
            benchmark::ClobberMemory();
            const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
            best = std::min(best, took.count());
            from[r] = static_cast<uint8_t>(r);
        }
        return best;
    }();
    return seconds;
}

// Per-iteration time divided by `reference` seconds. The library prints the
// inverted rate with an SI prefix and an "s": "x_tick=203us" is 0.000203.
inline void Ratio(benchmark::State& state, const char* name, double reference) {
    state.counters[name] =
        benchmark::Counter(static_cast<double>(state.iterations()) * reference,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The two ratios of a core benchmark: to the picture copy and to the tick.
inline void ReportRatios(benchmark::State& state) {
    Ratio(state, "x_picture_copy", PictureCopySeconds());
    Ratio(state, "x_tick", TICK_S);
}

// The reference itself as a benchmark of its own: one plain picture copy.
inline void BM_PictureCopy(benchmark::State& state) {
    std::vector<uint8_t> from(PICTURE_BYTES, 7), to(PICTURE_BYTES);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), PICTURE_BYTES);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    ReportRatios(state);
}

} // namespace vell::bench
