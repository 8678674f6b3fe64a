// The admin channel's local socket, both ends; see AdminServer.h.
#include "server/AdminServer.h"

#include "server/AdminProtocol.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace vell {

namespace {

// How long Listen waits to learn whether a server answers on an old socket file.
constexpr int PROBE_TIMEOUT_MS = 500;
// The socket file's mode: this user may connect, nobody else.
constexpr mode_t ADMIN_SOCKET_MODE = S_IRUSR | S_IWUSR;

// True when the peer of a local socket runs as this process's user, or as
// root (who may act for any user anyway: the operator of a system service).
bool PeerIsThisUser(QLocalSocket* socket) {
    // The descriptor is -1 once the socket is closed. That case, like a failed query below, counts
    // as a stranger, so a peer that cannot be identified is turned away.
    const qintptr fd = socket->socketDescriptor();
    if (fd < 0) return false;
    struct ucred cred {};
    socklen_t size = sizeof cred;
    // SO_PEERCRED is filled in by the kernel, so the answer does not depend on anything the client
    // sends.
    if (getsockopt(static_cast<int>(fd), SOL_SOCKET, SO_PEERCRED, &cred, &size) != 0) return false;
    return cred.uid == getuid() || cred.uid == 0;
}

} // namespace

AdminServer::AdminServer(Handler handler, QObject* parent)
    : QObject(parent), handler_(std::move(handler)) {}

AdminServer::~AdminServer() {
    Close();
}

bool AdminServer::Listen(const std::string& path, std::string* error) {
    // Listening again first drops the clients and the socket of the previous call, so one object
    // holds at most one server.
    if (server_) Close();
    const QString qpath = QString::fromStdString(path);
    if (QFile::exists(qpath)) {
        QLocalSocket probe;
        probe.connectToServer(qpath);
        if (probe.waitForConnected(PROBE_TIMEOUT_MS)) {
            if (error) *error = "another server answers on the admin socket " + path;
            return false;
        }
        // lstat does not follow a symbolic link: a link at the path is reported as no socket and
        // is left alone, whatever it points to.
        struct stat st {};
        if (lstat(path.c_str(), &st) == 0 && !S_ISSOCK(st.st_mode)) {
            if (error) *error = path + " exists and is not a socket";
            return false;
        }
        // Nobody answered and the path is a socket, so it is a leftover. It has to go, because
        // binding to an existing path fails.
        QLocalServer::removeServer(qpath);
    }
    auto* server = new QLocalServer(this);
    server->setSocketOptions(QLocalServer::UserAccessOption);
    server->setMaxPendingConnections(MAX_ADMIN_CLIENTS);
    if (!server->listen(qpath)) {
        if (error) *error = "cannot listen on " + path + ": " + server->errorString().toStdString();
        delete server;
        return false;
    }
    // The mode is set before newConnection is connected, and a failure here takes the listening
    // socket down again.
    if (chmod(path.c_str(), ADMIN_SOCKET_MODE) != 0) {
        if (error) *error = "cannot restrict " + path + " to this user";
        server->close();
        delete server;
        QLocalServer::removeServer(qpath);
        return false;
    }
    // The members are set only after every step has succeeded; until then the server is a local
    // that each failing path deletes itself.
    server_ = server;
    path_ = path;
    connect(server_, &QLocalServer::newConnection, this, &AdminServer::OnNewConnection);
    return true;
}

void AdminServer::Close() {
    for (auto& [id, c] : clients_) {
        // The signals are cut before abort, which can emit disconnected. Drop would otherwise
        // erase from clients_ while this loop walks it.
        c.socket->disconnect(this);
        c.socket->abort();
        c.socket->deleteLater();
        c.timer->deleteLater();
        if (c.replyFd >= 0) ::close(c.replyFd);
    }
    clients_.clear();
    if (server_) {
        server_->close(); // removes the socket file
        delete server_;
        server_ = nullptr;
    }
}

