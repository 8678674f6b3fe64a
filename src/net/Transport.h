// The transport seam of network play: what the host's and the joined
// program's message handling needs from the byte streams, and nothing of
// how they are carried. The Qt programs implement it over TCP
// (platform/TcpTransport); the tests run any number of programs in one
// process over an in-memory transport. Every call runs on one thread and
// returns at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace vell::net {

// A connection as the transport names it: positive, never reused during a
// run. At a joined program the one link to the host has an id like any other.
using ConnectionId = int;
constexpr ConnectionId NO_CONNECTION = 0;

class Transport {
  public:
    virtual ~Transport() = default;

    // Queues bytes for one connection; they reach the peer whole and in the
    // order of the calls. Bytes for a closed or unknown connection are dropped.
    virtual void Send(ConnectionId id, const uint8_t* data, size_t size) = 0;
    // Closes one connection: what is queued for it is still sent, nothing
    // more is received, and no Closed event follows for it.
    virtual void Close(ConnectionId id) = 0;
    // Bytes handed to Send for the connection and not yet taken by the peer.
    virtual size_t Pending(ConnectionId id) const = 0;
    // The peer's address as text ("192.0.2.7"), empty when unknown.
    virtual std::string PeerAddress(ConnectionId id) const = 0;
};

// What a transport hands to the side that owns the streams (a host or a
// joined program). Events of one connection come in order.
class TransportEvents {
  public:
    virtual ~TransportEvents() = default;

    // A new connection: at a host a joining program, at a joined program
    // the link to the host once it is open.
    virtual void Opened(ConnectionId id) = 0;
    // Bytes arrived on a connection, in any pieces.
    virtual void Received(ConnectionId id, const uint8_t* data, size_t size) = 0;
    // The peer closed the connection or it broke.
    virtual void Closed(ConnectionId id) = 0;
};

} // namespace vell::net
