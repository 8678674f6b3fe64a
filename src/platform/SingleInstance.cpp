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
// At most this much of the display's name goes into the socket's name
// (socket paths are short).
constexpr int DISPLAY_TAG_CHARS = 32;
} // namespace

SingleInstance::SingleInstance(QString key, QObject* parent)
    : QObject(parent), key_(std::move(key)) {}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::DefaultKey() {
    // One copy per user and display: a copy on another display (another
    // seat, a test's virtual screen) is another desktop's business.
    QByteArray display = qgetenv("WAYLAND_DISPLAY");
    if (display.isEmpty()) display = qgetenv("DISPLAY");
    QString tag;
    for (const char c : display.left(DISPLAY_TAG_CHARS))
        tag += QChar::isLetterOrNumber(static_cast<uchar>(c)) ? QChar(c) : QChar(u'_');
    return QStringLiteral("vell-%1-%2").arg(static_cast<qulonglong>(getuid())).arg(tag);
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
