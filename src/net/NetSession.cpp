// The network session's common part; see NetSession.h for what it does
// and the checks the host makes. Here: the roles, the transport's events
// handed to the host's or the joined program's side (HostSide.cpp,
// JoinedSide.cpp), the time limits' tick, stopping, and what both sides
// apply alike. Sending is in SessionSending.cpp, the start of a network
// game in NetworkStart.cpp.
//
// Connection records are never freed while a handler runs (a handler may
// close its own connection, or another one, through the rules): a closed
// record is marked and removed once the outermost event is done.
#include "net/NetSession.h"

#include "flow/GameFlow.h"
#include "model/Game.h"
#include "net/ConnectionRecord.h"
#include "protocol/NetTrace.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace vell::net {

using namespace protocol;
using namespace detail;

// Hands the messages of one stream to the session.
class NetSession::Sink : public MessageSink {
  public:
    Sink(NetSession& s, Connection* c) : s_(s), c_(c) {}
    bool OnMessage(int32_t type, const uint8_t* payload, size_t size) override {
        if (!c_) return s_.HandleAtJoined(type, payload, size);
        return s_.HandleAtHost(*c_, type, payload, size);
    }

  private:
    NetSession& s_;
    Connection* c_;
};

NetSession::NetSession(Game& game, Transport& transport)
    : game_(game), transport_(transport), previousLink_(game.net) {
    game_.net = this;
}

NetSession::~NetSession() {
    if (game_.Networked()) StopNetworking();
    game_.net = previousLink_;
}

void NetSession::SetObserver(SessionObserver* observer) {
    observer_ = observer;
}

void NetSession::SetLobby(LobbyLink* lobby) {
    lobby_ = lobby ? lobby : &nullLobby_;
}

void NetSession::SetLimits(const SessionLimits& limits) {
    limits_.connectionsPerAddress = std::clamp(limits.connectionsPerAddress, 1, MAX_CONNECTIONS);
    limits_.idleCloseMs = std::max<int64_t>(0, limits.idleCloseMs);
}

void NetSession::SetLocalAddress(const std::string& address) {
    game_.networkAddress = address;
}

std::string NetSession::LocalAddress() const {
    return game_.networkAddress;
}

// ---- Roles ----

bool NetSession::Host(int role, const PlayerIdentity& self) {
    if (role != NET_HOST && role != NET_PERMANENT) return false;
    if (game_.Networked()) StopNetworking();
    self_ = self;
    if (role == NET_PERMANENT && self_.name.empty()) self_.name = PERMANENT_SERVER_NAME;
    game_.iNetworkStatus = role;
    connectionCount_ = 0;
    netGameStarted_ = 0;
    EnterWaitingRoom(game_);
    return true;
}

void NetSession::Join(const PlayerIdentity& self) {
    if (game_.Networked()) StopNetworking();
    self_ = self;
    game_.iNetworkStatus = NET_JOINED;
    hostLink_ = NO_CONNECTION;
    hostAccepted_ = false;
    ownColour_ = -1;
    netGameStarted_ = 0;
    EnterWaitingRoom(game_);
}

// ---- Events from the transport ----

void NetSession::Opened(ConnectionId id) {
    Busy busy(*this);
    if (game_.Hosting()) {
        OpenedAtHost(id);
        return;
    }
    if (game_.iNetworkStatus == NET_JOINED && hostLink_ == NO_CONNECTION) {
        OpenedAtJoined(id);
        return;
    }
    transport_.Close(id); // not ours: no network game, or a second link to a host
}

void NetSession::Received(ConnectionId id, const uint8_t* data, size_t size) {
    Busy busy(*this);
    NetTrace("-> Receiving data");
    NetTrace("received a stream of size ", size);
    if (game_.Hosting()) {
        if (Connection* c = Find(id)) ReceivedAtHost(*c, data, size);
        return;
    }
    if (game_.iNetworkStatus == NET_JOINED && id == hostLink_ && hostCutter_) {
        Sink sink(*this, nullptr);
        if (hostCutter_->Feed(data, size, sink) == CutResult::Broken) {
            transport_.Close(hostLink_);
            hostLink_ = NO_CONNECTION;
            HostGone();
        }
    }
}

