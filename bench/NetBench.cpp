// Benchmarks of network play: encoding and decoding a whole-world message
// of a full board (the largest island shared out among six colours, with
// capitals, men, castles and trees: the message a host sends at every turn
// end), and one change-hex message through a host with a game running:
// received from the mover, cut from the stream, decoded, checked against
// the sender's rights, applied and relayed to five other joined programs,
// each of which decodes and applies it in turn (all in memory), and the
// same with more connections up to the host's limit. Each reports its
// median, its ratio to the median plain copy of one 800 x 580 board picture
// interleaved with it ("x_picture_copy", BenchReference.h) and to the
// 100 ms tick ("x_tick"), and "x_goal" against its goal: 0.2 picture copies
// for the encoding and decoding together, 0.02 for the change hex to five
// programs; the change hex also its allocations per message. Two more show
// the cost of the host's move checker: one move of the mover (a man lifted
// and put down again, two change hexes checked by the move code), through
// the host with its relays and handed to the checker alone, the latter
// against its goal of 0.05 picture copies; and a whole honest game of six
// joined programs playing Auto move in memory, reported per game (its
// figure is compared with the same benchmark of a build without the
// checker).
#include "flow/GameFlow.h"
#include "flow/Timers.h"
#include "islands/IslandGenerator.h"
#include "islands/ShareOut.h"
#include "model/Board.h"
#include "model/Game.h"
#include "model/Provinces.h"
#include "net/MemoryTransport.h"
#include "net/NetSession.h"
#include "protocol/Messages.h"

#include "BenchBoards.h"
#include "BenchReference.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace {

using namespace vell;
using namespace vell::bench;
using namespace vell::protocol;

// Goals, in picture copies.
constexpr double WORLD_GOAL = 0.2;
constexpr double CHANGE_HEX_GOAL = 0.02;
constexpr double MOVE_GOAL = 0.05;
// Lifts of one man in a turn before the benchmark begins a new turn: a
// turn's undo stack holds only so many.
constexpr int MOVES_PER_TURN = 8;
// Ticks a whole honest game may take before it counts as stuck.
constexpr int GAME_TICK_LIMIT = 60000;
// The joined programs that receive the relayed change hex.
constexpr int OTHER_PROGRAMS = 5;
// Messages sent between two windows of the host's flood limit.
constexpr size_t BUDGET_SLICE = net::MESSAGE_BUDGET / 2;
// Runs timed together after each picture copy (see Measured).
constexpr int WORLD_BATCH = 32;
constexpr int CHANGE_HEX_BATCH = 256;
constexpr int MOVE_BATCH = 64;

// Every allocation of the program, counted by the operator new below.
std::atomic<uint64_t> allocationCount{0};
uint64_t Allocations() {
    return allocationCount.load(std::memory_order_relaxed);
}

// The shared board after its province pass, with a treasury in every
// capital: what a whole-world message of a game in progress carries.
const Board& FullBoard() {
    static const Board board = [] {
        Board b = SharedOutBoard();
        for (Hex& h : b)
            if (h.content == SEA) h.colour = NO_COLOUR;
        ProvinceTable provinces{};
        FindProvinces(b, provinces, nullptr, 0);
        for (Hex& h : b)
            if (h.content == CAPITAL) h.treasury = 1234;
        return b;
    }();
    return board;
}

