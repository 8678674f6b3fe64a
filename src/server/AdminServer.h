// The server end of the admin channel: a local socket that only this user
// can open (file mode 0600, and the peer's user checked on every
// connection: this user, or root), one request a connection, answered by the handler. The line
// protocol is AdminProtocol.h.
#pragma once

#include <QObject>

#include <functional>
#include <map>
#include <string>
#include <vector>

class QLocalServer;
class QLocalSocket;
class QTimer;

namespace vell {

// Admin connections served at once; more are closed at once (an operator
// types one command at a time).
constexpr int MAX_ADMIN_CLIENTS = 8;

struct AdminReply {
    std::vector<std::string> lines; // data lines, without line feeds
    bool ok = true;
    std::string error; // the reason when !ok
};

class AdminServer : public QObject {
    Q_OBJECT
  public:
    using Handler = std::function<AdminReply(const std::vector<std::string>& words)>;

    explicit AdminServer(Handler handler, QObject* parent = nullptr);
    // Closes the socket and removes its file.
    ~AdminServer() override;

    // Listens at path. A socket file left behind by a server that is gone
    // is replaced; one that a running server answers on is not. False, with
    // the reason in *error, when the socket cannot be had.
    bool Listen(const std::string& path, std::string* error);
    void Close();
    const std::string& Path() const { return path_; }

  signals:
    // A reply has been written in full (the server may stop after `stop`).
    void replied();

  private:
    struct Client {
        QLocalSocket* socket = nullptr;
        QTimer* timer = nullptr;
        std::string buffer;
        bool done = false;
        int replyFd = -1; // our own descriptor of the connection, for a late reply
    };
    void OnNewConnection();
    void OnReadyRead(int id);
    // The client shut its side: a last request without a line feed is served.
    void OnEndOfInput(int id);
    void Serve(int id, std::string line);
    void Answer(int id, const AdminReply& reply);
    void Drop(int id);

    Handler handler_;
    QLocalServer* server_ = nullptr;
    std::string path_;
    std::map<int, Client> clients_;
    int nextId_ = 1;
};

// Sends one request line and collects the reply (for `vell-tool admin`),
// blocking, without an event loop. False, with the reason in *error, when
// the server cannot be reached or does not answer in time; otherwise the
// reply's lines, the last being "ok" or "error: ...".
bool AdminRequest(const std::string& path, const std::string& line,
                  std::vector<std::string>& replyLines, std::string* error);

} // namespace vell