void NetSession::ReceivedAtHost(Connection& c, const uint8_t* data, size_t size) {
    c.heardMs = nowMs_;
    if (!c.bytes.Take(static_cast<int64_t>(size), nowMs_)) {
        CloseForLimit(c, "more than " + std::to_string(BYTE_BUDGET) + " bytes in " +
                             std::to_string(FLOOD_WINDOW_MS / MS_PER_SECOND) + " s");
        return;
    }
    Sink sink(*this, &c);
    if (c.cutter.Feed(data, size, sink) == CutResult::Broken && !c.closed)
        CloseForLimit(c, "a header announces a payload longer than " +
                             std::to_string(MAX_PAYLOAD_BYTES) + " bytes or a negative one");
}

void NetSession::Closed(ConnectionId id) {
    Busy busy(*this);
    if (game_.Hosting()) {
        if (Connection* c = Find(id)) LoseConnection(*c, "", false);
        return;
    }
    if (game_.iNetworkStatus == NET_JOINED && id == hostLink_) {
        hostLink_ = NO_CONNECTION;
        HostGone();
    }
}

void NetSession::Tick(int64_t nowMs) {
    Busy busy(*this);
    nowMs_ = nowMs;
    clockKnown_ = true;
    SendHeldHoldings();
    if (game_.Hosting()) TickAtHost(nowMs);
}

// ---- Stopping ----

void NetSession::StopNetworking() {
    Busy busy(*this);
    game_.front->PlaySound(Sound::Disconnect);
    heldHoldings_.clear();
    if (game_.Hosting()) {
        StopHosting();
    } else if (hostLink_ != NO_CONNECTION) {
        transport_.Close(hostLink_);
        hostLink_ = NO_CONNECTION;
    }
    GameRecord& rec = game_.rec;
    for (int c = 0; c < MAX_COLOURS; ++c) {
        rec.iTakenOver[c] = 0;
        // The computer plays on for a player at another computer; the name
        // stays, so that the game going on here still shows who is who.
        if (rec.iKind[c] == KIND_NETWORK) {
            rec.iKind[c] = KIND_COMPUTER;
            rec.iLevel[c] = TAKEOVER_LEVEL;
        }
    }
    hostAccepted_ = false;
    ownColour_ = -1;
    netGameStarted_ = 0;
    game_.iNetworkStatus = NET_NONE;
    LeaveWaitingRoom(game_);
}

// ---- What both sides apply alike ----

void NetSession::ApplyChangeHex(const ChangeHex& m) {
    Hex& h = game_.board[static_cast<size_t>(m.hex)];
    const int was = h.colour;
    h.content = static_cast<int16_t>(m.content);
    h.colour = static_cast<int16_t>(m.content == SEA ? NO_COLOUR : m.colour);
    h.moved = static_cast<int16_t>(m.moved);
    h.treasury = static_cast<int16_t>(std::min<int>(m.treasury, TREASURY_CEILING));
    shared_[static_cast<size_t>(m.hex)] = h;
    game_.front->Redraw(m.redraw          ? RENDER_ALL
                        : h.colour != was ? RENDER_BOARD | RENDER_MINIMAP
                                          : 0);
}

void NetSession::ApplyHolding(const Holding& m) {
    // Where the sender's pointer is on the board, one pixel right and one
    // up (the window and view offsets are the renderer's to add).
    game_.rec.iInHand = m.piece;
    game_.iPointerX = m.x + 1;
    game_.iPointerY = m.y - 1;
    if (m.redraw) game_.front->Redraw(RENDER_POINTER);
}

// ---- Helpers ----

NetSession::Connection* NetSession::Find(ConnectionId id) {
    for (const auto& c : connections_)
        if (c->id == id && !c->closed) return c.get();
    return nullptr;
}

void NetSession::Reap() {
    // Limits found while sending are acted on here, where no handler runs.
    for (size_t k = 0; k < connections_.size(); ++k)
        if (!connections_[k]->closed && connections_[k]->overLimit) {
            ++busy_;
            CloseForLimit(*connections_[k], "more than " + std::to_string(PENDING_LIMIT_BYTES) +
                                                " bytes of output unread");
            --busy_;
        }
    std::erase_if(connections_, [](const std::unique_ptr<Connection>& c) { return c->closed; });
}

std::string NetSession::NameOfColour(int colour) const {
    if (colour < 0 || colour >= MAX_COLOURS) return {};
    return Bounded(game_.rec.szName[colour], NAME_CHARS);
}

void NetSession::Emit(NetEvent event) {
    if (observer_) observer_->OnEvent(event);
}

} // namespace vell::net
