// Shared fixture of the session tests: a host and any number of joined
// programs, each its own Game with a recording front end and an event log,
// linked over the in-memory network; and the drivers that play their turns
// as the programs would (the computer player streaming its moves).
#pragma once

#include "ai/Computer.h"
#include "flow/GameFlow.h"
#include "flow/Moves.h"
#include "flow/Timers.h"
#include "model/Board.h"
#include "model/Game.h"
#include "net/MemoryTransport.h"
#include "net/NetSession.h"
#include "protocol/Messages.h"
#include "support/RecordingFrontEnd.h"
#include "support/RulesFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace vell::test {

// How a joined program of a test plays its turns.
enum class Driver {
    AutoMove, // the person presses Auto move (the computer player at level 3)
    Client,   // as vell-tool join: the computer player at its level, streamed step by step
    Person,   // a person's moves through flow/Moves: lifts, purchases, drops, undo
};

// The texts of network play, after those of the rules.
inline const std::string NET_TEXTS =
    std::string(RULES_TEXTS) +
    "4002:Host gone\n4007:Wrong version\n4030:Network\n4064:Network Message\n"
    "4510:Joined\n4511:has joined\n4521:has left\n"
    "4600:says\n4610:is typing\n";

class EventLog : public net::SessionObserver {
  public:
    void OnEvent(const net::NetEvent& e) override {
        events.push_back(e);
        lines.push_back(net::FormatEvent(e));
    }
    int Count(net::EventKind kind) const {
        int n = 0;
        for (const net::NetEvent& e : events)
            n += e.kind == kind;
        return n;
    }
    // The last event of a kind, or a default one.
    net::NetEvent Last(net::EventKind kind) const {
        for (auto it = events.rbegin(); it != events.rend(); ++it)
            if (it->kind == kind) return *it;
        return {};
    }
    bool HasLine(const std::string& part) const {
        for (const std::string& l : lines)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }
    std::vector<net::NetEvent> events;
    std::vector<std::string> lines;
};

// A program on the network without a session: it records what reaches it,
// and a test sends what it likes from it.
class RawPeer : public net::TransportEvents {
  public:
    void Opened(net::ConnectionId id) override { link = id; }
    void Received(net::ConnectionId, const uint8_t* data, size_t size) override {
        bytes.insert(bytes.end(), data, data + size);
    }
    void Closed(net::ConnectionId) override { closed = true; }
    net::ConnectionId link = net::NO_CONNECTION;
    protocol::Bytes bytes;
    bool closed = false;
};

// Records the lobby requests.
class RecordingLobby : public net::LobbyLink {
  public:
    bool Add(const std::string& name, int version, bool permanent) override {
        calls.push_back("add " + name + " " + std::to_string(version) +
                        (permanent ? " yes" : " no"));
        return true;
    }
    void Remove() override { calls.push_back("remove"); }
    void Players(const std::string& names, int players, int day) override {
        calls.push_back("players " + names + " " + std::to_string(players) + " " +
                        std::to_string(day));
    }
    void Day(int day) override { calls.push_back("day " + std::to_string(day)); }
    std::vector<std::string> calls;
};

struct Program {
    Program(net::MemoryNetwork& network, const std::string& address) {
        game.front = &front;
        game.texts.LoadFromBytes(NET_TEXTS.c_str());
        id = network.AddProgram(address);
        session = std::make_unique<net::NetSession>(game, network.TransportOf(id));
        network.SetEvents(id, session.get());
        session->SetObserver(&log);
    }
    Game game;
    RecordingFrontEnd front;
    EventLog log;
    std::unique_ptr<net::NetSession> session;
    net::MemoryNetwork::ProgramId id = 0;
    net::ConnectionId link = net::NO_CONNECTION; // a joined program's link
    // How it plays, and the driver's state.
    Driver driver = Driver::AutoMove;
    int level = LEVEL_MAX;
    bool turnBegun = false;
    int actions = 0;
    std::minstd_rand rng{1};
};

