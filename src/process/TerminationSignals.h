// SIGTERM, SIGINT and SIGHUP as a request to close in order: the handler
// only writes the signal's number into a pipe of its own (the one thing a
// signal handler may safely do here), and a QSocketNotifier on the other end
// of the pipe hands it to the event loop as a Qt signal. Nothing of the game
// runs inside the handler. Linux only. The desktop game, vell-server and
// vell-lobby close in order with it.
#pragma once

#include <QObject>

#include <csignal>
#include <string>

class QSocketNotifier;

namespace vell {

class TerminationSignals : public QObject {
    Q_OBJECT
  public:
    // Installs the handlers; only one object may exist at a time.
    explicit TerminationSignals(QObject* parent = nullptr);
    // Gives the three signals their default handling back.
    ~TerminationSignals() override;

    // False when the pipe or a handler could not be set up.
    bool Installed() const { return installed_; }
    // The signals handled.
    static constexpr int HANDLED[] = {SIGTERM, SIGINT, SIGHUP};
    // "SIGTERM", "SIGINT" or "SIGHUP" for one of them, else "signal N".
    static std::string Name(int signalNumber);

  signals:
    // Emitted once, for the first of the signals to arrive; from then on a
    // further one has its default effect (it ends the program at once).
    void terminationRequested(int signalNumber);

  private:
    void OnReadable();
    void RestoreDefaults();

    QSocketNotifier* notifier_ = nullptr;
    bool installed_ = false;
    bool delivered_ = false;
};

} // namespace vell
