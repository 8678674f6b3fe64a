// A clean stop on SIGTERM and SIGINT: the signal handler only writes a byte
// into a pipe; a QSocketNotifier on the other end runs the stop on the
// event loop's thread, where it is safe to close sockets and the database.
#pragma once

#include <QObject>

#include <functional>

class QSocketNotifier;

namespace vell::lobby {

class StopSignals : public QObject {
    Q_OBJECT
  public:
    // Installs the handlers; `stop` runs on the event loop with the signal's number.
    explicit StopSignals(std::function<void(int)> stop, QObject* parent = nullptr);
    ~StopSignals() override;
    bool Installed() const { return notifier_ != nullptr; }

  private:
    std::function<void(int)> stop_;
    QSocketNotifier* notifier_ = nullptr;
};

} // namespace vell::lobby
