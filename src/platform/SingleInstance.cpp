// The single running copy over QLocalServer / QLocalSocket.
#include "platform/SingleInstance.h"

#include <QLocalServer>
#include <QLocalSocket>

#include <utility>

#include <unistd.h>

namespace vell {

namespace {
// What a second start sends to the first, one line.
constexpr char RAISE_MESSAGE[] = "raise\n";
constexpr char PERMANENT_MESSAGE[] = "permanent-server\n";
// A request is one short line; a peer sending more is not a copy of ours.
constexpr qint64 REQUEST_LIMIT_BYTES = 64;
// A display name is kept to this many characters in the key.
constexpr int DISPLAY_KEY_CHARS = 64;
} // namespace

SingleInstance::SingleInstance(QString key, QObject* parent)
    : QObject(parent), key_(std::move(key)) {}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::KeyFor(qulonglong userId, const QString& display) {
    QString plain;
    for (const QChar c : display.left(DISPLAY_KEY_CHARS))
        plain += (c.isLetterOrNumber() && c.unicode() < 128) || c == QLatin1Char('.') ||
                         c == QLatin1Char('_') || c == QLatin1Char('-')
                     ? c
                     : QLatin1Char('_');
    return QStringLiteral("vell-%1-%2").arg(userId).arg(plain);
}

QString SingleInstance::DefaultKey() {
    QString display = qEnvironmentVariable("WAYLAND_DISPLAY");
    if (display.isEmpty()) display = qEnvironmentVariable("DISPLAY");
    return KeyFor(static_cast<qulonglong>(getuid()), display);
}

bool SingleInstance::AnotherCopyRuns(Request request) {
    QLocalSocket socket;
    socket.connectToServer(key_);
    if (!socket.waitForConnected(SINGLE_INSTANCE_TIMEOUT_MS)) return false;
    socket.write(request == Request::PermanentServer ? PERMANENT_MESSAGE : RAISE_MESSAGE);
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
            // One line a request; a peer that sends a long line without
            // its end is not a copy of ours.
            while (socket->canReadLine()) {
                const QByteArray line = socket->readLine(REQUEST_LIMIT_BYTES);
                if (line == PERMANENT_MESSAGE)
                    emit permanentServerRequested();
                else if (line == RAISE_MESSAGE)
                    emit raiseRequested();
            }
            if (socket->bytesAvailable() > REQUEST_LIMIT_BYTES) socket->abort();
        });
    }
}

} // namespace vell
