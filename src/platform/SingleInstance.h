// The single running copy: the first start listens on a local socket named
// per user and per display (two displays of one user run a copy each); a
// later start on the same display asks it to raise its window, or to become
// a permanent server on a given port, and then ends. Holds nothing of the
// game.
#pragma once

#include <QObject>
#include <QString>

#include <cstdint>

class QLocalServer;
class QLocalSocket;

namespace vell {

// How long a second start waits for the first copy to answer.
constexpr int SINGLE_INSTANCE_TIMEOUT_MS = 1000;

class SingleInstance : public QObject {
    Q_OBJECT
  public:
    // `key` names the socket; the default names it after the user and the
    // display (WAYLAND_DISPLAY, else DISPLAY).
    explicit SingleInstance(QString key = DefaultKey(), QObject* parent = nullptr);
    ~SingleInstance() override;

    // What a later start asks of the first copy.
    enum class Request { Raise, PermanentServer };

    // True when another copy runs: it has been asked what `request` says;
    // a permanent server on `port` (0: the port that copy hosts on).
    bool AnotherCopyRuns(Request request = Request::Raise, uint16_t port = 0);
    // Starts listening; false when the socket cannot be had.
    bool Listen();

    // The key of this user on this display.
    static QString DefaultKey();
    // The key of a user id and a display name ($WAYLAND_DISPLAY or
    // $DISPLAY, empty without one): characters other than letters, digits,
    // '.', '_' and '-' become '_', so any display name gives a plain
    // socket name.
    static QString KeyFor(qulonglong userId, const QString& display);

  signals:
    // Emitted from the event loop once the request has been read, never
    // from inside the local socket's own signal: a receiver may run a
    // nested event loop (a message box) while the asking copy goes away.
    void raiseRequested();
    // port 0: the asking copy named none.
    void permanentServerRequested(uint16_t port);

  private:
    void OnConnection();
    void OnReadable(QLocalSocket* socket);

    QString key_;
    QLocalServer* server_ = nullptr;
};

} // namespace vell
