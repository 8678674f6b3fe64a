// The references the benchmarks report their ratios against, and the way
// every figure is measured: in rounds, each round one timed plain copy of
// the 800 x 580 board picture and then the measured work, so that the copy
// shares the machine's state (caches, clock, other load) with the work it
// is compared to; the figure is the median of the work, its reference the
// median of the copies of the same run. The 100 ms tick of the computer
// player is the other reference. Header only; each benchmark program
// includes it once.
#pragma once

#include "model/Constants.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <vector>

namespace vell::bench {

// The board picture: 800 x 580 pixels of 4 bytes.
constexpr size_t PICTURE_BYTES = size_t{800} * 580 * 4;
// The tick that paces the computer's steps, in seconds.
constexpr double TICK_S = STEP_TICK_MS / 1000.0;
constexpr double MICROSECONDS_PER_SECOND = 1e6;

// The median of samples (0 for none); the copy is reordered, not the samples.
inline double Median(std::vector<double> samples) {
    if (samples.empty()) return 0.0;
    const auto middle = samples.begin() + static_cast<std::ptrdiff_t>(samples.size() / 2);
    std::nth_element(samples.begin(), middle, samples.end());
    if (samples.size() % 2 == 1) return *middle;
    const double upper = *middle;
    const double lower = *std::max_element(samples.begin(), middle);
    return (lower + upper) / 2;
}

// Seconds of one call of work on the steady clock.
template <class Work> double SecondsOf(Work&& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    return took.count();
}

// Two pictures' worth of bytes and one plain copy between them.
class PictureCopy {
  public:
    PictureCopy() : from_(PICTURE_BYTES, 7), to_(PICTURE_BYTES) {}
    void Copy() {
        ++from_[turn_++ % PICTURE_BYTES];
        std::memcpy(to_.data(), from_.data(), PICTURE_BYTES);
        benchmark::DoNotOptimize(to_.data());
        benchmark::ClobberMemory();
    }

  private:
    std::vector<uint8_t> from_, to_;
    size_t turn_ = 0;
};

// A figure measured in rounds beside its picture copies. Use it inside the
// library's loop of a benchmark declared with UseManualTime(): each Round
// gives the library the time of the round's work, and Report sets the
// figure's counters from the medians:
//   median_us       the median time of one run of the work
//   copy_us         the median time of one picture copy of the same run
//   x_picture_copy  median_us / copy_us
//   x_tick          median_us / 100 ms
class Measured {
  public:
    // `batch` runs of the work make one sample: for work much shorter than
    // the copy, so that one copy does not sweep the caches before each run.
    explicit Measured(int batch = 1) : batch_(std::max(1, batch)) {}

    // One round: a timed copy, then the work `batch` times, timed together.
    template <class Work> void Round(benchmark::State& state, Work&& work) {
        copies_.push_back(SecondsOf([&] { copy_.Copy(); }));
        const double took = SecondsOf([&] {
            for (int k = 0; k < batch_; ++k)
                work();
        });
        work_.push_back(took / batch_);
        state.SetIterationTime(took);
    }
    // The same with an untimed preparation before each run, each run timed
    // on its own (for work of a few microseconds or more).
    template <class Prepare, class Work>
    void Round(benchmark::State& state, Prepare&& prepare, Work&& work) {
        copies_.push_back(SecondsOf([&] { copy_.Copy(); }));
        double total = 0;
        for (int k = 0; k < batch_; ++k) {
            prepare();
            const double took = SecondsOf(work);
            work_.push_back(took);
            total += took;
        }
        state.SetIterationTime(total);
    }
    // A sample of the work taken by the caller (with its copy timed here).
    void TimeCopy() {
        copies_.push_back(SecondsOf([&] { copy_.Copy(); }));
    }
    void AddSample(double seconds) { work_.push_back(seconds); }

    double MedianSeconds() const { return Median(work_); }
    double CopySeconds() const { return Median(copies_); }

    void Report(benchmark::State& state) const {
        const double work = MedianSeconds(), copy = CopySeconds();
        state.counters["median_us"] = work * MICROSECONDS_PER_SECOND;
        state.counters["copy_us"] = copy * MICROSECONDS_PER_SECOND;
        state.counters["x_picture_copy"] = copy > 0 ? work / copy : 0.0;
        state.counters["x_tick"] = work / TICK_S;
    }
    // The median against a goal in seconds, under the counter `name`.
    void Goal(benchmark::State& state, const char* name, double goalSeconds) const {
        state.counters[name] = MedianSeconds() / goalSeconds;
    }
    // The median against a goal given in picture copies.
    void GoalInCopies(benchmark::State& state, const char* name, double copies) const {
        const double copy = CopySeconds();
        state.counters[name] = copy > 0 ? MedianSeconds() / (copy * copies) : 0.0;
    }

  private:
    int batch_;
    PictureCopy copy_;
    std::vector<double> copies_, work_;
};

// The reference itself as a benchmark of its own: one picture copy against
// the copies interleaved with it (a ratio near 1).
inline void BM_PictureCopy(benchmark::State& state) {
    Measured measured;
    PictureCopy other;
    for (auto _ : state)
        measured.Round(state, [&] { other.Copy(); });
    measured.Report(state);
}

} // namespace vell::bench
