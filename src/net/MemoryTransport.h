// An in-memory network: any number of programs in one process, each with
// its own Transport, linked by byte streams that run through one queue, so
// that whole network games run in tests and benchmarks deterministically.
// Nothing is delivered until Pump(): sends queue their bytes (cut into
// pieces of a chosen size, to show that messages survive any cut), and the
// queue hands them out in the order they were made. In steady state nothing
// is allocated per message: the queue and the byte pieces reuse their
// storage (pieces are taken from and given back to a pool of buffers).
#pragma once

#include "net/Transport.h"
#include "protocol/Protocol.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vell::net {

class MemoryNetwork {
  public:
    using ProgramId = int;

    explicit MemoryNetwork(size_t pieceBytes = protocol::SEND_PIECE_BYTES);
    ~MemoryNetwork();
    MemoryNetwork(const MemoryNetwork&) = delete;
    MemoryNetwork& operator=(const MemoryNetwork&) = delete;

    // A program's end of the network, with the address its peers see.
    // Its events go nowhere until SetEvents.
    ProgramId AddProgram(const std::string& address);
    Transport& TransportOf(ProgramId program);
    void SetEvents(ProgramId program, TransportEvents* events);

    // Links a joining program to a host: both are told Opened (host first)
    // when the queue reaches it. Returns the joining side's connection id.
    ConnectionId Connect(ProgramId joining, ProgramId host);
    // The link of a connection breaks (a cable cut, a peer that died): both
    // sides are told Closed.
    void Break(ProgramId program, ConnectionId id);
    // A program that stops reading: bytes for it pile up (Pending grows)
    // until it reads again.
    void SetReading(ProgramId program, bool reading);

    // Hands out queued events until none is left or maxEvents were
    // delivered; returns how many were.
    size_t Pump(size_t maxEvents = SIZE_MAX);
    // Bytes of data events handed out so far, per program (for benchmarks).
    size_t DeliveredBytes(ProgramId program) const;

  private:
    class Endpoint;
    struct Link {
        ProgramId program[2];
        ConnectionId id[2];
        bool open[2];
        size_t pending[2]; // bytes each side sent that its peer has not read
    };
    // The link of a connection id and the side it is on (link 0: none).
    struct End {
        int link = 0;
        int side = 0;
    };
    struct Event {
        enum Kind { Opened, Data, Closed } kind;
        ProgramId program;
        ConnectionId id;
        std::vector<uint8_t> bytes;
    };

    // A buffer for one piece: from the pool when it has one.
    std::vector<uint8_t> TakeBuffer();
    void GiveBack(std::vector<uint8_t>&& buffer);
    // Drops the delivered events at the front of the queue.
    void Compact();
    // Hands one event to its program.
    void Deliver(const Event& e);

    void Send(ProgramId from, ConnectionId id, const uint8_t* data, size_t size);
    void Close(ProgramId from, ConnectionId id);
    size_t Pending(ProgramId from, ConnectionId id) const;
    std::string PeerAddress(ProgramId from, ConnectionId id) const;
    // The link and the side of a program's connection, or null.
    Link* Find(ProgramId program, ConnectionId id, int* side);
    const Link* Find(ProgramId program, ConnectionId id, int* side) const;

    std::vector<std::unique_ptr<Endpoint>> endpoints_;
    std::vector<Link> links_; // by link number, from 1
    std::vector<End> endOf_;  // by connection id
    // Events in the order they were made; those before head_, and any
    // marked delivered, are done. Kept as one vector so that its storage is
    // reused once it has grown to the traffic.
    std::vector<Event> queue_;
    std::vector<bool> done_;
    size_t head_ = 0;
    std::vector<std::vector<uint8_t>> spare_; // piece buffers to reuse
    ConnectionId nextId_ = 1;
    size_t pieceBytes_;
};

} // namespace vell::net
