// Benchmarks of the province pass (FindProvinces) on a full board: the
// largest island (number 9999) shared out among six colours with men,
// castles and trees about. Three cases: the first pass after the share-out
// (every capital still to be made), the pass on a board already numbered
// (what each capture of a game costs), and the pass after a capture that
// cuts a province in two. Each reports its median, its ratio to the median
// plain copy of one 800 x 580 board picture interleaved with it
// ("x_picture_copy", BenchReference.h) and to the 100 ms tick of the
// computer player ("x_tick"), which runs at least one pass a step.
#include "islands/IslandGenerator.h"
#include "islands/ShareOut.h"
#include "model/Board.h"
#include "model/Constants.h"
#include "model/Provinces.h"
#include "model/Records.h"

#include "BenchBoards.h"
#include "BenchReference.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

using namespace vell;
using namespace vell::bench;

// Passes timed one by one after each picture copy of a round.
constexpr int RUNS_PER_ROUND = 16;

int LandHexes(const Board& board) {
    return static_cast<int>(
        std::count_if(board.begin(), board.end(), [](const Hex& h) { return h.content != SEA; }));
}

void BM_ProvincePassAfterShareOut(benchmark::State& state) {
    const Board& start = SharedOutBoard();
    Board board;
    ProvinceTable provinces;
    Measured measured(RUNS_PER_ROUND);
    for (auto _ : state)
        measured.Round(
            state,
            [&] {
                board = start;
                provinces = ProvinceTable{};
            },
            [&] {
                FindProvinces(board, provinces, nullptr, 1);
                benchmark::ClobberMemory();
            });
    measured.Report(state);
    state.counters["land"] = LandHexes(start);
}
BENCHMARK(BM_ProvincePassAfterShareOut)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_ProvincePassNumberedBoard(benchmark::State& state) {
    Board board = SharedOutBoard();
    ProvinceTable provinces{};
    FindProvinces(board, provinces, nullptr, 1);
    Measured measured(RUNS_PER_ROUND);
    for (auto _ : state)
        measured.Round(state, [&] {
            FindProvinces(board, provinces, nullptr, 1);
            benchmark::ClobberMemory();
        });
    measured.Report(state);
    int count = 0;
    for (int p = 1; p < PROVINCE_TABLE_SIZE; ++p)
        count += provinces[p].count > 0 ? 1 : 0;
    state.counters["provinces"] = count;
}
BENCHMARK(BM_ProvincePassNumberedBoard)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The hex of the largest province whose capture by another colour leaves
// the most hexes of that province behind: a cut through the middle.
int CuttingHex(const Board& board, const ProvinceTable& provinces) {
    int largest = 1;
    for (int p = 2; p < PROVINCE_TABLE_SIZE; ++p)
        if (provinces[p].count > provinces[largest].count) largest = p;
    for (int i = 0; i < BOARD_SIZE; ++i) {
        const Hex& h = board[i];
        if (h.province != largest || h.content == CAPITAL) continue;
        int own = 0;
        for (int d : NEIGHBOUR_OFFSETS) {
            const int n = i + d;
            if (IsValidIndex(n) && board[n].province == largest) ++own;
        }
        if (own == 2) return i;
    }
    return provinces[largest].capital;
}

void BM_ProvincePassAfterCapture(benchmark::State& state) {
    Board numbered = SharedOutBoard();
    ProvinceTable numberedProvinces{};
    FindProvinces(numbered, numberedProvinces, nullptr, 1);
    const int hex = CuttingHex(numbered, numberedProvinces);
    Board board;
    ProvinceTable provinces;
    Measured measured(RUNS_PER_ROUND);
    for (auto _ : state)
        measured.Round(
            state,
            [&] {
                board = numbered;
                provinces = numberedProvinces;
                board[hex].colour = static_cast<int16_t>((board[hex].colour + 1) % MAX_COLOURS);
                board[hex].content = MAN2;
            },
            [&] {
                FindProvinces(board, provinces, nullptr, 1);
                benchmark::ClobberMemory();
            });
    measured.Report(state);
}
BENCHMARK(BM_ProvincePassAfterCapture)->UseManualTime()->Unit(benchmark::kMicrosecond);

BENCHMARK(BM_PictureCopy)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