void BM_WholeWorldEncode(benchmark::State& state) {
    const Board& board = FullBoard();
    Bytes out;
    Measured measured(WORLD_BATCH);
    for (auto _ : state)
        measured.Round(state, [&] {
            EncodeWorld(board, 0, out);
            benchmark::DoNotOptimize(out.data());
        });
    measured.Report(state);
    state.counters["bytes"] = static_cast<double>(out.size());
}
BENCHMARK(BM_WholeWorldEncode)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_WholeWorldDecode(benchmark::State& state) {
    Bytes message;
    EncodeWorld(FullBoard(), 0, message);
    auto world = std::make_unique<WholeWorld>();
    Measured measured(WORLD_BATCH);
    for (auto _ : state)
        measured.Round(state, [&] {
            const bool ok =
                Decode(message.data() + HEADER_BYTES, message.size() - HEADER_BYTES, *world);
            benchmark::DoNotOptimize(ok);
            benchmark::ClobberMemory();
        });
    measured.Report(state);
}
BENCHMARK(BM_WholeWorldDecode)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Both together: the figure the goal is set for.
void BM_WholeWorldEncodeAndDecode(benchmark::State& state) {
    const Board& board = FullBoard();
    Bytes message;
    auto world = std::make_unique<WholeWorld>();
    Measured measured(WORLD_BATCH);
    for (auto _ : state)
        measured.Round(state, [&] {
            EncodeWorld(board, 0, message);
            const bool ok =
                Decode(message.data() + HEADER_BYTES, message.size() - HEADER_BYTES, *world);
            benchmark::DoNotOptimize(ok);
            benchmark::ClobberMemory();
        });
    measured.Report(state);
    measured.GoalInCopies(state, "x_goal", WORLD_GOAL);
}
BENCHMARK(BM_WholeWorldEncodeAndDecode)->UseManualTime()->Unit(benchmark::kMicrosecond);

// A permanent server and six joined programs in memory, a game of six
// network colours at the turn of the first of them.
struct Table {
    struct Program {
        Game game;
        std::unique_ptr<net::NetSession> session;
        net::MemoryNetwork::ProgramId id = 0;
        net::ConnectionId link = net::NO_CONNECTION;
    };
    net::MemoryNetwork network;
    Program host;
    std::vector<std::unique_ptr<Program>> joined;

    explicit Table(int programs) {
        host.id = network.AddProgram("127.0.0.1");
        host.session = std::make_unique<net::NetSession>(host.game, network.TransportOf(host.id));
        network.SetEvents(host.id, host.session.get());
        host.session->Host(NET_PERMANENT, {});
        // Every program from its own address, and the watchers beyond the
        // six colours stay: they send nothing while fake time runs fast.
        host.session->SetLimits({net::MAX_CONNECTIONS, 0});
        for (int k = 0; k < programs; ++k) {
            auto p = std::make_unique<Program>();
            p->id = network.AddProgram("127.0." + std::to_string(k / 200) + "." +
                                       std::to_string(k % 200 + 2));
            p->session = std::make_unique<net::NetSession>(p->game, network.TransportOf(p->id));
            network.SetEvents(p->id, p->session.get());
            p->session->Join({k + 1, "Player " + std::to_string(k), 1, 2, 3});
            p->link = network.Connect(p->id, host.id);
            joined.push_back(std::move(p));
        }
        network.Pump();
        host.game.rec.iColours = MAX_COLOURS;
        host.game.rec.iIsland = FULL_ISLAND;
        host.session->StartNetworkGame(false);
        network.Pump();
    }
    ~Table() {
        for (auto& p : joined)
            p->session.reset();
        host.session.reset();
    }
    Program* Mover() {
        for (auto& p : joined)
            if (p->session->MyTurn()) return p.get();
        return nullptr;
    }
};

// A man of the mover's: bought at its capital and put on its own land, as
// the mover's program sends it; the host's checker accepts both.
int PlaceBoughtMan(Table& table, Table::Program& mover) {
    const int colour = mover.session->OwnColour();
    const Board& b = table.host.game.board;
    int capital = -1, land = -1;
    for (int i = 0; i < BOARD_SIZE && capital < 0; ++i)
        if (b[i].colour == colour && b[i].content == CAPITAL && b[i].treasury >= MAN_PRICE)
            capital = i;
    if (capital < 0) return -1;
    for (int i = 0; i < BOARD_SIZE && land < 0; ++i)
        if (b[i].colour == colour && b[i].content == LAND && b[i].province == b[capital].province)
            land = i;
    if (land < 0) return -1;
    net::Transport& link = table.network.TransportOf(mover.id);
    const Bytes buy =
        Encoded(ChangeHex{capital, colour, CAPITAL, 0, b[capital].treasury - MAN_PRICE, 0});
    const Bytes put = Encoded(ChangeHex{land, colour, MAN1, 0, 0, 0});
    link.Send(mover.link, buy.data(), buy.size());
    link.Send(mover.link, put.data(), put.size());
    table.network.Pump();
    return b[land].content == MAN1 ? land : -1;
}