// One step of a joined program playing as vell-tool join does (the computer
// client): the computer player's preparation, then one placement a step,
// each shown in hand and streamed; the turn ends through the flow.
inline void ClientStep(Program& p) {
    Game& g = p.game;
    const int colour = p.session->OwnColour();
    if (!p.turnBegun) {
        p.turnBegun = true;
        ComputerBeginTurn(g, colour, p.level);
        p.session->SendChangedHexes();
        return;
    }
    const Board before = g.board;
    const int result = ComputerStep(g, colour, p.level);
    int placed = -1;
    for (int i = 0; i < BOARD_SIZE && placed < 0; ++i)
        if (IsMan(g.board[i].content) && g.board[i].colour == colour &&
            (before[i].content != g.board[i].content || before[i].colour != colour))
            placed = i;
    if (placed >= 0)
        p.session->SendHolding(g.board[placed].content, HexPixelX(placed), HexPixelY(placed));
    p.session->SendChangedHexes();
    if (placed >= 0) p.session->SendHolding(0, HexPixelX(placed), HexPixelY(placed));
    if (CheckVictory(g)) {
        p.turnBegun = false;
        return;
    }
    if (result == TURN_COMPLETE) {
        p.turnBegun = false;
        g.rec.iSelected = 0;
        EndTurn(g);
    }
}

// A target for the piece in hand: a random hex of the selected province or
// next to it (the drop check may still refuse it).
inline int RandomTarget(Program& p) {
    const Game& g = p.game;
    const int sel = g.rec.iSelected;
    std::vector<int> near;
    for (int i = 0; i < BOARD_SIZE; ++i) {
        if (g.board[i].content == SEA) continue;
        bool in = g.board[i].province == sel && g.board[i].colour == CurrentColour(g);
        for (int off : NEIGHBOUR_OFFSETS) {
            const int n = i + off;
            in = in || (n > 0 && n < BOARD_SIZE && g.board[n].province == sel &&
                        g.board[n].colour == CurrentColour(g) && g.board[n].content != SEA);
        }
        if (in) near.push_back(i);
    }
    if (near.empty()) return 0;
    return near[p.rng() % near.size()];
}

// One action of a person playing through the move rules, as the desktop
// program makes them: buy (a man, raised, or a castle) or lift, drag to a
// random target and drop (a refused drop restores the snapshot), now and
// then Undo or Undo all moves; after a few actions, End turn.
inline void PersonStep(Program& p) {
    constexpr int ACTIONS_PER_TURN = 12;
    Game& g = p.game;
    const int c = CurrentColour(g);
    if (g.rec.iInHand != 0) {
        const int t = RandomTarget(p);
        // Dragged over the target (more than the drag threshold away).
        MovePointer(g, HexPixelX(t) + 4, HexPixelY(t) + 3);
        if (PutDown(g, t) == DROP_CARRIED) {
            MovePointer(g, HexPixelX(t) + 1, HexPixelY(t) + 1);
            PutDown(g, t);
        }
        if (g.rec.iInHand != 0 && p.rng() % 3 == 0) ReturnPieceInHand(g);
        return;
    }
    if (++p.actions > ACTIONS_PER_TURN) {
        p.actions = 0;
        EndTurnCommand(g);
        return;
    }
    const unsigned r = p.rng() % 12;
    if (r == 0) {
        UndoCommand(g);
        return;
    }
    if (r == 1) {
        if (p.rng() % 3 == 0) UndoAllMovesCommand(g);
        return;
    }
    std::vector<int> capitals, men;
    for (int i = 0; i < BOARD_SIZE; ++i) {
        const Hex& h = g.board[i];
        if (h.colour != c) continue;
        if (h.content == CAPITAL && h.treasury >= MONEY_FOR_MAN) capitals.push_back(i);
        if (IsMan(h.content) && h.moved == 0) men.push_back(i);
    }
    if (r <= 6 && !capitals.empty()) {
        const int cap = capitals[p.rng() % capitals.size()];
        SelectProvince(g, cap);
        const int x = HexPixelX(cap), y = HexPixelY(cap);
        if (r == 6) {
            BuyCastle(g, x, y);
        } else {
            BuyMan(g, 1, x, y);
            if (r == 5) BuyMan(g, 1, x, y); // raised one level
        }
        return;
    }
    if (!men.empty()) {
        const int h = men[p.rng() % men.size()];
        LiftMan(g, h, HexPixelX(h), HexPixelY(h));
    }
}

class NetTest : public ::testing::Test {
  public:
    Program& MakeHost(int role = NET_PERMANENT, const std::string& name = "") {
        host = std::make_unique<Program>(network, "127.0.0.1");
        host->session->Host(role, {0, name, 10, 20, 30});
        host->session->Tick(now);
        return *host;
    }

