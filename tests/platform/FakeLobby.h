// A scripted lobby for the client's tests: an HTTP/1.1 server on loopback
// (127.0.0.1, a free port) that records every request and answers each with
// the next canned answer: a body with a status, after a delay, or not at
// all until released. One request a connection; the connection is closed
// after the answer.
#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <deque>
#include <string>
#include <vector>

namespace vell::test {

// How long a test waits for the fake lobby to see something at most.
constexpr int FAKE_LOBBY_WAIT_MS = 5000;
// The end of an HTTP request's head.
inline constexpr const char* HEAD_END = "\r\n\r\n";

struct CannedAnswer {
    std::string body;
    int status = 200;
    int delayMs = 0;
    bool held = false; // no answer until Release()
};

struct SeenRequest {
    std::string target; // the request line's target ("/cgi-bin/VellLobby.cgi?action=list")
    std::string head;   // the whole head, request line and header lines
    std::string Header(const std::string& name) const {
        const std::string key = "\r\n" + name + ": ";
        const size_t at = head.find(key);
        if (at == std::string::npos) return {};
        const size_t from = at + key.size();
        return head.substr(from, head.find("\r\n", from) - from);
    }
    std::string Query() const {
        const size_t q = target.find('?');
        return q == std::string::npos ? std::string() : target.substr(q + 1);
    }
};

class FakeLobby {
  public:
    FakeLobby() {
        server_.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] {
            while (QTcpSocket* s = server_.nextPendingConnection())
                Accept(s);
        });
    }
    ~FakeLobby() {
        for (const QPointer<QTcpSocket>& s : held_)
            if (s) s->abort();
    }

    bool Listening() const { return server_.isListening(); }
    quint16 Port() const { return server_.serverPort(); }
    std::string Address() const {
        return "http://127.0.0.1:" + std::to_string(Port()) + "/cgi-bin/VellLobby.cgi";
    }

    // Answers in order; once they run out, an empty 200 answer.
    void Then(CannedAnswer answer) { answers_.push_back(std::move(answer)); }
    void Then(const std::string& body) { Then(CannedAnswer{body}); }

    const std::vector<SeenRequest>& Requests() const { return requests_; }

    // Serves the event loop until `count` requests have arrived.
    bool WaitForRequests(size_t count) {
        QElapsedTimer t;
        t.start();
        while (requests_.size() < count && t.elapsed() < FAKE_LOBBY_WAIT_MS)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return requests_.size() >= count;
    }

    // Answers the held requests with an empty 200 answer.
    void Release() {
        for (const QPointer<QTcpSocket>& s : held_)
            if (s) Send(s, CannedAnswer{});
        held_.clear();
    }

  private:
    void Accept(QTcpSocket* socket) {
        socket->setParent(&server_);
        auto* head = new QByteArray;
        QObject::connect(socket, &QObject::destroyed, [head] { delete head; });
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, head] {
            if (head->contains(HEAD_END)) return; // one request a connection
            head->append(socket->readAll());
            const qsizetype end = head->indexOf(HEAD_END);
            if (end < 0) return;
            SeenRequest seen;
            seen.head = head->left(end).toStdString();
            const size_t space = seen.head.find(' ');
            const size_t space2 = seen.head.find(' ', space + 1);
            seen.target = seen.head.substr(space + 1, space2 - space - 1);
            requests_.push_back(seen);
            CannedAnswer answer;
            if (!answers_.empty()) {
                answer = answers_.front();
                answers_.pop_front();
            }
            if (answer.held) {
                held_.push_back(socket);
            } else if (answer.delayMs > 0) {
                const QPointer<QTcpSocket> s(socket);
                QTimer::singleShot(answer.delayMs, socket, [s, answer] {
                    if (s) Send(s, answer);
                });
            } else {
                Send(socket, answer);
            }
        });
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }

    static void Send(QTcpSocket* socket, const CannedAnswer& answer) {
        const std::string head = "HTTP/1.1 " + std::to_string(answer.status) +
                                 (answer.status == 200 ? " OK" : " Failed") +
                                 "\r\nContent-Type: text/plain\r\nContent-Length: " +
                                 std::to_string(answer.body.size()) +
                                 "\r\nConnection: close\r\n\r\n";
        socket->write(QByteArray::fromStdString(head + answer.body));
        socket->disconnectFromHost();
    }

    QTcpServer server_;
    std::deque<CannedAnswer> answers_;
    std::vector<SeenRequest> requests_;
    std::vector<QPointer<QTcpSocket>> held_;
};

} // namespace vell::test
