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
// encoding and decoding together, 0.02 for the change hex.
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
// The joined programs that receive the relayed change hex.
constexpr int OTHER_PROGRAMS = 5;
// Messages sent between two windows of the host's flood limit.
constexpr size_t BUDGET_SLICE = net::MESSAGE_BUDGET / 2;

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

void BM_ChangeHexThroughTheHost(benchmark::State& state) {
    Table table;
    Table::Program* mover = table.Mover();
    if (!mover) {
        state.SkipWithError("no joined program is to move");
        return;
    }
    const int colour = mover->session->OwnColour();
    int hex = -1;
    for (int i = 0; i < BOARD_SIZE && hex < 0; ++i)
        if (table.host.game.board[i].colour == colour && table.host.game.board[i].content == LAND)
            hex = i;
    // The man of the mover's own land hex comes and goes, so that every
    // message changes the board it reaches.
    const Bytes place = Encoded(ChangeHex{hex, colour, MAN1, 1, 0, 0});
    const Bytes clear = Encoded(ChangeHex{hex, colour, LAND, 0, 0, 0});
    net::Transport& link = table.network.TransportOf(mover->id);
    size_t n = 0;
    int64_t now = 0;
    for (auto _ : state) {
        const Bytes& m = (n++ % 2) ? clear : place;
        link.Send(mover->link, m.data(), m.size());
        table.network.Pump();
        // Time passes: a new window of the flood limit now and then (far
        // more often than a person could send this many messages).
        if (n % BUDGET_SLICE == 0) table.host.session->Tick(now += net::FLOOD_WINDOW_MS);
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

BENCHMARK(BM_PictureCopy)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
