// Whether a host's game port answers from outside: a TCP connect from the
// lobby to the host's address and port within REACHABILITY_TIMEOUT_MS. The
// connection is closed as soon as it stands; nothing is sent.
#pragma once

#include <QHostAddress>
#include <QObject>

#include <functional>

namespace vell::lobby {

class ReachabilityChecker : public QObject {
    Q_OBJECT
  public:
    using Done = std::function<void(bool reached, const QString& why)>;
    explicit ReachabilityChecker(QObject* parent = nullptr) : QObject(parent) {}

    // Starts a check; `done` runs once, later, on this thread. False (and
    // `done` never runs) when REACHABILITY_MAX_PENDING checks are under way.
    bool Check(const QHostAddress& address, quint16 port, Done done);
    int Pending() const { return pending_; }

  private:
    int pending_ = 0;
};

} // namespace vell::lobby
