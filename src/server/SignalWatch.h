// SIGINT and SIGTERM as a Qt signal: the handler only writes a byte to a
// pipe (all a signal handler may safely do), and a QSocketNotifier on the
// other end reports it on the event loop's thread.
#pragma once

#include <QObject>

class QSocketNotifier;

namespace vell {

class SignalWatch : public QObject {
    Q_OBJECT
  public:
    explicit SignalWatch(QObject* parent = nullptr);
    ~SignalWatch() override;
    // Installs the handlers; false when the pipe cannot be made.
    bool Install();

  signals:
    // The number of the signal that arrived.
    void stopRequested(int signal);

  private:
    void OnReadable();

    QSocketNotifier* notifier_ = nullptr;
};

} // namespace vell
