// Benchmarks of network play: encoding and decoding a whole-world message
// of a full board (the largest island shared out among six colours, with
// capitals, men, castles and trees: the message a host sends at every turn
// end), and one change-hex message through a host with a game running:
// received from the mover, cut from the stream, decoded, checked against
// the sender's rights, applied and relayed to five other joined programs,
// each of which decodes and applies it in turn (all in memory). Each
// reports its ratio to a plain copy of one 800 x 580 board picture
// measured in the same run ("x_picture_copy") and to the 100 ms tick
// ("x_tick"), and "x_goal" against its goal: 0.2 picture copies for the
// encoding and decoding together, 0.02 for the change hex. Two more show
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

#include <memory>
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
// A turn of a person seldom lifts more than this many times; the checker
// starts a new turn after as many moves (the undo stack of the move code
// then shifts its snapshots, as the sender's does).
constexpr int MOVES_PER_TURN = 8;
// Ticks a whole game of six computer-driven colours may take.
constexpr int GAME_TICK_LIMIT = 60000;
// The joined programs that receive the relayed change hex.
constexpr int OTHER_PROGRAMS = 5;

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

void Goal(benchmark::State& state, double pictureCopies) {
    Ratio(state, "x_goal", PictureCopySeconds() * pictureCopies);
}

void BM_WholeWorldEncode(benchmark::State& state) {
    const Board& board = FullBoard();
    Bytes out;
    for (auto _ : state) {
        EncodeWorld(board, 0, out);
        benchmark::DoNotOptimize(out.data());
    }
    ReportRatios(state);
    state.counters["bytes"] = static_cast<double>(out.size());
}
BENCHMARK(BM_WholeWorldEncode)->Unit(benchmark::kMicrosecond);

void BM_WholeWorldDecode(benchmark::State& state) {
    Bytes message;
    EncodeWorld(FullBoard(), 0, message);
    auto world = std::make_unique<WholeWorld>();
    for (auto _ : state) {
        const bool ok =
            Decode(message.data() + HEADER_BYTES, message.size() - HEADER_BYTES, *world);
        benchmark::DoNotOptimize(ok);
        benchmark::ClobberMemory();
    }
    ReportRatios(state);
}
BENCHMARK(BM_WholeWorldDecode)->Unit(benchmark::kMicrosecond);

// Both together: the figure the goal is set for.
void BM_WholeWorldEncodeAndDecode(benchmark::State& state) {
    const Board& board = FullBoard();
    Bytes message;
    auto world = std::make_unique<WholeWorld>();
    for (auto _ : state) {
        EncodeWorld(board, 0, message);
        const bool ok =
            Decode(message.data() + HEADER_BYTES, message.size() - HEADER_BYTES, *world);
        benchmark::DoNotOptimize(ok);
        benchmark::ClobberMemory();
    }
    ReportRatios(state);
    Goal(state, WORLD_GOAL);
}
BENCHMARK(BM_WholeWorldEncodeAndDecode)->Unit(benchmark::kMicrosecond);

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

    Table() {
        host.id = network.AddProgram("127.0.0.1");
        host.session = std::make_unique<net::NetSession>(host.game, network.TransportOf(host.id));
        network.SetEvents(host.id, host.session.get());
        host.session->Host(NET_PERMANENT, {});
        for (int k = 0; k <= OTHER_PROGRAMS; ++k) {
            auto p = std::make_unique<Program>();
            p->id = network.AddProgram("127.0.0." + std::to_string(k + 2));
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

void BM_ChangeHexThroughTheHost(benchmark::State& state) {
    Table table;
    Table::Program* mover = table.Mover();
    const int hex = mover ? PlaceBoughtMan(table, *mover) : -1;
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
    for (auto _ : state) {
        const Bytes& m = (n++ % 2) ? place : clear;
        link.Send(mover->link, m.data(), m.size());
        table.network.Pump();
        // A new turn now and then (a turn holds only so many lifts), and
        // a new window of the flood limit (far more often than a person
        // could send this many messages).
        if (n % (2 * MOVES_PER_TURN) == 0) {
            state.PauseTiming();
            table.host.session->Checker().BeginTurn(table.host.game);
            table.host.session->Tick(now += net::FLOOD_WINDOW_MS);
            state.ResumeTiming();
        }
    }
    if (table.host.session->ConnectionCount() != OTHER_PROGRAMS + 1)
        state.SkipWithError("the host closed a connection");
    ReportRatios(state);
    Goal(state, CHANGE_HEX_GOAL);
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
BENCHMARK(BM_ChangeHexThroughTheHost)->Unit(benchmark::kMicrosecond);

void BM_MoveCheckedThroughTheHost(benchmark::State& state) {
    Table table;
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
    for (auto _ : state) {
        link.Send(mover->link, lift.data(), lift.size());
        link.Send(mover->link, put.data(), put.size());
        table.network.Pump();
        if (++moves % MOVES_PER_TURN == 0) {
            state.PauseTiming();
            table.host.session->Checker().BeginTurn(table.host.game);
            table.host.session->Tick(now += net::FLOOD_WINDOW_MS);
            state.ResumeTiming();
        }
    }
    if (table.host.game.board[hex].content != MAN1)
        state.SkipWithError("the host did not follow the moves");
    ReportRatios(state);
}
BENCHMARK(BM_MoveCheckedThroughTheHost)->Unit(benchmark::kMicrosecond);

// The checking alone: the same move handed straight to the host's checker.
void BM_MoveChecker(benchmark::State& state) {
    Table table;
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
    for (auto _ : state) {
        net::CheckerVerdict v;
        checker.OnChangeHex(table.host.game, lift, v);
        checker.OnChangeHex(table.host.game, put, v);
        benchmark::DoNotOptimize(v.accepted.data());
        if (++moves % MOVES_PER_TURN == 0) {
            state.PauseTiming();
            checker.BeginTurn(table.host.game);
            state.ResumeTiming();
        }
    }
    if (table.host.game.board[hex].content != MAN1)
        state.SkipWithError("the checker did not follow the moves");
    ReportRatios(state);
    Goal(state, MOVE_GOAL);
}
BENCHMARK(BM_MoveChecker)->Unit(benchmark::kMicrosecond);

void BM_HonestGameInMemory(benchmark::State& state) {
    int ticks = 0;
    for (auto _ : state) {
        Table table;
        int64_t now = 0;
        for (ticks = 0; ticks < GAME_TICK_LIMIT && table.host.game.rec.iGameOver == 0; ++ticks) {
            for (auto& p : table.joined) {
                if (!p->session->MyTurn()) continue;
                if (!p->game.iComputerMoving) AutoMoveCommand(p->game);
                StepTimerTick(p->game);
                p->session->SendChangedHexes();
            }
            StepTimerTick(table.host.game);
            table.network.Pump();
            table.host.session->Tick(now += STEP_TICK_MS);
        }
    }
    if (ticks >= GAME_TICK_LIMIT) state.SkipWithError("the game did not end");
    state.counters["ticks"] = ticks;
    ReportRatios(state);
}
BENCHMARK(BM_HonestGameInMemory)->Unit(benchmark::kMillisecond);

BENCHMARK(BM_PictureCopy)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
