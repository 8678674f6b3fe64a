// One network program; see NetworkProgram.h.
#include "platform/NetworkProgram.h"

#include "model/Game.h"
#include "model/Limits.h"
#include "platform/LocalAddress.h"

namespace vell {

// Ties one game to a net session, a TCP transport, a lobby link and two timers. Host and Join make
// the session if needed and then open the transport, whose events come back through Opened,
// Received and Closed and go on to the session, while failed joins leave as signals. The repeating
// timer tells a host's session the time while connections exist; the single-shot one limits a
// joining program's wait for the host's answer. The game's network status decides which of them
// Opened starts.
NetworkProgram::NetworkProgram(Game& game, GameClock* clock, QObject* parent)
    : QObject(parent), game_(game), clock_(clock), lobbyLink_(lobbyClient_) {
    if (!clock_) {
        ownClock_ = std::make_unique<GameClock>(game_);
        clock_ = ownClock_.get();
    }
    steady_.start();
    tick_.setInterval(NETWORK_TICK_MS);
    connect(&tick_, &QTimer::timeout, this, &NetworkProgram::OnTick);
    joinTimer_.setSingleShot(true);
    joinTimer_.setInterval(JOIN_ANSWER_TIMEOUT_MS);
    connect(&joinTimer_, &QTimer::timeout, this, [this] {
        // Acceptance does not stop this timer, so it can fire after a join that succeeded; this
        // check makes that firing do nothing.
        if (!session_ || game_.iNetworkStatus != NET_JOINED || session_->HostAccepted()) return;
        const int ms = joinTimer_.interval();
        // Whole seconds are worded as such: 10000 ms gives "10 s", while 1500 ms stays "1500 ms".
        const std::string within = ms % MS_PER_SECOND == 0
                                       ? std::to_string(ms / MS_PER_SECOND) + " s"
                                       : std::to_string(ms) + " ms";
        emit joinFailedBecause(ConnectFailure::NoAnswer, QString::fromStdString(joinAddress_), ms);
        emit joinFailed(
            QString::fromStdString("No game answered at " + joinAddress_ + " within " + within));
    });
    connect(&transport_, &TcpTransport::connectFailedBecause, this,
            &NetworkProgram::joinFailedBecause);
    connect(&transport_, &TcpTransport::connectFailed, this, [this](const QString& message) {
        joinTimer_.stop();
        emit joinFailed(message);
    });
    connect(&transport_, &TcpTransport::refused, this, &NetworkProgram::refused);
    connect(&transport_, &TcpTransport::drained, this, &NetworkProgram::drained);
}

NetworkProgram::~NetworkProgram() {
    tick_.stop();
    if (session_) session_->SetObserver(nullptr);
    session_.reset();
}

void NetworkProgram::MakeSession() {
    // Later calls end here, so outward_ and inward_ take effect only when the session is made; the
    // observer and the lobby link can still be changed afterwards through their setters.
    if (session_) return;
    session_ = std::make_unique<net::NetSession>(
        game_, outward_ ? *outward_ : static_cast<net::Transport&>(transport_));
    session_->SetObserver(observer_);
    session_->SetLobby(lobby_ ? lobby_ : &lobbyLink_);
    transport_.SetEvents(inward_ ? inward_ : this);
}

void NetworkProgram::Opened(net::ConnectionId id) {
    // A joining program's link is open: now the host has to answer.
    if (game_.iNetworkStatus == NET_JOINED) joinTimer_.start();
    // The session learns the time before it counts the new connection's.
    if (game_.Hosting() && !tick_.isActive()) {
        session_->Tick(Now());
        tick_.start();
    }
    session_->Opened(id);
}

void NetworkProgram::Received(net::ConnectionId id, const uint8_t* data, size_t size) {
    session_->Received(id, data, size);
}

void NetworkProgram::Closed(net::ConnectionId id) {
    session_->Closed(id);
}

void NetworkProgram::OnTick() {
    // The timer puts itself to sleep here rather than in Closed; Opened wakes it at the host's
    // next connection.
    if (!session_ || !game_.Hosting() || transport_.ConnectionCount() == 0) {
        tick_.stop();
        return;
    }
    session_->Tick(Now());
}

void NetworkProgram::SetObserver(net::SessionObserver* observer) {
    observer_ = observer;
    if (session_) session_->SetObserver(observer);
}

void NetworkProgram::SetLobbyLink(net::LobbyLink* link) {
    lobby_ = link;
    if (session_) session_->SetLobby(lobby_ ? lobby_ : &lobbyLink_);
}

void NetworkProgram::InsertBetween(net::Transport& outward, net::TransportEvents& inward) {
    // Only the pointers are kept, so both objects stay the caller's and must outlive their use
    // here.
    outward_ = &outward;
    inward_ = &inward;
}

void NetworkProgram::SetAcceptCheck(TcpTransport::AcceptCheck check) {
    transport_.SetAcceptCheck(std::move(check));
}

bool NetworkProgram::Networked() const {
    return session_ != nullptr && game_.Networked();
}

std::string NetworkProgram::LocalAddress(uint16_t port) const {
    const uint16_t listening = ListeningPort();
    return LocalAddressText(listening ? listening : port, GAME_PORT);
}

bool NetworkProgram::Host(int role, const net::PlayerIdentity& self, uint16_t port,
                          std::string* error) {
    MakeSession();
    if (!transport_.Listen(port, error)) return false;
    // This has to follow Listen: with port 0 the system has chosen the number only now, and the
    // address on the next line depends on it too.
    lobbyLink_.SetGamePort(ListeningPort());
    session_->SetLocalAddress(LocalAddress());
    if (!session_->Host(role, self)) {
        if (error) *error = "the session refused to host";
        transport_.StopAll();
        return false;
    }
    // Gives the session its first time at once, since the timer does not run before somebody
    // connects.
    session_->Tick(Now());
    return true;
}

bool NetworkProgram::Join(const std::string& address, const net::PlayerIdentity& self,
                          std::string* error) {
    MakeSession();
    // GAME_PORT equals the default port, so a program that is not listening gets its address
    // without ":port".
    session_->SetLocalAddress(LocalAddress(GAME_PORT));
    // The session joins before the link is tried, because Opened starts the answer timer only in a
    // game whose status is NET_JOINED. A Connect that fails at once is taken back with
    // StopNetworking.
    session_->Join(self);
    if (!transport_.Connect(address, GAME_PORT, error)) {
        session_->StopNetworking();
        return false;
    }
    joinAddress_ = address;
    return true;
}

void NetworkProgram::SetJoinTimeouts(int linkMs, int answerMs) {
    transport_.SetJoinTimeout(linkMs);
    // A wait already running starts again from zero with the new length, as QTimer restarts an
    // active timer.
    joinTimer_.setInterval(answerMs);
}

void NetworkProgram::Stop() {
    tick_.stop();
    joinTimer_.stop();
    if (Networked()) session_->StopNetworking();
    transport_.StopAll(); // `drained` may come at once
}

} // namespace vell
