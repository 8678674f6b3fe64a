// Benchmarks of the board renderer on a real position (island 57 shared out
// among four colours, men, castles and graves about, a selected province, a
// piece in hand, a time limit): a whole frame (RenderView with RENDER_ALL)
// and a pointer update (RENDER_POINTER alone). Each reports its median and
// its ratio to the median plain copy of an 800 x 580 picture interleaved
// with it ("x_picture_copy", BenchReference.h; goal for a whole frame: at
// most 5), and the pointer update also its ratio to a whole frame
// ("x_full_frame"; goal: at most 0.05). Built only with the desktop code
// (cmake/Ui.cmake).
//
// With VELL_RENDER_DUMP=FOLDER in the environment it first writes the shown
// part of the screen picture after each step of a few scenes (positions,
// flags, pointer moves) as PNG files into FOLDER, so that the pictures of
// two builds of the renderer can be compared pixel for pixel.
#include "islands/IslandGenerator.h"
#include "islands/ShareOut.h"
#include "model/Game.h"
#include "model/Provinces.h"
#include "ui/render/BoardRenderer.h"

#include "BenchReference.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QString>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

namespace {

using namespace vell;
using namespace vell::bench;

// The island of the position.
constexpr int BENCH_ISLAND = 57;
// Pointer updates timed together after each picture copy (see Measured).
constexpr int POINTER_BATCH = 64;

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

// One step of a scene: what changes before the render, then its flags.
struct DumpStep {
    std::function<void(Position&)> change;
    int flags;
};
struct DumpScene {
    const char* name;
    std::function<void(Position&)> setUp;
    std::vector<DumpStep> steps;
};

void Pointer(Position& p, int x, int y) {
    p.renderer->SetPointerPos(x, y);
}

const std::vector<DumpScene>& DumpScenes() {
    static const std::vector<DumpScene> scenes = {
        {"man_in_hand",
         [](Position&) {},
         {{[](Position& p) { Pointer(p, 320, 270); }, RENDER_POINTER},
          {[](Position& p) { Pointer(p, 500, 100); }, RENDER_POINTER},
          {[](Position&) {}, RENDER_PLAYERS},
          {[](Position& p) { Pointer(p, 5, 3); }, RENDER_POINTER},
          {[](Position& p) { Pointer(p, 795, 575); }, RENDER_POINTER},
          {[](Position& p) { p.game.rec.iInHand = 0; }, RENDER_POINTER},
          {[](Position& p) { Pointer(p, 200, 200); }, RENDER_ALL},
          {[](Position& p) { p.game.rec.iViewX = 40; }, RENDER_BOARD},
          {[](Position&) {}, RENDER_MINIMAP | RENDER_PROVINCE | RENDER_LEGEND}}},
        {"castle_marker_game_over",
         [](Position& p) {
             p.game.rec.iInHand = CASTLE;
             p.game.iHighlightHex = 400;
             p.game.rec.iGameOver = 1;
         },
         {{[](Position& p) { Pointer(p, 410, 300); }, RENDER_POINTER},
          {[](Position&) {}, RENDER_MINIMAP | RENDER_PROVINCE},
          {[](Position& p) { Pointer(p, 300, 310); }, RENDER_POINTER},
          {[](Position&) {}, RENDER_ALL}}},
        {"remote_hand",
         [](Position& p) {
             p.game.iNetworkStatus = NET_HOST;
             p.game.rec.iKind[0] = KIND_NETWORK;
         },
         {{[](Position& p) { Pointer(p, 350, 330); }, RENDER_POINTER},
          {[](Position& p) { Pointer(p, 352, 331); }, RENDER_POINTER},
          {[](Position&) {}, RENDER_PLAYERS | RENDER_LEGEND},
          {[](Position& p) { Pointer(p, 100, 500); }, RENDER_ALL}}},
        {"small_window",
         [](Position& p) {
             p.game.iClientWidth = 500;
             p.game.iClientHeight = 400;
             p.game.rec.iViewX = -60;
             p.game.rec.iViewY = 30;
         },
         {{[](Position& p) { Pointer(p, 495, 395); }, RENDER_POINTER},
          {[](Position&) {}, RENDER_LEGEND | RENDER_PLAYERS},
          {[](Position& p) { Pointer(p, 40, 40); }, RENDER_POINTER},
          {[](Position& p) { p.game.rec.iInHand = MAN4; }, RENDER_ALL}}},
    };
    return scenes;
}

void SaveShown(const Position& p, const QString& file) {
    const QImage& screen = p.renderer->Screen();
    const QImage shown = screen.copy(0, 0, std::clamp(p.game.iClientWidth, 1, VIEW_WIDTH),
                                     std::clamp(p.game.iClientHeight, 1, VIEW_HEIGHT));
    if (!shown.save(file, "PNG")) std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
}

// Renders every scene from a fresh position (a whole frame first) and
// writes the shown picture after every step.
void DumpFrames(const QString& folder) {
    QDir().mkpath(folder);
    for (const DumpScene& scene : DumpScenes()) {
        Position p;
        scene.setUp(p);
        p.renderer->RenderView(RENDER_ALL);
        const QString stem = folder + "/" + QString::fromLatin1(scene.name);
        SaveShown(p, stem + "_0.png");
        int step = 1;
        for (const DumpStep& s : scene.steps) {
            s.change(p);
            p.renderer->RenderView(s.flags);
            SaveShown(p, stem + "_" + QString::number(step++) + ".png");
        }
    }
}

Position& ThePosition() {
    static Position position;
    return position;
}

BENCHMARK(BM_PictureCopy)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_RenderViewAll(benchmark::State& state) {
    Position& p = ThePosition();
    Measured measured;
    for (auto _ : state)
        measured.Round(state, [&] {
            p.renderer->RenderView(RENDER_ALL);
            benchmark::ClobberMemory();
        });
    measured.Report(state);
}
BENCHMARK(BM_RenderViewAll)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The pointer moves to and fro with a soldier in hand, as in a drag; each
// round also times one whole frame, for the ratio to it ("x_full_frame").
void BM_RenderViewPointer(benchmark::State& state) {
    Position& p = ThePosition();
    int step = 0;
    Measured measured(POINTER_BATCH);
    std::vector<double> frames;
    for (auto _ : state) {
        frames.push_back(SecondsOf([&] {
            p.renderer->RenderView(RENDER_ALL);
            benchmark::ClobberMemory();
        }));
        measured.Round(state, [&] {
            step = (step + 1) % 40;
            p.renderer->SetPointerPos(280 + step, 250 + step / 2);
            p.renderer->RenderView(RENDER_POINTER);
            benchmark::ClobberMemory();
        });
    }
    measured.Report(state);
    const double frame = Median(frames);
    state.counters["x_full_frame"] = frame > 0 ? measured.MedianSeconds() / frame : 0.0;
}
BENCHMARK(BM_RenderViewPointer)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Rebuilding the island picture with its sea, for a new or loaded game.
void BM_DrawBoardImage(benchmark::State& state) {
    Position& p = ThePosition();
    Measured measured;
    for (auto _ : state)
        measured.Round(state, [&] {
            p.renderer->DrawBoardImage(1);
            benchmark::ClobberMemory();
        });
    measured.Report(state);
}
BENCHMARK(BM_DrawBoardImage)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QGuiApplication app(argc, argv);
    if (const char* dump = std::getenv("VELL_RENDER_DUMP"))
        DumpFrames(QString::fromLocal8Bit(dump));
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
