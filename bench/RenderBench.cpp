// Benchmarks of the board renderer on a real position (island 57 shared out
// among four colours, men, castles and graves about, a selected province, a
// piece in hand, a time limit): a whole frame (RenderView with RENDER_ALL)
// and a pointer update (RENDER_POINTER alone), beside one plain copy of an
// 800 x 580 image measured in the same run. Each reports its ratio to that
// copy ("x_picture_copy"; goal for a whole frame: at most 5) and the pointer
// update also its ratio to a whole frame ("x_full_frame"; goal: at most
// 0.05). Built only with the desktop code (cmake/Ui.cmake).
#include "islands/IslandGenerator.h"
#include "islands/ShareOut.h"
#include "model/Game.h"
#include "model/Provinces.h"
#include "ui/render/BoardRenderer.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>

namespace {

using namespace vell;

// References are the fastest of this many timed runs, after as many to warm up.
constexpr int REFERENCE_ROUNDS = 200;
// The island of the position.
constexpr int BENCH_ISLAND = 57;

double Fastest(const std::function<void()>& work) {
    for (int r = 0; r < REFERENCE_ROUNDS; ++r)
        work();
    double best = 1e9;
    for (int r = 0; r < REFERENCE_ROUNDS; ++r) {
        const auto start = std::chrono::steady_clock::now();
        work();
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        best = std::min(best, took.count());
    }
    return best;
}

// Two 800 x 580 images of the screen's format.
struct CopyPair {
    QImage from{VIEW_WIDTH, VIEW_HEIGHT, QImage::Format_RGB32};
    QImage to{VIEW_WIDTH, VIEW_HEIGHT, QImage::Format_RGB32};
    CopyPair() {
        from.fill(0xff102030);
        to.fill(0xff000000);
    }
    void Copy() {
        std::memcpy(to.bits(), from.constBits(), static_cast<size_t>(from.sizeInBytes()));
        benchmark::DoNotOptimize(to.bits());
        benchmark::ClobberMemory();
    }
};

double PictureCopySeconds() {
    static const double seconds = [] {
        CopyPair pair;
        return Fastest([&] { pair.Copy(); });
    }();
    return seconds;
}

// The position and a renderer with everything made, as the window has it.
struct Position {
    Game game;
    std::unique_ptr<BoardRenderer> renderer;

    Position() {
        GameRecord& rec = game.rec;
        for (int i = 0; i < 4; ++i)
            rec.iKind[i] = i == 0 ? KIND_PERSON : KIND_COMPUTER;
        rec.iColours = 4;
        rec.iPlaying = 1;
        rec.iTimeLimit = 4;
        rec.iInHand = MAN2;
        game.iTurnClock = 70000;
        ApplyScheme(game, 7);
        GenerateIsland(game.board, BENCH_ISLAND);
        ShareOutIsland(1, game.board, rec.iKind);
        FindProvinces(game, 0);
        int placed = 0;
        for (int i = 0; i < BOARD_SIZE; ++i) {
            Hex& h = game.board[i];
            if (h.content == CAPITAL) h.treasury = static_cast<int16_t>(5 + (i % 4) * 10);
            if (h.content == LAND && i % 7 == 0)
                h.content = static_cast<int16_t>(MAN1 + placed++ % 4);
            if (h.content == LAND && i % 23 == 0) h.content = CASTLE;
        }
        for (int p = 1; p < PROVINCE_TABLE_SIZE; ++p)
            if (game.provinces[p].capital > 0 &&
                game.board[game.provinces[p].capital].colour == 0) {
                rec.iSelected = p;
                break;
            }

        renderer = std::make_unique<BoardRenderer>(game);
        renderer->CreateWindowImages();
        renderer->CreateIslandImage();
        renderer->LoadBuiltinPictures();
        QImage sheet(QStringLiteral(VELL_BINARY_DIR "/Themes/Medieval.bmp"));
        if (sheet.isNull()) {
            // Without the generated theme: a sheet of solid cells of the same size.
            sheet = QImage(SPRITE_SHEET_MIN_WIDTH, SPRITE_SHEET_MIN_HEIGHT, QImage::Format_RGB32);
            sheet.fill(0xff808080);
        }
        renderer->SetSpriteSheet(sheet);
        renderer->CreateFonts();
        renderer->CreateDrawingTools();
        renderer->DrawBoardImage(1);
        renderer->DrawMiniMap(0);
        renderer->SetPointerPos(300, 260);
        renderer->RenderView(RENDER_ALL);
    }
};

Position& ThePosition() {
    static Position position;
    return position;
}

double FullFrameSeconds() {
    static const double seconds = Fastest([] { ThePosition().renderer->RenderView(RENDER_ALL); });
    return seconds;
}

void Ratio(benchmark::State& state, const char* name, double reference) {
    state.counters[name] =
        benchmark::Counter(static_cast<double>(state.iterations()) * reference,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_PictureCopy(benchmark::State& state) {
    CopyPair pair;
    for (auto _ : state)
        pair.Copy();
    Ratio(state, "x_picture_copy", PictureCopySeconds());
}
BENCHMARK(BM_PictureCopy)->Unit(benchmark::kMicrosecond);

void BM_RenderViewAll(benchmark::State& state) {
    Position& p = ThePosition();
    for (auto _ : state) {
        p.renderer->RenderView(RENDER_ALL);
        benchmark::ClobberMemory();
    }
    Ratio(state, "x_picture_copy", PictureCopySeconds());
}
BENCHMARK(BM_RenderViewAll)->Unit(benchmark::kMicrosecond);

// The pointer moves to and fro with a soldier in hand, as in a drag.
void BM_RenderViewPointer(benchmark::State& state) {
    Position& p = ThePosition();
    int step = 0;
    for (auto _ : state) {
        step = (step + 1) % 40;
        p.renderer->SetPointerPos(280 + step, 250 + step / 2);
        p.renderer->RenderView(RENDER_POINTER);
        benchmark::ClobberMemory();
    }
    Ratio(state, "x_picture_copy", PictureCopySeconds());
    Ratio(state, "x_full_frame", FullFrameSeconds());
}
BENCHMARK(BM_RenderViewPointer)->Unit(benchmark::kMicrosecond);

// Rebuilding the island picture with its sea, for a new or loaded game.
void BM_DrawBoardImage(benchmark::State& state) {
    Position& p = ThePosition();
    for (auto _ : state) {
        p.renderer->DrawBoardImage(1);
        benchmark::ClobberMemory();
    }
    Ratio(state, "x_picture_copy", PictureCopySeconds());
}
BENCHMARK(BM_DrawBoardImage)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
