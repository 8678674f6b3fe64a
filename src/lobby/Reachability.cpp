// Whether a host's game port answers: see Reachability.h.
#include "lobby/Reachability.h"

#include "lobby/LobbyLimits.h"

#include <QTcpSocket>
#include <QTimer>

#include <memory>

namespace vell::lobby {

// Starts a TCP connect and lets the first of three events decide the answer: the connection, a
// socket error or the timer. All three go through one closure, which gives back the slot taken in
// pending_, takes the socket down and only then calls done, so done already sees the lower count.
bool ReachabilityChecker::Check(const QHostAddress& address, quint16 port, Done done) {
    if (pending_ >= REACHABILITY_MAX_PENDING) return false;
    ++pending_;
    auto* socket = new QTcpSocket(this);
    auto* timer = new QTimer(socket);
    // Shared, because each lambda below holds its own copy of finish and all must see the same
    // flag.
    auto finished = std::make_shared<bool>(false);
    auto finish = [this, socket, finished, done](bool reached, const QString& why) {
        if (*finished) return;
        *finished = true;
        --pending_;
        // Disconnected first, so that abort() sends no further signal here. deleteLater, because
        // this runs inside a signal of the socket or of the timer it owns.
        socket->disconnect();
        socket->abort();
        socket->deleteLater();
        done(reached, why);
    };
    connect(socket, &QTcpSocket::connected, this, [finish] { finish(true, QString()); });
    connect(
        socket, &QTcpSocket::errorOccurred, this,
        [finish, socket](QAbstractSocket::SocketError) { finish(false, socket->errorString()); });
    timer->setSingleShot(true);
    connect(timer, &QTimer::timeout, this,
            [finish] { finish(false, QStringLiteral("no answer in time")); });
    timer->start(REACHABILITY_TIMEOUT_MS);
    socket->connectToHost(address, port);
    return true;
}

} // namespace vell::lobby
