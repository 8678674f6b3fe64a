// The TCP transport over QTcpServer / QTcpSocket; see TcpTransport.h.
//
// Output: Send appends a copy of the bytes to the connection's queue; Pump
// hands the socket one piece of at most SEND_PIECE_BYTES and flushes it at
// once, and goes on while the kernel takes everything. What the kernel does
// not take stays in Qt's buffer; the next piece follows when bytesWritten
// says it has gone. So the queue keeps the order, and Pending counts both.
//
// Every Qt signal carries the connection's id, never a pointer: a handler
// may close the connection, and everything after a callback into the
// events looks the connection up again.
#include "platform/TcpTransport.h"

#include "model/Limits.h"
#include "net/NetSession.h"
#include "protocol/Protocol.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

namespace vell {

namespace {

// What the host answers to a port that is taken (the system's own text).
constexpr const char* BIND_FAILED_TEXT =
    "Failed to bind socket. Have you got another copy of\nVell running?";
constexpr const char* SOCKET_FAILED_TEXT = "Failed to create a socket";
// Highest TCP port number.
constexpr long MAX_PORT = 65535;

bool ParsePort(const std::string& text, uint16_t& port) {
    if (text.empty() || text.size() > 5) return false;
    long value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    if (value < 1 || value > MAX_PORT) return false;
    port = static_cast<uint16_t>(value);
    return true;
}

bool HostChar(char c, bool v6) {
    const auto u = static_cast<unsigned char>(c);
    return std::isalnum(u) || c == '.' || c == '-' || c == '_' || (v6 && c == ':');
}

ConnectFailure ConnectFailureOf(const QTcpSocket& socket) {
    switch (socket.error()) {
    case QAbstractSocket::ConnectionRefusedError:
        return ConnectFailure::Refused;
    case QAbstractSocket::HostNotFoundError:
        return ConnectFailure::HostNotFound;
    case QAbstractSocket::NetworkError:
        return ConnectFailure::Unreachable;
    case QAbstractSocket::SocketTimeoutError:
        return ConnectFailure::NoAnswer;
    case QAbstractSocket::RemoteHostClosedError:
        return ConnectFailure::ClosedByHost;
    default:
        return ConnectFailure::Other;
    }
}

// Plain words for the reason a connect failed.
std::string ConnectFailureReason(const QTcpSocket& socket) {
    switch (socket.error()) {
    case QAbstractSocket::ConnectionRefusedError:
        return "connection refused (is a game hosted there?)";
    case QAbstractSocket::HostNotFoundError:
        return "host not found";
    case QAbstractSocket::NetworkError:
        return "network unreachable";
    case QAbstractSocket::SocketTimeoutError:
        return "no answer";
    case QAbstractSocket::RemoteHostClosedError:
        return "closed by the host";
    default:
        return socket.errorString().toStdString();
    }
}

// Dotted text of an address; an IPv4 address mapped into IPv6 as IPv4.
std::string AddressText(const QHostAddress& address) {
    bool isV4 = false;
    const quint32 v4 = address.toIPv4Address(&isV4);
    if (isV4) return QHostAddress(v4).toString().toStdString();
    return address.toString().toStdString();
}

} // namespace

bool ParseTcpAddress(const std::string& text, uint16_t defaultPort, TcpAddress& out,
                     std::string* error) {
    const auto fail = [&](const std::string& why) {
        if (error) *error = "'" + text + "' is not an address: " + why;
        return false;
    };
    if (text.empty()) {
        if (error) *error = "no address given";
        return false;
    }
    std::string host, port;
    bool v6 = false;
    if (text[0] == '[') {
        const size_t close = text.find(']');
        if (close == std::string::npos) return fail("'[' without ']'");
        host = text.substr(1, close - 1);
        v6 = true;
        const std::string rest = text.substr(close + 1);
        if (!rest.empty()) {
            if (rest[0] != ':') return fail("only ':port' may follow ']'");
            port = rest.substr(1);
            if (port.empty()) return fail("no port after ':'");
        }
    } else {
        const size_t colons = static_cast<size_t>(std::count(text.begin(), text.end(), ':'));
        if (colons > 1) { // a bare IPv6 literal, without a port
            host = text;
            v6 = true;
        } else if (colons == 1) {
            const size_t colon = text.find(':');
            host = text.substr(0, colon);
            port = text.substr(colon + 1);
            if (port.empty()) return fail("no port after ':'");
        } else {
            host = text;
        }
    }
    if (host.empty()) return fail("no host");
    if (host.size() > static_cast<size_t>(MAX_HOST_TEXT)) return fail("host name too long");
    for (char c : host)
        if (!HostChar(c, v6)) return fail("the host holds a character not allowed in a name");
    if (v6 &&
        QHostAddress(QString::fromStdString(host)).protocol() != QAbstractSocket::IPv6Protocol)
        return fail("not an IPv6 address inside the brackets");
    uint16_t portValue = defaultPort;
    if (!port.empty() && !ParsePort(port, portValue))
        return fail("port '" + port + "' is not a number from 1 to 65535");
    out.host = host;
    out.port = portValue;
    return true;
}

void SetLinkOptions(QTcpSocket* socket) {
    socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    socket->setSocketOption(QAbstractSocket::KeepAliveOption, 1);
    socket->setReadBufferSize(SOCKET_READ_BUFFER_BYTES);
    const qintptr fd = socket->socketDescriptor();
    if (fd < 0) return;
    const int fdi = static_cast<int>(fd);
    const int idle = KEEPALIVE_IDLE_S, interval = KEEPALIVE_INTERVAL_S, probes = KEEPALIVE_PROBES;
    // Failures leave the system's defaults (keepalive stays on).
    (void)setsockopt(fdi, IPPROTO_TCP, TCP_KEEPIDLE, &idle, sizeof idle);
    (void)setsockopt(fdi, IPPROTO_TCP, TCP_KEEPINTVL, &interval, sizeof interval);
    (void)setsockopt(fdi, IPPROTO_TCP, TCP_KEEPCNT, &probes, sizeof probes);
#ifdef TCP_USER_TIMEOUT
    const unsigned int unacked = UNACKED_OUTPUT_TIMEOUT_MS;
    (void)setsockopt(fdi, IPPROTO_TCP, TCP_USER_TIMEOUT, &unacked, sizeof unacked);
#endif
}

TcpTransport::TcpTransport(QObject* parent) : QObject(parent) {}

TcpTransport::~TcpTransport() {
    events_ = nullptr;
    for (auto& [id, c] : conns_) {
        c.socket->disconnect(this);
        c.socket->abort();
        delete c.socket;
        delete c.timer;
    }
    conns_.clear();
}

TcpTransport::Conn* TcpTransport::Find(net::ConnectionId id) {
    const auto it = conns_.find(id);
    return it == conns_.end() ? nullptr : &it->second;
}

const TcpTransport::Conn* TcpTransport::Find(net::ConnectionId id) const {
    const auto it = conns_.find(id);
    return it == conns_.end() ? nullptr : &it->second;
}

bool TcpTransport::Listen(uint16_t port, std::string* error) {
    if (server_) {
        if (error) *error = "already listening";
        return false;
    }
    auto* server = new QTcpServer(this);
    listenFailure_ = ListenFailure::None;
    if (!server->listen(QHostAddress::Any, port)) {
        const bool taken = server->serverError() == QAbstractSocket::AddressInUseError ||
                           server->serverError() == QAbstractSocket::SocketAccessError;
        listenFailure_ = taken ? ListenFailure::PortTaken : ListenFailure::NoSocket;
        if (error) {
            *error = std::string(taken ? BIND_FAILED_TEXT : SOCKET_FAILED_TEXT) + " (port " +
                     std::to_string(port) + ": " + server->errorString().toStdString() + ")";
        }
        delete server;
        return false;
    }
    server_ = server;
    stopping_ = false;
    connect(server_, &QTcpServer::newConnection, this, &TcpTransport::OnNewConnection);
    return true;
}

bool TcpTransport::Listening() const {
    return server_ && server_->isListening();
}

uint16_t TcpTransport::ListeningPort() const {
    return Listening() ? server_->serverPort() : 0;
}

net::ConnectionId TcpTransport::Add(QTcpSocket* socket) {
    const net::ConnectionId id = nextId_++;
    Conn& c = conns_[id];
    c.socket = socket;
    connect(socket, &QTcpSocket::readyRead, this, [this, id] { OnReadyRead(id); });
    connect(socket, &QTcpSocket::bytesWritten, this, [this, id] { Pump(id); });
    connect(socket, &QTcpSocket::disconnected, this, [this, id] { OnGone(id); });
    connect(socket, &QTcpSocket::errorOccurred, this, [this, id] { OnError(id); });
    return id;
}

void TcpTransport::OnNewConnection() {
    while (server_ && server_->hasPendingConnections()) {
        QTcpSocket* socket = server_->nextPendingConnection();
        if (!socket) break;
        socket->setParent(nullptr);
        const std::string peer = AddressText(socket->peerAddress());
        std::string reason;
        if (stopping_)
            reason = "the server is stopping";
        else if (ConnectionCount() >= net::MAX_CONNECTIONS)
            reason = "too many connections (" + std::to_string(net::MAX_CONNECTIONS) + ")";
        else if (acceptCheck_)
            reason = acceptCheck_(peer);
        if (!reason.empty()) {
            socket->abort();
            socket->deleteLater();
            emit refused(QString::fromStdString(peer), QString::fromStdString(reason));
            continue;
        }
        SetLinkOptions(socket);
        const net::ConnectionId id = Add(socket);
        Conn& c = conns_[id];
        c.peer = peer;
        c.opened = true;
        if (events_) events_->Opened(id);
        // Bytes may already wait (sent with the handshake).
        if (Find(id) && socket->bytesAvailable() > 0) OnReadyRead(id);
    }
}

bool TcpTransport::Connect(const std::string& address, uint16_t defaultPort, std::string* error) {
    TcpAddress target;
    if (!ParseTcpAddress(address, defaultPort, target, error)) return false;
    auto* socket = new QTcpSocket();
    const net::ConnectionId id = Add(socket);
    Conn& c = conns_[id];
    c.peer = target.host;
    connectAddress_ = target.host.find(':') != std::string::npos
                          ? "[" + target.host + "]:" + std::to_string(target.port)
                          : target.host + ":" + std::to_string(target.port);
    c.timer = new QTimer();
    c.timer->setSingleShot(true);
    connect(c.timer, &QTimer::timeout, this, [this, id] { OnTimer(id); });
    connect(socket, &QTcpSocket::connected, this, [this, id] { OnConnected(id); });
    c.timer->start(joinTimeoutMs_);
    socket->connectToHost(QString::fromStdString(target.host), target.port);
    return true;
}

void TcpTransport::OnConnected(net::ConnectionId id) {
    Conn* c = Find(id);
    if (!c || c->opened) return;
    c->timer->stop();
    c->opened = true;
    c->peer = AddressText(c->socket->peerAddress());
    SetLinkOptions(c->socket);
    if (events_) events_->Opened(id);
    if (Find(id)) Pump(id);
    if (Find(id) && c->socket->bytesAvailable() > 0) OnReadyRead(id);
}

void TcpTransport::OnTimer(net::ConnectionId id) {
    Conn* c = Find(id);
    if (!c) return;
    if (!c->opened) {
        const std::string within = joinTimeoutMs_ % MS_PER_SECOND == 0
                                       ? std::to_string(joinTimeoutMs_ / MS_PER_SECOND) + " s"
                                       : std::to_string(joinTimeoutMs_) + " ms";
        const QString message = QString::fromStdString("Could not connect to " + connectAddress_ +
                                                       ": no answer within " + within);
        Forget(id);
        emit connectFailedBecause(ConnectFailure::NoAnswer, QString::fromStdString(connectAddress_),
                                  joinTimeoutMs_);
        emit connectFailed(message);
        return;
    }
    // A closing connection whose peer did not take what was queued.
    Forget(id);
    CheckDrained();
}

void TcpTransport::OnError(net::ConnectionId id) {
    Conn* c = Find(id);
    if (!c) return;
    if (!c->opened) {
        const QString message = QString::fromStdString("Could not connect to " + connectAddress_ +
                                                       ": " + ConnectFailureReason(*c->socket));
        const ConnectFailure reason = ConnectFailureOf(*c->socket);
        Forget(id);
        emit connectFailedBecause(reason, QString::fromStdString(connectAddress_), 0);
        emit connectFailed(message);
        return;
    }
    // A broken link (reset, keepalive or output timeout) ends like a close;
    // the peer closing in order is reported by `disconnected` as well.
    if (c->socket->state() != QAbstractSocket::ConnectedState) OnGone(id);
}

void TcpTransport::OnGone(net::ConnectionId id) {
    Conn* c = Find(id);
    if (!c) return;
    const bool report = c->opened && !c->closing;
    Forget(id);
    if (report && events_) events_->Closed(id);
    CheckDrained();
}

void TcpTransport::Forget(net::ConnectionId id) {
    const auto it = conns_.find(id);
    if (it == conns_.end()) return;
    Conn c = std::move(it->second);
    conns_.erase(it);
    c.socket->disconnect(this);
    c.socket->abort();
    c.socket->deleteLater();
    if (c.timer) c.timer->deleteLater();
}

void TcpTransport::OnReadyRead(net::ConnectionId id) {
    std::vector<uint8_t> piece(RECEIVE_PIECE_BYTES);
    for (;;) {
        Conn* c = Find(id);
        if (!c || c->socket->bytesAvailable() <= 0) return;
        const qint64 n =
            c->socket->read(reinterpret_cast<char*>(piece.data()), RECEIVE_PIECE_BYTES);
        if (n <= 0) return;
        // Bytes of a connection we closed are read and dropped.
        if (c->closing || !c->opened || !events_) continue;
        events_->Received(id, piece.data(), static_cast<size_t>(n));
    }
}

void TcpTransport::Send(net::ConnectionId id, const uint8_t* data, size_t size) {
    Conn* c = Find(id);
    if (!c || c->closing || size == 0) return;
    c->queue.emplace_back(reinterpret_cast<const char*>(data), size);
    c->queued += size;
    if (c->opened) Pump(id);
}

void TcpTransport::Pump(net::ConnectionId id) {
    Conn* c = Find(id);
    if (!c || c->pumping || !c->opened) return;
    c->pumping = true;
    while (c->queued > 0 && c->socket->bytesToWrite() == 0 &&
           c->socket->state() == QAbstractSocket::ConnectedState) {
        const std::string& block = c->queue.front();
        const size_t n = std::min(protocol::SEND_PIECE_BYTES, block.size() - c->readPos);
        if (c->socket->write(block.data() + c->readPos, static_cast<qint64>(n)) !=
            static_cast<qint64>(n))
            break; // the socket is failing; its error ends the connection
        c->readPos += n;
        c->queued -= n;
        if (c->readPos == block.size()) {
            c->queue.pop_front();
            c->readPos = 0;
        }
        c->socket->flush(); // may report bytesWritten (ignored while pumping) or an error
        c = Find(id);
        if (!c) return;
    }
    c->pumping = false;
    if (c->closing && c->queued == 0 && c->socket->bytesToWrite() == 0) FinishClose(id);
}

void TcpTransport::Close(net::ConnectionId id) {
    Conn* c = Find(id);
    if (!c || c->closing) return;
    c->closing = true;
    if (!c->opened) { // still connecting: nothing to send
        Forget(id);
        CheckDrained();
        return;
    }
    if (!c->timer) {
        c->timer = new QTimer();
        c->timer->setSingleShot(true);
        connect(c->timer, &QTimer::timeout, this, [this, id] { OnTimer(id); });
    }
    c->timer->start(CLOSE_LINGER_MS);
    Pump(id); // shuts the sending direction down at once when nothing is queued
}

void TcpTransport::FinishClose(net::ConnectionId id) {
    Conn* c = Find(id);
    if (!c || c->halfClosed) return;
    c->halfClosed = true;
    // Everything has gone to the kernel: shut our sending direction down
    // (the peer reads it all, then the end of the stream) and drop what
    // the peer still sends until it closes too. Closing the socket with
    // unread bytes would reset the link and lose what the peer has not
    // read yet. A peer that never closes is cut after CLOSE_LINGER_MS.
    const qintptr fd = c->socket->socketDescriptor();
    if (fd < 0 || shutdown(static_cast<int>(fd), SHUT_WR) != 0) {
        OnGone(id);
        return;
    }
    if (c->socket->bytesAvailable() > 0) OnReadyRead(id);
}

size_t TcpTransport::Pending(net::ConnectionId id) const {
    const Conn* c = Find(id);
    if (!c) return 0;
    return c->queued + static_cast<size_t>(std::max<qint64>(0, c->socket->bytesToWrite()));
}

std::string TcpTransport::PeerAddress(net::ConnectionId id) const {
    const Conn* c = Find(id);
    return c ? c->peer : std::string();
}

void TcpTransport::StopAll() {
    stopping_ = true;
    if (server_) {
        server_->close();
        server_->deleteLater();
        server_ = nullptr;
    }
    std::vector<net::ConnectionId> ids;
    for (const auto& [id, c] : conns_)
        ids.push_back(id);
    for (net::ConnectionId id : ids)
        Close(id);
    CheckDrained();
}

void TcpTransport::CheckDrained() {
    if (stopping_ && conns_.empty()) {
        stopping_ = false;
        emit drained();
    }
}

} // namespace vell
