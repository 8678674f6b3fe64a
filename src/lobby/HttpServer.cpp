// The HTTP/1.1 GET server on QTcpServer: see HttpServer.h.
#include "lobby/HttpServer.h"

#include "lobby/LobbyLimits.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QLocale>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <sys/socket.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace vell::lobby {

namespace {

// After an error reply the connection's write side is shut and what the
// client still sends is read and thrown away for a moment, so that the
// client reads the reply instead of a reset (a lingering close).
constexpr int LINGER_MS = 2000;
constexpr qint64 LINGER_MAX_BYTES = 1 << 20;

// The Date header, made once a second.
QByteArray HttpDate() {
    static qint64 madeFor = -1;
    static QByteArray text;
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    if (now != madeFor) {
        madeFor = now;
        text = QLocale::c()
                   .toString(QDateTime::fromSecsSinceEpoch(now, Qt::UTC),
                             QStringLiteral("ddd, dd MMM yyyy hh:mm:ss 'GMT'"))
                   .toLatin1();
    }
    return text;
}

} // namespace

QHostAddress NormalPeerAddress(const QHostAddress& address) {
    bool mapped = false;
    const quint32 v4 = address.toIPv4Address(&mapped);
    if (mapped) return QHostAddress(v4);
    QHostAddress plain = address;
    plain.setScopeId(QString());
    return plain;
}

// One client connection: reads request heads one at a time, hands each to
// the server's handler and writes the answers in order.
class HttpConnection : public QObject {
  public:
    HttpConnection(HttpServer* server, QTcpSocket* socket, const QHostAddress& peer);
    ~HttpConnection() override;

    void Answer(quint64 serial, const HttpResponse& response);
    const QHostAddress& Peer() const { return peer_; }
    void Abort() { socket_->abort(); }

  private:
    enum class State { Reading, Waiting, Closing, Lingering };

    void OnReadyRead();
    void OnBytesWritten();
    void OnTimeout();
    void Process();
    void Send(const HttpResponse& response, bool keepAlive);
    void Log(int status, qint64 bytes, const QByteArray& note);
    void ArmTimer();

    HttpServer* server_;
    QTcpSocket* socket_;
    QHostAddress peer_;
    QByteArray buffer_;
    State state_ = State::Reading;
    bool processing_ = false;
    quint64 serial_ = 0;
    HttpRequest current_;
    QElapsedTimer requestClock_; // from a request's first byte
    bool requestStarted_ = false;
    qint64 lingered_ = 0;
    QTimer timer_;
};

HttpConnection::HttpConnection(HttpServer* server, QTcpSocket* socket, const QHostAddress& peer)
    : QObject(server), server_(server), socket_(socket), peer_(peer) {
    socket_->setParent(this);
    socket_->setReadBufferSize(HTTP_READ_BUFFER);
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, &HttpConnection::OnTimeout);
    connect(socket_, &QTcpSocket::readyRead, this, &HttpConnection::OnReadyRead);
    connect(socket_, &QTcpSocket::bytesWritten, this, &HttpConnection::OnBytesWritten);
    connect(socket_, &QTcpSocket::disconnected, this, [this] {
        timer_.stop();
        server_->Forget(this);
        deleteLater();
    });
    ArmTimer();
}

HttpConnection::~HttpConnection() = default;

void HttpConnection::ArmTimer() {
    if (state_ == State::Lingering) return; // its own deadline runs
    if (socket_->bytesToWrite() > 0) {
        timer_.start(HTTP_WRITE_TIMEOUT_MS);
    } else if (state_ == State::Waiting || state_ == State::Closing) {
        timer_.stop(); // the handler's own deadlines apply
    } else if (requestStarted_) {
        timer_.start(std::max<qint64>(0, HTTP_REQUEST_TIMEOUT_MS - requestClock_.elapsed()));
    } else {
        timer_.start(HTTP_IDLE_TIMEOUT_MS);
    }
}

void HttpConnection::OnTimeout() {
    if (state_ == State::Lingering || socket_->bytesToWrite() > 0 || !requestStarted_) {
        socket_->abort();
        return;
    }
    HttpResponse r;
    r.status = 408;
    r.body = "Request not complete in time\n";
    Log(408, r.body.size(), QByteArray());
    Send(r, false);
}

void HttpConnection::OnReadyRead() {
    if (state_ == State::Lingering) {
        lingered_ += socket_->readAll().size();
        if (lingered_ > LINGER_MAX_BYTES) socket_->abort();
        return;
    }
    Process();
}

void HttpConnection::OnBytesWritten() {
    if (socket_->bytesToWrite() == 0 && state_ == State::Closing) {
        // Shut the write side and keep reading for a moment.
        state_ = State::Lingering;
        ::shutdown(static_cast<int>(socket_->socketDescriptor()), SHUT_WR);
        timer_.start(LINGER_MS);
        OnReadyRead();
        return;
    }
    Process();
}