void AdminServer::OnNewConnection() {
    // One newConnection signal may stand for several waiting clients, so the queue is emptied
    // here.
    while (server_ && server_->hasPendingConnections()) {
        QLocalSocket* socket = server_->nextPendingConnection();
        if (!socket) break;
        // Qt makes the socket a child of the server. Without a parent it is released by Drop or
        // Close alone, and deleting server_ cannot delete it a second time.
        socket->setParent(nullptr);
        // A client over the limit or of another user is cut without a reply and gets no entry in
        // clients_.
        if (static_cast<int>(clients_.size()) >= MAX_ADMIN_CLIENTS || !PeerIsThisUser(socket)) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        // The callbacks below capture the number, not a reference. A late signal for a dropped
        // client then finds no entry and does nothing.
        const int id = nextId_++;
        Client& c = clients_[id];
        c.socket = socket;
        c.timer = new QTimer();
        c.timer->setSingleShot(true);
        connect(c.timer, &QTimer::timeout, this, [this, id] { Drop(id); });
        // Data that arrives does not restart the timer: it limits the whole connection, so a
        // client sending byte by byte is dropped too.
        c.timer->start(ADMIN_REQUEST_TIMEOUT_MS);
        connect(socket, &QLocalSocket::readyRead, this, [this, id] { OnReadyRead(id); });
        // A second descriptor of the connection: Qt closes its own as soon
        // as the client shuts its sending side, and a request ended that way
        // is still answered.
        c.replyFd = ::dup(static_cast<int>(socket->socketDescriptor()));
        connect(socket, &QLocalSocket::readChannelFinished, this, [this, id] { OnEndOfInput(id); });
        // The order matters: a last line without a line feed is served first, then the entry goes.
        connect(socket, &QLocalSocket::disconnected, this, [this, id] {
            OnEndOfInput(id);
            Drop(id);
        });
        // Bytes that came before readyRead was connected raise no further signal, so they are read
        // by hand. The call may remove the client; c is not to be used after it.
        if (socket->bytesAvailable() > 0) OnReadyRead(id);
    }
}

void AdminServer::OnReadyRead(int id) {
    auto it = clients_.find(id);
    if (it == clients_.end() || it->second.done) return;
    Client& c = it->second;
    // One byte over the limit, so that a single read can hold the longest allowed line together
    // with its line feed.
    char chunk[ADMIN_LINE_LIMIT + 1];
    while (c.socket->bytesAvailable() > 0) {
        const qint64 n = c.socket->read(chunk, sizeof chunk);
        if (n <= 0) break;
        c.buffer.append(chunk, static_cast<size_t>(n));
        const size_t end = c.buffer.find('\n');
        if (end != std::string::npos) {
            // A line feed at index ADMIN_LINE_LIMIT ends a line of exactly the allowed length. One
            // further on falls through to the error reply below.
            if (end > static_cast<size_t>(ADMIN_LINE_LIMIT)) break;
            // Only the bytes before the first line feed are served; whatever follows them is
            // dropped, since a connection carries one request.
            Serve(id, c.buffer.substr(0, end));
            return;
        }
        if (c.buffer.size() > static_cast<size_t>(ADMIN_LINE_LIMIT)) break;
    }
    if (c.buffer.size() > static_cast<size_t>(ADMIN_LINE_LIMIT)) {
        AdminReply reply;
        reply.ok = false;
        reply.error = "request longer than " + std::to_string(ADMIN_LINE_LIMIT) + " bytes";
        Answer(id, reply);
    }
}

void AdminServer::OnEndOfInput(int id) {
    OnReadyRead(id); // what is still buffered
    auto it = clients_.find(id);
    if (it == clients_.end() || it->second.done) return;
    // The client has sent all it will: its last line needs no line feed.
    if (it->second.buffer.empty()) {
        Drop(id);
        return;
    }
    Serve(id, it->second.buffer);
}

void AdminServer::Serve(int id, std::string line) {
    // A client that ends its lines with CR LF is understood as well.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::vector<std::string> words;
    std::string why;
    AdminReply reply;
    if (!SplitAdminLine(line, words, &why)) {
        reply.ok = false;
        reply.error = why;
    } else if (words.empty()) {
        reply.ok = false;
        reply.error = "empty request";
    } else {
        for (std::string& w : words)
            w = CleanAdminWord(w);
        // The handler runs to its end here, on cleaned words and with at least one of them, so it
        // may use words[0] unchecked.
        reply = handler_(words);
    }
    Answer(id, reply);
}

