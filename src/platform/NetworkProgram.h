// One network program, assembled once for every program that plays over
// the network: the net session of a Game (whose FrontEnd the owner sets),
// the TCP transport it talks through, the lobby client and the session's
// lobby link over it, the game clock, and the session's connection clock.
// The desktop game is this with its windows, vell-server with the silent
// front end, the start policy and the admin channel, and vell-tool join
// with the computer playing its colour. Nothing else uses the transport.
#pragma once

#include "net/LobbyLink.h"
#include "net/NetSession.h"
#include "platform/GameClock.h"
#include "platform/LobbyClient.h"
#include "platform/LobbyLinkQt.h"
#include "platform/TcpTransport.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

#include <cstdint>
#include <memory>
#include <string>

namespace vell {

struct Game;

// How often the session's connection clock runs (the wait for a connect
// attempt, flood windows): as often as the turn clock, and only while a
// host has somebody connected, so that an idle server sleeps.
constexpr int NETWORK_TICK_MS = CLOCK_TIMER_MS;
// A joining program gives up when the host has not accepted its connect
// attempt this long after the link opened (JOIN_TIMEOUT_MS covers the
// opening of the link itself): something that answers but is no host of
// ours must not keep it waiting for ever.
constexpr int JOIN_ANSWER_TIMEOUT_MS = 10000;

class NetworkProgram : public QObject, private net::TransportEvents {
    Q_OBJECT
  public:
    // `clock`: the game clock the program already runs (the desktop
    // window's, which ticks every game, networked or not); null makes one
    // of its own, started and stopped by the owner.
    explicit NetworkProgram(Game& game, GameClock* clock = nullptr, QObject* parent = nullptr);
    // The session first (it gives the game its previous link back and
    // still talks to the transport while it goes), then the transport.
    ~NetworkProgram() override;

    // The session, made at the first Host or Join and kept for the run (it
    // stays the game's network link from then on); null before.
    net::NetSession* Session() const { return session_.get(); }
    GameClock& Clock() { return *clock_; }
    // The program's lobby client; its port follows the port hosted on.
    LobbyClient& Lobby() { return lobbyClient_; }
    LobbyLinkQt& LobbyLink() { return lobbyLink_; }

    // Who hears the session's events; the lobby link the session uses
    // (null: the program's own LobbyLink()), and who may join.
    void SetObserver(net::SessionObserver* observer);
    void SetLobbyLink(net::LobbyLink* link);
    void SetAcceptCheck(TcpTransport::AcceptCheck check);
    // Something that stands between the session and the TCP transport (a
    // meter of what passes), set before the first Host or Join: the session
    // sends through `outward`, the transport's events go to `inward`, which
    // hands them on to SessionEvents(). TcpLink() is what it wraps.
    void InsertBetween(net::Transport& outward, net::TransportEvents& inward);
    net::Transport& TcpLink() { return transport_; }
    net::TransportEvents& SessionEvents() { return *this; }

    // Hosting in role NET_HOST or NET_PERMANENT as `self`, listening on
    // `port` (0: one the system chooses). False, with the message in
    // *error, when the port cannot be had; nothing runs then.
    bool Host(int role, const net::PlayerIdentity& self, uint16_t port, std::string* error);
    // Joining the host at `address` ("host", "host:port"; without a port
    // the game's port) as `self`. False, with the reason in *error, for an
    // address that cannot be used; else joinFailed follows if the link
    // cannot be opened within JOIN_TIMEOUT_MS, or the host has not accepted
    // within JOIN_ANSWER_TIMEOUT_MS after it opened.
    bool Join(const std::string& address, const net::PlayerIdentity& self, std::string* error);
    // How long a Join waits for the link and then for the host's answer
    // (JOIN_TIMEOUT_MS and JOIN_ANSWER_TIMEOUT_MS unless a test wants less).
    void SetJoinTimeouts(int linkMs, int answerMs);
    // Leaves the network game (the session's StopNetworking) and closes
    // every connection in order; `drained` follows once none is left.
    void Stop();

    // A network game runs (hosting or joined).
    bool Networked() const;
    // Why the last Host could not listen (a port taken, no socket).
    ListenFailure LastListenFailure() const { return transport_.LastListenFailure(); }
    // The port listened on now, 0 when not hosting.
    uint16_t ListeningPort() const { return transport_.ListeningPort(); }
    // Connections the transport still holds (open or draining).
    int OpenConnections() const { return transport_.ConnectionCount(); }
    // This computer's address as players see it, with the port hosted on
    // (or `port` before hosting) when it is not the game's port.
    std::string LocalAddress(uint16_t port = 0) const;
    // The session's clock now: a steady count, whatever the wall clock does.
    int64_t Now() const { return steady_.elapsed(); }

  signals:
    // A Join's link could not be opened; the message names the address.
    void joinFailed(const QString& message);
    // The same failure as a reason, for a program that words it in its own
    // language: the address asked and, for NoAnswer, how long it waited
    // (the link's wait, or the wait for the host's answer once it opened).
    void joinFailedBecause(ConnectFailure reason, const QString& address, int waitedMs);
    // A joining program was closed at accept (ban, too many connections).
    void refused(const QString& address, const QString& reason);
    // After Stop, when no connection is left.
    void drained();

  private:
    // The transport's events go to the session; an opened connection wakes
    // the connection clock, which sleeps again once nobody is connected.
    void Opened(net::ConnectionId id) override;
    void Received(net::ConnectionId id, const uint8_t* data, size_t size) override;
    void Closed(net::ConnectionId id) override;
    void OnTick();
    void MakeSession();

    Game& game_;
    std::unique_ptr<GameClock> ownClock_;
    GameClock* clock_;
    LobbyClient lobbyClient_;
    LobbyLinkQt lobbyLink_;
    net::LobbyLink* lobby_ = nullptr; // the session's, when not the program's own
    net::SessionObserver* observer_ = nullptr;
    TcpTransport transport_;
    net::Transport* outward_ = nullptr;      // the session's transport when not transport_
    net::TransportEvents* inward_ = nullptr; // the transport's events when not this
    std::unique_ptr<net::NetSession> session_;
    QElapsedTimer steady_;
    QTimer tick_;
    QTimer joinTimer_;
    std::string joinAddress_;
};

} // namespace vell