void HttpConnection::Process() {
    if (processing_) return;
    processing_ = true;
    while (state_ == State::Reading && socket_->bytesToWrite() <= HTTP_MAX_PENDING_OUTPUT) {
        // What waits in the socket, as far as one request head may need.
        const qint64 room = HTTP_READ_BUFFER - buffer_.size();
        if (room > 0 && socket_->bytesAvailable() > 0) buffer_.append(socket_->read(room));
        if (buffer_.isEmpty()) {
            requestStarted_ = false;
            break;
        }
        if (!requestStarted_) {
            requestStarted_ = true;
            requestClock_.start();
            current_ = HttpRequest();
        }
        HttpParseResult parsed = ParseHttpRequest(buffer_);
        if (parsed.status == HttpParseStatus::Incomplete) {
            // The limits fit the buffer together, so a full buffer is always
            // decided by the parser; should it not be, the head is too large
            // rather than a wait for bytes that can never be read.
            if (buffer_.size() < HTTP_READ_BUFFER) break;
            parsed.status = HttpParseStatus::Error;
            parsed.errorStatus = 431;
            parsed.errorText = "Request head too large";
        }
        current_ = std::move(parsed.request);
        if (parsed.status == HttpParseStatus::Error) {
            HttpResponse r;
            r.status = parsed.errorStatus;
            r.body = parsed.errorText + "\n";
            if (r.status == 405) r.headers.emplaceBack("Allow", "GET");
            Log(r.status, r.body.size(), QByteArray());
            Send(r, false);
            break;
        }
        buffer_.remove(0, parsed.consumed);
        if (buffer_.isEmpty()) buffer_ = QByteArray(); // an idle connection holds no buffer
        state_ = State::Waiting;
        timer_.stop();
        const quint64 serial = ++serial_;
        server_->handler_(current_, peer_, HttpReply(this, serial));
        // An answer given at once has set the state back to Reading.
    }
    processing_ = false;
    ArmTimer();
}

void HttpConnection::Answer(quint64 serial, const HttpResponse& response) {
    if (state_ != State::Waiting || serial != serial_) return;
    Log(response.status, response.body.size(), response.logNote);
    const bool keepAlive = current_.keepAlive && response.status < 500;
    Send(response, keepAlive);
    if (keepAlive) {
        state_ = State::Reading;
        requestStarted_ = false;
        Process(); // the next request may already wait, in the buffer or the socket
    }
}

void HttpConnection::Send(const HttpResponse& response, bool keepAlive) {
    QByteArray out;
    out.reserve(response.body.size() + 256);
    out += "HTTP/1.1 ";
    out += QByteArray::number(response.status);
    out += ' ';
    out += HttpReasonPhrase(response.status);
    out += "\r\nDate: ";
    out += HttpDate();
    out += "\r\nContent-Type: ";
    out += response.contentType;
    out += "\r\nContent-Length: ";
    out += QByteArray::number(response.body.size());
    out += "\r\nCache-Control: no-store\r\nX-Content-Type-Options: nosniff\r\n";
    for (const auto& h : response.headers) {
        out += h.first;
        out += ": ";
        out += h.second;
        out += "\r\n";
    }
    out += keepAlive ? "Connection: keep-alive\r\n\r\n" : "Connection: close\r\n\r\n";
    out += response.body;
    socket_->write(out);
    if (!keepAlive) {
        state_ = State::Closing;
        buffer_ = QByteArray();
    }
    ArmTimer();
}

void HttpConnection::Log(int status, qint64 bytes, const QByteArray& note) {
    if (!server_->logger_) return;
    HttpLogEntry e;
    e.peer = peer_;
    e.method = current_.method;
    e.target = current_.target;
    e.status = status;
    e.bytes = bytes;
    e.elapsedMs = requestStarted_ ? requestClock_.elapsed() : 0;
    e.note = note;
    server_->logger_(e);
}

HttpReply::HttpReply(HttpConnection* connection, quint64 serial)
    : connection_(connection), serial_(serial) {}

void HttpReply::operator()(const HttpResponse& response) const {
    if (connection_) connection_->Answer(serial_, response);
}

HttpServer::HttpServer(Handler handler, QObject* parent)
    : QObject(parent), handler_(std::move(handler)), server_(new QTcpServer(this)) {
    server_->setMaxPendingConnections(HTTP_MAX_CONNECTIONS);
    connect(server_, &QTcpServer::newConnection, this, &HttpServer::OnNewConnection);
    releaseTimer_.setSingleShot(true);
    connect(&releaseTimer_, &QTimer::timeout, this, [] {
#if defined(__GLIBC__)
        // What closed connections held goes back to the system, so that a
        // flood leaves no lasting footprint.
        malloc_trim(0);
#endif
    });
}

HttpServer::~HttpServer() {
    Close();
}

bool HttpServer::Listen(const QHostAddress& address, quint16 port) {
    return server_->listen(address, port);
}

quint16 HttpServer::Port() const {
    return server_->serverPort();
}

QString HttpServer::ErrorString() const {
    return server_->errorString();
}

void HttpServer::Close() {
    server_->close();
    const QList<HttpConnection*> open = connections_;
    connections_.clear();
    perAddress_.clear();
    for (HttpConnection* c : open) {
        c->disconnect(this);
        c->Abort();
        delete c;
    }
}

void HttpServer::OnNewConnection() {
    while (QTcpSocket* socket = server_->nextPendingConnection()) {
        const QHostAddress peer = NormalPeerAddress(socket->peerAddress());
        const bool exempt = exempt_ && exempt_(peer);
        if (connections_.size() >= HTTP_MAX_CONNECTIONS ||
            (!exempt && perAddress_.value(peer) >= HTTP_MAX_CONNECTIONS_PER_ADDRESS)) {
            socket->abort();
            socket->deleteLater();
            if (logger_) {
                HttpLogEntry e;
                e.peer = peer;
                e.note = "connection refused: too many open";
                logger_(e);
            }
            continue;
        }
        socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        auto* connection = new HttpConnection(this, socket, peer);
        connections_.append(connection);
        ++perAddress_[peer];
    }
}

void HttpServer::Forget(HttpConnection* connection) {
    if (!connections_.removeOne(connection)) return;
    auto it = perAddress_.find(connection->Peer());
    if (it != perAddress_.end() && --it.value() <= 0) perAddress_.erase(it);
    if (!releaseTimer_.isActive()) releaseTimer_.start(HTTP_RELEASE_MEMORY_DELAY_MS);
}

} // namespace vell::lobby