void AdminServer::Answer(int id, const AdminReply& reply) {
    auto it = clients_.find(id);
    if (it == clients_.end()) return;
    Client& c = it->second;
    // Set before anything is written: disconnectFromServer can emit disconnected at once, which
    // runs OnEndOfInput and Drop. The flag keeps the request from being served twice, and c may be
    // gone afterwards.
    c.done = true;
    std::string text;
    for (const std::string& line : reply.lines)
        text += line + "\n";
    text += reply.ok ? std::string(ADMIN_OK) : std::string(ADMIN_ERROR_PREFIX) + reply.error;
    text += "\n";
    if (c.socket->state() == QLocalSocket::ConnectedState) {
        c.socket->write(text.data(), static_cast<qint64>(text.size()));
        c.socket->flush();
        // The reply is small; what the kernel has not taken yet goes before the close.
        c.socket->disconnectFromServer();
    } else if (c.replyFd >= 0) {
        // The client has shut its side and Qt has let go of the socket; the
        // reply fits the socket's buffer many times over.
        (void)::send(c.replyFd, text.data(), text.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    }
    emit replied();
}

void AdminServer::Drop(int id) {
    auto it = clients_.find(id);
    if (it == clients_.end()) return;
    // The entry is copied and erased before the socket is touched, so signals raised while closing
    // find no client and cannot drop it twice.
    Client c = it->second;
    clients_.erase(it);
    c.socket->disconnect(this);
    if (c.socket->state() == QLocalSocket::ConnectedState && c.done)
        c.socket->disconnectFromServer();
    else
        c.socket->abort();
    c.socket->deleteLater();
    c.timer->deleteLater();
    // Qt knows nothing of the duplicated descriptor; without this each connection would leak one.
    if (c.replyFd >= 0) ::close(c.replyFd);
}

bool AdminRequest(const std::string& path, const std::string& line,
                  std::vector<std::string>& replyLines, std::string* error) {
    // Cleared before the first early return, so a failed call leaves no lines of an earlier reply.
    replyLines.clear();
    QLocalSocket socket;
    socket.connectToServer(QString::fromStdString(path));
    if (!socket.waitForConnected(ADMIN_REPLY_TIMEOUT_MS)) {
        if (error)
            *error =
                "cannot reach the server at " + path + ": " + socket.errorString().toStdString();
        return false;
    }
    const std::string request = line + "\n";
    socket.write(request.data(), static_cast<qint64>(request.size()));
    if (!socket.waitForBytesWritten(ADMIN_REPLY_TIMEOUT_MS)) {
        if (error) *error = "the server at " + path + " did not take the request";
        return false;
    }
    // One deadline covers the whole reply. Each wait gets only the time left, so a slow trickle of
    // data cannot prolong it.
    QDeadlineTimer deadline(ADMIN_REPLY_TIMEOUT_MS);
    std::string text;
    // The server closes the connection after its reply.
    while (socket.state() == QLocalSocket::ConnectedState && !deadline.hasExpired() &&
           text.size() <= static_cast<size_t>(ADMIN_REPLY_LIMIT)) {
        if (socket.bytesAvailable() == 0 &&
            !socket.waitForReadyRead(static_cast<int>(deadline.remainingTime())))
            break;
        text += socket.readAll().toStdString();
    }
    // Bytes that came together with the close are still readable after the state has changed and
    // the loop has ended.
    text += socket.readAll().toStdString();
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find('\n', start);
        // A piece without a line feed is cut off and not reported: "day 3\nok" yields only "day
        // 3", which then counts as incomplete.
        if (end == std::string::npos) break;
        replyLines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    // An error line also completes a reply, so the call returns true for a refused command; the
    // caller has to look at the last line.
    const bool complete =
        !replyLines.empty() &&
        (replyLines.back() == ADMIN_OK || replyLines.back().rfind(ADMIN_ERROR_PREFIX, 0) == 0);
    if (!complete) {
        if (error) *error = "no complete reply from the server at " + path;
        return false;
    }
    return true;
}

} // namespace vell
