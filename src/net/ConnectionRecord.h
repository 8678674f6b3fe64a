// What the session's own files share of its host side: the record of one
// connection (who it is, what it may do, what it has sent against its
// limits), and the guard that keeps closed records while handlers run.
#pragma once

#include "net/NetSession.h"
#include "protocol/StreamCutter.h"

#include <cstdint>
#include <string>

namespace vell::net {

struct NetSession::Connection {
    ConnectionId id = NO_CONNECTION;
    std::string address;
    protocol::StreamCutter cutter;
    std::string name;
    int colour = -1; // iPlayerColour
    uint8_t red = 0, green = 0, blue = 0;
    int32_t netId = 0;
    bool accepted = false;
    bool attempted = false; // a connect attempt was handled
    bool closed = false;    // closed; removed when no handler runs
    bool overLimit = false; // our output for it passed the limit
    int64_t openedMs = 0;
    bool openedKnown = false;
    int64_t windowStartMs = 0;
    int windowMessages = 0;
    size_t windowBytes = 0;
};

// Counts the handlers running, and removes closed records after the last.
class NetSession::Busy {
  public:
    explicit Busy(NetSession& s) : s_(s) { ++s_.busy_; }
    ~Busy() {
        if (--s_.busy_ == 0) s_.Reap();
    }
    Busy(const Busy&) = delete;
    Busy& operator=(const Busy&) = delete;

  private:
    NetSession& s_;
};

} // namespace vell::net
