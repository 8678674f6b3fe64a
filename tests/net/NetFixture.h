// Shared fixture of the session tests: a host and any number of joined
// programs, each its own Game with a recording front end and an event log,
// linked over the in-memory network; and the drivers that play their turns
// as the programs would (the computer player streaming its moves).
#pragma once

#include "flow/GameFlow.h"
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
#include <string>
#include <vector>

namespace vell::test {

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
};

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
            if (!p->session->MyTurn()) continue;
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
    RawPeer& ConnectRaw() {
        raws.push_back(std::make_unique<RawPeer>());
        RawPeer& r = *raws.back();
        const net::MemoryNetwork::ProgramId id = network.AddProgram("127.0.0.99");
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
