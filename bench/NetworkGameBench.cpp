// A networked game against the same game played headless: vell-server and
// three `vell-tool join` clients over loopback, computer steps as fast as
// the programs go (--step-ms 0), on a fixed island with six colours at
// level 3, against PlayHeadlessGame on that island in this process (six
// computer colours at level 3, the quota share-out of a network game),
// measured in the same run. The networked game ends by the network rule
// (one joined colour left with a capital), usually days before the
// headless one, so the ratio per day is reported beside the whole-game one.
//
// Needs the programs of the build tree: VELL_SERVER_EXE, VELL_TOOL_EXE.
#include "BenchReference.h"

#include "flow/HeadlessGame.h"
#include "model/Game.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace vell::bench {
namespace {

// The island of both games (0-based) and the headless games timed for the
// reference (the fastest counts).
constexpr int BENCH_ISLAND = 0;
constexpr int HEADLESS_ROUNDS = 10;
constexpr int CLIENTS = 3;
// A networked game that takes longer than this has gone wrong.
constexpr int GAME_LIMIT_MS = 120000;

struct Headless {
    double seconds = 0;
    int days = 0;
};

Headless HeadlessReference() {
    static const Headless result = [] {
        Headless best{std::numeric_limits<double>::max(), 0};
        for (int r = 0; r < HEADLESS_ROUNDS; ++r) {
            Game game;
            HeadlessSettings s;
            s.island = BENCH_ISLAND;
            s.colours = MAX_COLOURS;
            s.balanced = 0;
            s.seed = 1;
            std::string error;
            if (!SetUpHeadlessGame(game, s, &error)) return best;
            const auto start = std::chrono::steady_clock::now();
            const HeadlessResult played = PlayHeadlessGame(game, s.maxDays);
            const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
            if (took.count() < best.seconds) best = {took.count(), played.day + 1};
        }
        return best;
    }();
    return result;
}

// The time stamp at the start of a log line, in ms since the epoch, or -1.
qint64 StampOf(const std::string& line) {
    const size_t space = line.find(' ');
    if (space == std::string::npos) return -1;
    const QDateTime t =
        QDateTime::fromString(QString::fromStdString(line.substr(0, space)), Qt::ISODateWithMs);
    return t.isValid() ? t.toMSecsSinceEpoch() : -1;
}

struct Networked {
    double seconds = -1; // from "game started" to "game over" in the server's log
    int days = 0;
};

Networked PlayNetworkedGame() {
    Networked result;
    QTemporaryDir dir;
    QProcess server;
    server.setReadChannel(QProcess::StandardError); // the log
    server.start(VELL_SERVER_EXE, {"--port",        "0",
                                   "--admin",       dir.filePath("admin.sock"),
                                   "--bans",        dir.filePath("bans.txt"),
                                   "--games",       "1",
                                   "--start-after", "0",
                                   "--min-players", QString::number(CLIENTS),
                                   "--colours",     "6",
                                   "--level",       "3",
                                   "--island",      QString::number(BENCH_ISLAND),
                                   "--step-ms",     "0"});
    if (!server.waitForStarted()) return result;
    std::string log;
    int port = 0;
    QElapsedTimer clock;
    clock.start();
    while (port == 0 && clock.elapsed() < GAME_LIMIT_MS && server.waitForReadyRead(1000)) {
        log += server.readAllStandardError().toStdString();
        const size_t at = log.find("listening on port ");
        if (at != std::string::npos) port = std::stoi(log.substr(at + 18));
    }
    std::vector<std::unique_ptr<QProcess>> clients;
    for (int i = 0; i < CLIENTS && port != 0; ++i) {
        clients.push_back(std::make_unique<QProcess>());
        clients.back()->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        clients.back()->setStandardOutputFile(QProcess::nullDevice());
        clients.back()->start(VELL_TOOL_EXE,
                              {"join", "127.0.0.1:" + QString::number(port), "--name",
                               "Bench" + QString::number(i), "--games", "1", "--step-ms", "0"});
    }
    if (!server.waitForFinished(GAME_LIMIT_MS) || port == 0) {
        server.kill();
        server.waitForFinished();
    }
    log += server.readAllStandardError().toStdString();
    for (auto& c : clients)
        if (!c->waitForFinished(GAME_LIMIT_MS)) {
            c->kill();
            c->waitForFinished();
        }

    qint64 started = -1, over = -1;
    size_t start = 0, end;
    while ((end = log.find('\n', start)) != std::string::npos) {
        const std::string line = log.substr(start, end - start);
        start = end + 1;
        if (line.find(" game started island ") != std::string::npos) started = StampOf(line);
        const size_t at = line.find(" game over on day ");
        if (at != std::string::npos) {
            over = StampOf(line);
            result.days = std::stoi(line.substr(at + 18));
        }
    }
    if (started >= 0 && over >= started) result.seconds = (over - started) / 1000.0;
    return result;
}

void BM_NetworkedGameAgainstHeadless(benchmark::State& state) {
    const Headless headless = HeadlessReference();
    double ratio = 0, perDay = 0, days = 0, seconds = 0;
    for (auto _ : state) {
        const Networked g = PlayNetworkedGame();
        if (g.seconds < 0 || g.days <= 0) {
            state.SkipWithError("the networked game did not finish");
            return;
        }
        state.SetIterationTime(g.seconds);
        seconds += g.seconds;
        ratio += g.seconds / headless.seconds;
        perDay += (g.seconds / g.days) / (headless.seconds / headless.days);
        days += g.days;
    }
    const auto avg = benchmark::Counter::kAvgIterations;
    state.counters["x_headless"] = benchmark::Counter(ratio, avg);
    state.counters["x_headless_per_day"] = benchmark::Counter(perDay, avg);
    state.counters["days"] = benchmark::Counter(days, avg);
    state.counters["headless_days"] = headless.days;
    state.counters["headless_ms"] = headless.seconds * 1000;
    state.counters["x_tick"] = benchmark::Counter(seconds / TICK_S, avg);
}
BENCHMARK(BM_NetworkedGameAgainstHeadless)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

} // namespace
} // namespace vell::bench

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
