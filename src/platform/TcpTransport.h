// The transport of network play over TCP (Qt Network), on the thread of the
// event loop and without threads of its own: a host listens and accepts
// joining programs, a joined program opens its one link to the host. Bytes
// only; what they mean is the business of the net session that owns the
// TransportEvents. Also the parsing of a joining address ("host",
// "host:port", "[v6]:port").
#pragma once

#include "net/Transport.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>

class QTcpServer;
class QTcpSocket;
class QTimer;

namespace vell {

// A joining program gives up when the host has not answered within this.
constexpr int JOIN_TIMEOUT_MS = 10000;
// A dead peer (cable pulled, machine gone) is noticed by TCP keepalive:
// the first probe after this many idle seconds, then one every interval,
// and the link is dropped after the count of unanswered probes, so within
// about a minute. Unacknowledged output gives up after the same minute.
constexpr int KEEPALIVE_IDLE_S = 30;
constexpr int KEEPALIVE_INTERVAL_S = 10;
constexpr int KEEPALIVE_PROBES = 3;
constexpr int UNACKED_OUTPUT_TIMEOUT_MS = 60000;
// The largest piece handed to Received at once: one receive buffer of the
// protocol, so that a flooding peer is read in bounded bites.
constexpr int RECEIVE_PIECE_BYTES = 9600;
// Bytes Qt may hold unread per socket; beyond it the kernel's window fills
// and the peer is slowed down instead of our memory growing.
constexpr int SOCKET_READ_BUFFER_BYTES = 64 * 1024;
// A connection we closed may take this long to accept what was still
// queued for it before it is cut.
constexpr int CLOSE_LINGER_MS = 5000;
// Longest host name or address text accepted in a joining address.
constexpr int MAX_HOST_TEXT = 253;

// Why a join attempt failed, for a program that words the reason itself
// (the desktop program takes it from its language files).
enum class ConnectFailure { Refused, HostNotFound, Unreachable, NoAnswer, ClosedByHost, Other };
// Why Listen failed: the port is in use (or may not be used), or no socket.
enum class ListenFailure { None, PortTaken, NoSocket };

// The two halves of a joining address.
struct TcpAddress {
    std::string host; // a name, a dotted IPv4 address or an IPv6 address (no brackets)
    uint16_t port = 0;
};

// Parses "host", "host:port", "1.2.3.4", "1.2.3.4:port", "[v6]", "[v6]:port"
// or a bare IPv6 literal. A missing port is defaultPort. Returns false, with
// the reason in *error, for an empty text, a bad port (not 1..65535), an
// unclosed bracket, or a host holding anything but letters, digits, '.',
// '-', '_' (':' inside an IPv6 literal).
bool ParseTcpAddress(const std::string& text, uint16_t defaultPort, TcpAddress& out,
                     std::string* error);

class TcpTransport : public QObject, public net::Transport {
    Q_OBJECT
  public:
    // At most net::MAX_CONNECTIONS connections at once; more are closed at
    // accept, as is an address the accept check refuses.
    // Tells at accept whether an address may join: empty to accept, else
    // the reason for refusing it.
    using AcceptCheck = std::function<std::string(const std::string& address)>;

    explicit TcpTransport(QObject* parent = nullptr);
    // Cuts every connection at once, without events.
    ~TcpTransport() override;

    // Who is told of opened connections, received bytes and closes. Must be
    // set before Listen or Connect.
    void SetEvents(net::TransportEvents* events) { events_ = events; }
    void SetAcceptCheck(AcceptCheck check) { acceptCheck_ = std::move(check); }

    // Hosting: listens on every local address (IPv4 and IPv6) on the port
    // (0: any free port, see ListeningPort). False, with the message in
    // *error, when the socket cannot be had; nothing changes then.
    bool Listen(uint16_t port, std::string* error);
    // Why the last Listen failed (None after one that worked).
    ListenFailure LastListenFailure() const { return listenFailure_; }
    bool Listening() const;
    uint16_t ListeningPort() const;

    // Joining: parses the address (a missing port is defaultPort) and starts
    // connecting. False, with the reason in *error, when the address text is
    // bad. Otherwise Opened follows once the link is open, or connectFailed
    // with a message naming the address (refused, unknown host, unreachable,
    // no answer within JOIN_TIMEOUT_MS).
    bool Connect(const std::string& address, uint16_t defaultPort, std::string* error);

    // How long Connect waits for the host (JOIN_TIMEOUT_MS unless a test
    // wants less).
    void SetJoinTimeout(int ms) { joinTimeoutMs_ = ms; }

    // Stops listening and closes every connection as Close does; no events
    // follow. `drained` is emitted once the last connection has gone.
    void StopAll();
    // Connections open or still draining.
    int ConnectionCount() const { return static_cast<int>(conns_.size()); }

    // net::Transport
    void Send(net::ConnectionId id, const uint8_t* data, size_t size) override;
    void Close(net::ConnectionId id) override;
    size_t Pending(net::ConnectionId id) const override;
    std::string PeerAddress(net::ConnectionId id) const override;

  signals:
    // A join attempt failed; the message names the address.
    void connectFailed(const QString& message);
    // The same failure as a reason code, the address tried ("host:port")
    // and, for NoAnswer, how long it waited.
    void connectFailedBecause(ConnectFailure reason, const QString& address, int waitedMs);
    // A joining program was closed at accept (ban, too many connections).
    void refused(const QString& address, const QString& reason);
    // After StopAll, when no connection is left.
    void drained();

  private:
    struct Conn {
        QTcpSocket* socket = nullptr;
        std::deque<std::string> queue; // blocks not yet handed to the socket, in order
        size_t readPos = 0;            // bytes of queue.front() already handed on
        size_t queued = 0;             // bytes in queue not yet handed on
        std::string peer;
        bool opened = false;     // Opened has been reported
        bool closing = false;    // Close was called: nothing more is reported
        bool pumping = false;    // inside Pump (writing may report back)
        bool halfClosed = false; // our sending direction is shut down
        QTimer* timer = nullptr; // connect timeout, then close linger
    };

    void OnNewConnection();
    void OnConnected(net::ConnectionId id);
    void OnReadyRead(net::ConnectionId id);
    void OnGone(net::ConnectionId id);
    void OnError(net::ConnectionId id);
    void OnTimer(net::ConnectionId id);
    // Hands queued bytes to the socket, one piece at a time, while the
    // socket takes them at once.
    void Pump(net::ConnectionId id);
    void FinishClose(net::ConnectionId id);
    void Forget(net::ConnectionId id);
    net::ConnectionId Add(QTcpSocket* socket);
    Conn* Find(net::ConnectionId id);
    const Conn* Find(net::ConnectionId id) const;
    void CheckDrained();

    net::TransportEvents* events_ = nullptr;
    AcceptCheck acceptCheck_;
    QTcpServer* server_ = nullptr;
    std::map<net::ConnectionId, Conn> conns_;
    net::ConnectionId nextId_ = 1;
    bool stopping_ = false;
    std::string connectAddress_; // the joining address as typed, for messages
    int joinTimeoutMs_ = JOIN_TIMEOUT_MS;
    ListenFailure listenFailure_ = ListenFailure::None;
};

// Sets no-delay and the keepalive of KEEPALIVE_* on a connected socket.
void SetLinkOptions(QTcpSocket* socket);

} // namespace vell
