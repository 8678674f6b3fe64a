// A small HTTP/1.1 server for GET requests on QTcpServer, built to stay up
// under hostile clients: bounded request heads, a deadline for each head
// (slow senders), idle and write timeouts, caps on connections in all and
// per address, and no reading ahead while replies pile up. Requests are
// handed to one handler, which may answer at once or later.
#pragma once

#include "lobby/HttpParser.h"

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QTimer>

#include <functional>

class QTcpServer;

namespace vell::lobby {

class HttpConnection;

struct HttpResponse {
    int status = 200;
    QByteArray contentType = "text/plain";
    QByteArray body;
    // Further header lines, e.g. {"Allow", "GET"}.
    QList<QPair<QByteArray, QByteArray>> headers;
    // Added to the request's log line (e.g. the client address a proxy named).
    QByteArray logNote;
};

// Answers one request; calling it a second time, or after the connection has
// gone, does nothing.
class HttpReply {
  public:
    HttpReply() = default;
    HttpReply(HttpConnection* connection, quint64 serial);
    void operator()(const HttpResponse& response) const;

  private:
    QPointer<HttpConnection> connection_;
    quint64 serial_ = 0;
};

// What the log hears of each answered request.
struct HttpLogEntry {
    QHostAddress peer;
    QByteArray method;
    QByteArray target;
    int status = 0;
    qint64 bytes = 0;
    qint64 elapsedMs = 0;
    QByteArray note;
};

class HttpServer : public QObject {
    Q_OBJECT
  public:
    using Handler = std::function<void(const HttpRequest&, const QHostAddress& peer, HttpReply)>;
    using Logger = std::function<void(const HttpLogEntry&)>;
    using Exempt = std::function<bool(const QHostAddress&)>;

    explicit HttpServer(Handler handler, QObject* parent = nullptr);
    ~HttpServer() override;

    // Starts listening; false (with ErrorString) when the address cannot be had.
    bool Listen(const QHostAddress& address, quint16 port);
    quint16 Port() const;
    QString ErrorString() const;
    // Stops accepting and closes every connection.
    void Close();

    void SetLogger(Logger logger) { logger_ = std::move(logger); }
    // Addresses not held to the per-address connection cap (trusted proxies).
    void SetExempt(Exempt exempt) { exempt_ = std::move(exempt); }

    int ConnectionCount() const { return static_cast<int>(connections_.size()); }

  private:
    friend class HttpConnection;
    void OnNewConnection();
    void Forget(HttpConnection* connection);

    Handler handler_;
    Logger logger_;
    Exempt exempt_;
    QTcpServer* server_ = nullptr;
    QList<HttpConnection*> connections_;
    QHash<QHostAddress, int> perAddress_;
    QTimer releaseTimer_; // hands freed memory back after connections close
};

// The normal form of a peer address: an IPv4 address mapped into IPv6
// (a dual-stack socket) becomes plain IPv4; any scope id is dropped.
QHostAddress NormalPeerAddress(const QHostAddress& address);

} // namespace vell::lobby
