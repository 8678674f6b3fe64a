// The single running copy over QLocalServer / QLocalSocket.
#include "platform/SingleInstance.h"

#include <QLocalServer>
#include <QLocalSocket>

#include <utility>

#include <unistd.h>

namespace vell {

namespace {
// What a second start sends to the first.
constexpr char RAISE_MESSAGE[] = "raise\n";
} // namespace

SingleInstance::SingleInstance(QString key, QObject* parent)
    : QObject(parent), key_(std::move(key)) {}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::DefaultKey() {
    return QStringLiteral("vell-%1").arg(static_cast<qulonglong>(getuid()));
}

bool SingleInstance::AnotherCopyRuns() {
    QLocalSocket socket;
    socket.connectToServer(key_);
    if (!socket.waitForConnected(SINGLE_INSTANCE_TIMEOUT_MS)) return false;
    socket.write(RAISE_MESSAGE);
    socket.waitForBytesWritten(SINGLE_INSTANCE_TIMEOUT_MS);
    socket.disconnectFromServer();
    return true;
}

bool SingleInstance::Listen() {
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server_->listen(key_)) {
        // A copy that crashed leaves its socket file behind; nobody answered on it.
        QLocalServer::removeServer(key_);
        if (!server_->listen(key_)) return false;
    }
    connect(server_, &QLocalServer::newConnection, this, &SingleInstance::OnConnection);
    return true;
}

void SingleInstance::OnConnection() {
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (socket->readAll().contains("raise")) emit raiseRequested();
        });
    }
}

} // namespace vell