    Program& Join(const std::string& name, int32_t netId) {
        joined.push_back(
            std::make_unique<Program>(network, "127.0.0." + std::to_string(joined.size() + 2)));
        Program& p = *joined.back();
        p.session->Join({netId, name, static_cast<uint8_t>(50 + joined.size()), 60, 70});
        p.link = network.Connect(p.id, host->id);
        network.Pump();
        return p;
    }

    // Starts a game of the host with these settings (island kept as given).
    void Start(int colours, int island = 0, int timeLimit = 0) {
        GameRecord& rec = host->game.rec;
        rec.iColours = colours;
        rec.iIsland = island;
        rec.iTimeLimit = timeLimit;
        rec.iDifficulty = 1;
        for (int32_t& level : rec.iLevel)
            level = 0;
        ASSERT_TRUE(host->session->StartNetworkGame(false));
        network.Pump();
    }

    // One tick of every program: a joined program whose turn it is plays it
    // with the computer player and streams what it changed, as a person's
    // program streams its moves; the host plays its computer colours.
    void Tick() {
        for (const auto& p : joined) {
            if (!p->session->MyTurn()) {
                p->turnBegun = false;
                continue;
            }
            if (p->driver == Driver::Client) {
                ClientStep(*p);
                continue;
            }
            if (p->driver == Driver::Person) {
                PersonStep(*p);
                continue;
            }
            if (!p->game.iComputerMoving) AutoMoveCommand(p->game);
            StepTimerTick(p->game);
            p->session->SendChangedHexes();
        }
        if (host->game.IsPersonHere(host->game.rec.iCurrentColour) && !host->game.iComputerMoving)
            AutoMoveCommand(host->game);
        StepTimerTick(host->game);
        network.Pump();
    }

    // Ticks until the host's game is over or maxTicks have passed.
    void PlayToEnd(int maxTicks) {
        for (int t = 0; t < maxTicks && host->game.rec.iGameOver == 0; ++t)
            Tick();
        network.Pump();
    }

    // The host plays its computer colours until a network colour is to move.
    void UntilNetworkTurn(int maxTicks = 5000) {
        for (int t = 0; t < maxTicks; ++t) {
            const int c = host->game.rec.iCurrentColour;
            if (c >= 0 && host->game.rec.iKind[c] == KIND_NETWORK && !host->game.rec.iTakenOver[c])
                return;
            if (host->game.IsPersonHere(c) && !host->game.iComputerMoving)
                AutoMoveCommand(host->game);
            StepTimerTick(host->game);
            network.Pump();
        }
        FAIL() << "no network colour came to move";
    }

    // The joined program playing colour c, or null.
    Program* PlayerOf(int c) {
        for (const auto& p : joined)
            if (p->session->OwnColour() == c) return p.get();
        return nullptr;
    }

    // A program without a session linked to the host.
    RawPeer& ConnectRaw(const std::string& address = "127.0.0.99") {
        raws.push_back(std::make_unique<RawPeer>());
        RawPeer& r = *raws.back();
        const net::MemoryNetwork::ProgramId id = network.AddProgram(address);
        network.SetEvents(id, &r);
        rawIds.push_back(id);
        network.Connect(id, host->id);
        network.Pump();
        return r;
    }
    void SendRaw(size_t raw, const protocol::Bytes& bytes) {
        network.TransportOf(rawIds.at(raw)).Send(raws.at(raw)->link, bytes.data(), bytes.size());
        network.Pump();
    }

    // Bytes straight onto a joined program's link, past its session.
    void SendRaw(Program& from, const protocol::Bytes& bytes) {
        network.TransportOf(from.id).Send(from.link, bytes.data(), bytes.size());
        network.Pump();
    }

    net::MemoryNetwork network;
    std::unique_ptr<Program> host;
    std::vector<std::unique_ptr<Program>> joined;
    std::vector<std::unique_ptr<RawPeer>> raws;
    std::vector<net::MemoryNetwork::ProgramId> rawIds;
    int64_t now = 1000;
};

// Every byte of the game record, for comparing states.
inline std::vector<uint8_t> RecordBytes(const GameRecord& rec) {
    std::vector<uint8_t> b(sizeof rec);
    std::memcpy(b.data(), &rec, sizeof rec);
    return b;
}

} // namespace vell::test
