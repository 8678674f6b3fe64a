// Benchmarks of the computer player: one ComputerStep (a scoring scan of
// the board and one province pass), the median over positions spread
// through a whole six-colour game, with its ratio to the 100 ms tick that
// paces the steps; and whole six-colour level-3 games from the first turn
// to the victory, with their ratio to the 50 ms goal for a game. Every
// figure is a median beside the picture copies interleaved with it
// (BenchReference.h).
#include "ai/Computer.h"
#include "ai/MoveEvaluation.h"
#include "flow/GameFlow.h"
#include "flow/HeadlessGame.h"
#include "model/Constants.h"
#include "model/Game.h"
#include "model/Provinces.h"

#include "BenchReference.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

using namespace vell;
using namespace vell::bench;

// The goal for a whole game, in seconds.
constexpr double WHOLE_GAME_GOAL_S = 0.05;
// Positions kept from the sample game: every STEP_SAMPLE_EVERY-th placement step.
constexpr long STEP_SAMPLE_EVERY = 4;
// Runs timed one by one after each picture copy of a round.
constexpr int RUNS_PER_ROUND = 16;

HeadlessSettings SixColoursLevel3(int island, int balanced, uint32_t seed) {
    HeadlessSettings s;
    s.island = island;
    s.colours = MAX_COLOURS;
    for (int& l : s.levels)
        l = 3;
    s.balanced = balanced;
    s.seed = seed;
    return s;
}

struct StepPosition {
    Board board;
    ProvinceTable provinces;
    uint32_t randomState;
    int colour, level;
};

// Positions before placement steps of one whole game (island 0, quota, seed 1).
const std::vector<StepPosition>& SamplePositions() {
    static const std::vector<StepPosition> positions = [] {
        std::vector<StepPosition> kept;
        auto game = std::make_unique<Game>();
        SetUpHeadlessGame(*game, SixColoursLevel3(0, 0, 1), nullptr);
        long placements = 0;
        while (GameRunning(*game) && game->rec.iDay < DEFAULT_MAX_DAYS) {
            const int c = game->rec.iCurrentColour;
            StepPosition p{game->board, game->provinces, game->random.State(), c,
                           game->rec.iLevel[c]};
            if (!HeadlessTick(*game) && ++placements % STEP_SAMPLE_EVERY == 0) kept.push_back(p);
        }
        return kept;
    }();
    return positions;
}

// Copies the next sample position into the working tables (round robin).
const StepPosition& NextPosition(const std::vector<StepPosition>& positions, size_t& next,
                                 Board& board, ProvinceTable& provinces) {
    const StepPosition& p = positions[next];
    next = (next + 1) % positions.size();
    board = p.board;
    provinces = p.provinces;
    return p;
}

// One ComputerStep from every sample position a round, each timed on its
// own; the figure is the median over the positions of each position's
// median over the rounds.
void BM_ComputerStep(benchmark::State& state) {
    const std::vector<StepPosition>& positions = SamplePositions();
    if (positions.empty()) {
        state.SkipWithError("no positions");
        return;
    }
    Board board;
    ProvinceTable provinces;
    SharedRandom random;
    std::vector<std::vector<double>> byPosition(positions.size());
    Measured measured;
    for (auto _ : state) {
        measured.TimeCopy();
        double round = 0;
        for (size_t k = 0; k < positions.size(); ++k) {
            const StepPosition& p = positions[k];
            board = p.board;
            provinces = p.provinces;
            random.Seed(p.randomState);
            const double took = SecondsOf([&] {
                benchmark::DoNotOptimize(
                    ComputerStep(board, provinces, random, nullptr, p.colour, p.level));
                benchmark::ClobberMemory();
            });
            byPosition[k].push_back(took);
            round += took;
        }
        state.SetIterationTime(round);
    }
    for (const std::vector<double>& times : byPosition)
        measured.AddSample(Median(times));
    measured.Report(state);
    state.counters["positions"] = static_cast<double>(positions.size());
}
BENCHMARK(BM_ComputerStep)->UseManualTime()->Unit(benchmark::kMillisecond);

// The first province of the position's colour with a pool, or 0.
int PooledProvince(const Board& board, const ProvinceTable& provinces, int colour) {
    for (int k = 1; k < PROVINCE_TABLE_SIZE; ++k) {
        const Hex& cap = board[provinces[k].capital];
        if (provinces[k].count >= 2 && cap.colour == colour &&
            cap.aiPool[0] + cap.aiPool[1] + cap.aiPool[2] + cap.aiPool[3] > 0)
            return k;
    }
    return 0;
}

// The scoring scan alone, on the same positions (the first province with a
// pool), the positions in turn.
void BM_ScoreScan(benchmark::State& state) {
    const std::vector<StepPosition>& positions = SamplePositions();
    Board board;
    ProvinceTable provinces;
    SharedRandom random;
    size_t next = 0;
    const StepPosition* p = nullptr;
    int province = 0;
    Measured measured(RUNS_PER_ROUND);
    for (auto _ : state)
        measured.Round(
            state,
            [&] {
                p = &NextPosition(positions, next, board, provinces);
                random.Seed(p->randomState);
                province = PooledProvince(board, provinces, p->colour);
            },
            [&] {
                if (province)
                    ScoreHexes(board, provinces, random, p->colour, p->level, province, 1);
                benchmark::ClobberMemory();
            });
    measured.Report(state);
}
BENCHMARK(BM_ScoreScan)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The province pass alone, on the same positions: the other half of a step.
void BM_ProvincePass(benchmark::State& state) {
    const std::vector<StepPosition>& positions = SamplePositions();
    Board board;
    ProvinceTable provinces;
    size_t next = 0;
    Measured measured(RUNS_PER_ROUND);
    for (auto _ : state)
        measured.Round(
            state, [&] { NextPosition(positions, next, board, provinces); },
            [&] {
                FindProvinces(board, provinces, nullptr, 1);
                benchmark::ClobberMemory();
            });
    measured.Report(state);
}
BENCHMARK(BM_ProvincePass)->UseManualTime()->Unit(benchmark::kMicrosecond);

// A whole game: args island, balanced (1) or quota (0), seed.
void BM_WholeGame(benchmark::State& state) {
    auto game = std::make_unique<Game>();
    const HeadlessSettings s =
        SixColoursLevel3(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)),
                         static_cast<uint32_t>(state.range(2)));
    HeadlessResult r;
    Measured measured(1);
    for (auto _ : state)
        measured.Round(
            state, [&] { SetUpHeadlessGame(*game, s, nullptr); },
            [&] {
                r = PlayHeadlessGame(*game, DEFAULT_MAX_DAYS);
                benchmark::DoNotOptimize(r);
            });
    measured.Report(state);
    measured.Goal(state, "x_goal_50ms", WHOLE_GAME_GOAL_S);
    state.counters["days"] = r.day;
    state.counters["steps"] = static_cast<double>(r.steps);
    state.counters["winner"] = r.winner;
}
BENCHMARK(BM_WholeGame)
    ->Args({0, 1, 1})
    ->Args({0, 0, 1})
    ->Args({1, 0, 1})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