// Arg: the joined programs (the mover and those it is relayed to).
void BM_ChangeHexThroughTheHost(benchmark::State& state) {
    const int programs = static_cast<int>(state.range(0));
    Table table(programs);
    Table::Program* mover = table.Mover();
    if (!mover) {
        state.SkipWithError("no joined program is to move");
        return;
    }
    const int hex = PlaceBoughtMan(table, *mover);
    if (hex < 0) {
        state.SkipWithError("the mover has no man to move");
        return;
    }
    const int colour = mover->session->OwnColour();
    // The mover's man is lifted and put back in turn, so that every message
    // changes the board it reaches and is a move the host's checker accepts.
    const Bytes place = Encoded(ChangeHex{hex, colour, MAN1, 0, 0, 0});
    const Bytes clear = Encoded(ChangeHex{hex, colour, LAND, 0, 0, 0});
    net::Transport& link = table.network.TransportOf(mover->id);
    size_t n = 0;
    int64_t now = 0;
    // Untimed: a new turn now and then (a turn holds only so many lifts),
    // and a new window of the flood limit (far more often than a person
    // could send this many messages).
    auto prepare = [&] {
        if (n % (2 * MOVES_PER_TURN) != 0) return;
        table.host.session->Checker().BeginTurn(table.host.game);
        table.host.session->Tick(now += net::FLOOD_WINDOW_MS);
    };
    auto one = [&] {
        const Bytes& m = (n++ % 2) ? place : clear;
        link.Send(mover->link, m.data(), m.size());
        table.network.Pump();
    };
    // Warm up: the queues and buffers reach their steady size.
    for (size_t k = 0; k < BUDGET_SLICE; ++k) {
        prepare();
        one();
    }
    Measured measured(CHANGE_HEX_BATCH);
    const uint64_t allocationsBefore = Allocations();
    for (auto _ : state)
        measured.Round(state, prepare, one);
    const uint64_t allocations = Allocations() - allocationsBefore;
    if (table.host.session->ConnectionCount() != programs)
        state.SkipWithError("the host closed a connection");
    measured.Report(state);
    if (programs == OTHER_PROGRAMS + 1) measured.GoalInCopies(state, "x_goal", CHANGE_HEX_GOAL);
    // Allocations per message in steady state (the round's picture copy
    // allocates nothing).
    state.counters["allocs_per_message"] =
        static_cast<double>(allocations) /
        static_cast<double>(state.iterations() * static_cast<uint64_t>(CHANGE_HEX_BATCH));
    // Every other program holds what the mover sent.
    const Hex& at = table.host.game.board[hex];
    int same = 0;
    for (auto& p : table.joined) {
        const Hex& h = p->game.board[hex];
        same += p.get() != mover && h.content == at.content && h.colour == at.colour &&
                        h.moved == at.moved
                    ? 1
                    : 0;
    }
    state.counters["programs"] = same;
}
// Six programs for the goal; then how the cost grows with the connections,
// up to the host's limit of MAX_CONNECTIONS.
BENCHMARK(BM_ChangeHexThroughTheHost)
    ->Arg(OTHER_PROGRAMS + 1)
    ->Arg(16)
    ->Arg(32)
    ->Arg(net::MAX_CONNECTIONS)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

