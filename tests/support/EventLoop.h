// Waiting in tests: runs the event loop until a condition holds or a time
// runs out, and a recording TransportEvents.
#pragma once

#include "net/Transport.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <map>
#include <string>
#include <vector>

namespace vell::test {

// Runs the event loop until done() or timeoutMs pass; returns done().
template <typename Done> bool WaitUntil(Done done, int timeoutMs) {
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > timeoutMs) return done();
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    }
    return true;
}

// Everything a transport reported, per connection.
class RecordingEvents : public net::TransportEvents {
  public:
    void Opened(net::ConnectionId id) override { opened.push_back(id); }
    void Received(net::ConnectionId id, const uint8_t* data, size_t size) override {
        bytes[id].append(reinterpret_cast<const char*>(data), size);
        ++pieces[id];
    }
    void Closed(net::ConnectionId id) override { closed.push_back(id); }

    bool WasClosed(net::ConnectionId id) const {
        for (net::ConnectionId c : closed)
            if (c == id) return true;
        return false;
    }

    std::vector<net::ConnectionId> opened, closed;
    std::map<net::ConnectionId, std::string> bytes;
    std::map<net::ConnectionId, int> pieces;
};

} // namespace vell::test
