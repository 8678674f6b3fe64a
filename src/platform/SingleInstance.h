// The single running copy: the first start listens on a local socket named
// per user; a later start asks it to raise its window and then ends. Holds
// nothing of the game.
#pragma once

#include <QObject>
#include <QString>

class QLocalServer;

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

    // True when another copy runs: it has been asked to raise its window.
    bool AnotherCopyRuns();
    // Starts listening; false when the socket cannot be had.
    bool Listen();

    static QString DefaultKey();

  signals:
    void raiseRequested();

  private:
    void OnConnection();

    QString key_;
    QLocalServer* server_ = nullptr;
};

} // namespace vell
