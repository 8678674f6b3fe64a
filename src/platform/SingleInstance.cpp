// The single running copy over QLocalServer / QLocalSocket.
#include "platform/SingleInstance.h"

#include "model/Limits.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>

#include <utility>

#include <unistd.h>

namespace vell {

namespace {
// What a second start sends to the first, one line.
constexpr char RAISE_MESSAGE[] = "raise\n";
// "permanent-server" alone, or followed by a space and the port.
constexpr char PERMANENT_WORD[] = "permanent-server";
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

bool SingleInstance::AnotherCopyRuns(Request request, uint16_t port) {
    QLocalSocket socket;
    socket.connectToServer(key_);
    if (!socket.waitForConnected(SINGLE_INSTANCE_TIMEOUT_MS)) return false;
    QByteArray line = RAISE_MESSAGE;
    if (request == Request::PermanentServer) {
        line = PERMANENT_WORD;
        if (port != 0) line += ' ' + QByteArray::number(port);
        line += '\n';
    }
    socket.write(line);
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
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { OnReadable(socket); });
    }
}

void SingleInstance::OnReadable(QLocalSocket* socket) {
    // One line a request; a peer that sends a long line without its end is
    // not a copy of ours. Every line is read before anything is told, and
    // told from the event loop: a receiver's message box must not run
    // while this socket's signal is on the stack.
    while (socket->canReadLine()) {
        const QByteArray line = socket->readLine(REQUEST_LIMIT_BYTES).trimmed();
        if (line == QByteArray(RAISE_MESSAGE).trimmed()) {
            QTimer::singleShot(0, this, [this] { emit raiseRequested(); });
            continue;
        }
        const QList<QByteArray> words = line.split(' ');
        if (words.value(0) != PERMANENT_WORD || words.size() > 2) continue;
        uint port = 0;
        if (words.size() == 2) {
            bool ok = false;
            port = words[1].toUInt(&ok);
            if (!ok || port < 1 || port > static_cast<uint>(TCP_PORT_MAX))
                continue; // not a request of ours
        }
        QTimer::singleShot(
            0, this, [this, port] { emit permanentServerRequested(static_cast<uint16_t>(port)); });
    }
    if (socket->bytesAvailable() > REQUEST_LIMIT_BYTES) socket->abort();
}

} // namespace vell