void BM_MoveCheckedThroughTheHost(benchmark::State& state) {
    Table table(OTHER_PROGRAMS + 1);
    Table::Program* mover = table.Mover();
    const int hex = mover ? PlaceBoughtMan(table, *mover) : -1;
    if (hex < 0) {
        state.SkipWithError("the mover has no man to move");
        return;
    }
    const int colour = mover->session->OwnColour();
    // He is lifted and put back on his hex: a move the checker explains
    // with LiftMan, CheckDrop and PlacePiece.
    const Bytes lift = Encoded(ChangeHex{hex, colour, LAND, 0, 0, 0});
    const Bytes put = Encoded(ChangeHex{hex, colour, MAN1, 0, 0, 0});
    net::Transport& link = table.network.TransportOf(mover->id);
    int moves = 0;
    int64_t now = 0;
    auto prepare = [&] {
        if (moves % MOVES_PER_TURN != 0) return;
        table.host.session->Checker().BeginTurn(table.host.game);
        table.host.session->Tick(now += net::FLOOD_WINDOW_MS);
    };
    auto one = [&] {
        link.Send(mover->link, lift.data(), lift.size());
        link.Send(mover->link, put.data(), put.size());
        table.network.Pump();
        ++moves;
    };
    Measured measured(MOVE_BATCH);
    for (auto _ : state)
        measured.Round(state, prepare, one);
    if (table.host.game.board[hex].content != MAN1)
        state.SkipWithError("the host did not follow the moves");
    measured.Report(state);
}
BENCHMARK(BM_MoveCheckedThroughTheHost)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The checking alone: the same move handed straight to the host's checker.
void BM_MoveChecker(benchmark::State& state) {
    Table table(OTHER_PROGRAMS + 1);
    Table::Program* mover = table.Mover();
    const int hex = mover ? PlaceBoughtMan(table, *mover) : -1;
    if (hex < 0) {
        state.SkipWithError("the mover has no man to move");
        return;
    }
    const int colour = mover->session->OwnColour();
    const ChangeHex lift{hex, colour, LAND, 0, 0, 0};
    const ChangeHex put{hex, colour, MAN1, 0, 0, 0};
    net::MoveChecker& checker = table.host.session->Checker();
    int moves = 0;
    auto prepare = [&] {
        if (moves % MOVES_PER_TURN == 0) checker.BeginTurn(table.host.game);
    };
    auto one = [&] {
        net::CheckerVerdict v;
        checker.OnChangeHex(table.host.game, lift, v);
        checker.OnChangeHex(table.host.game, put, v);
        benchmark::DoNotOptimize(v.accepted.data());
        ++moves;
    };
    Measured measured(MOVE_BATCH);
    for (auto _ : state)
        measured.Round(state, prepare, one);
    if (table.host.game.board[hex].content != MAN1)
        state.SkipWithError("the checker did not follow the moves");
    measured.Report(state);
    measured.GoalInCopies(state, "x_goal", MOVE_GOAL);
}
BENCHMARK(BM_MoveChecker)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_HonestGameInMemory(benchmark::State& state) {
    int ticks = 0;
    Measured measured;
    std::unique_ptr<Table> table;
    // Untimed: six programs joined and the game started.
    auto prepare = [&] { table = std::make_unique<Table>(OTHER_PROGRAMS + 1); };
    auto game = [&] {
        int64_t now = 0;
        for (ticks = 0; ticks < GAME_TICK_LIMIT && table->host.game.rec.iGameOver == 0; ++ticks) {
            for (auto& p : table->joined) {
                if (!p->session->MyTurn()) continue;
                if (!p->game.iComputerMoving) AutoMoveCommand(p->game);
                StepTimerTick(p->game);
                p->session->SendChangedHexes();
            }
            StepTimerTick(table->host.game);
            table->network.Pump();
            table->host.session->Tick(now += STEP_TICK_MS);
        }
    };
    for (auto _ : state)
        measured.Round(state, prepare, game);
    if (ticks >= GAME_TICK_LIMIT) state.SkipWithError("the game did not end");
    state.counters["ticks"] = ticks;
    measured.Report(state);
}
BENCHMARK(BM_HonestGameInMemory)->UseManualTime()->Unit(benchmark::kMillisecond);

BENCHMARK(BM_PictureCopy)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace

// The global allocation functions, counting: the change hex reports how
// many allocations a message costs. Kept out of line: inlined into their
// callers, GCC takes the replaced pair for a mismatch of new and free.
[[gnu::noinline]] void* operator new(std::size_t size) {
    allocationCount.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* p) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

BENCHMARK_MAIN();
