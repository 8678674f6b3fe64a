// The in-memory network; see MemoryTransport.h.
#include "net/MemoryTransport.h"

#include <algorithm>
#include <utility>

namespace vell::net {

namespace {
// Piece buffers kept for reuse: enough for every piece of a burst of
// messages to many programs; more are freed, so that a burst once does not
// hold its memory for ever.
constexpr size_t MAX_SPARE_BUFFERS = 256;
} // namespace

// Gives one program its view of the shared network. Calls pass on the program's own id, so Find
// can turn down a connection id that belongs to another program. The public fields are the
// receiving side's state, which Pump and Deliver read.
class MemoryNetwork::Endpoint : public Transport {
  public:
    Endpoint(MemoryNetwork& net, ProgramId id, std::string address)
        : net_(net), id_(id), address_(std::move(address)) {}

    void Send(ConnectionId id, const uint8_t* data, size_t size) override {
        net_.Send(id_, id, data, size);
    }
    void Close(ConnectionId id) override { net_.Close(id_, id); }
    size_t Pending(ConnectionId id) const override { return net_.Pending(id_, id); }
    std::string PeerAddress(ConnectionId id) const override { return net_.PeerAddress(id_, id); }

    // While this is null, events for the program are still taken from the queue and used up; they
    // are not kept for a later receiver.
    TransportEvents* events = nullptr;
    bool reading = true;
    size_t delivered = 0;
    const std::string& Address() const { return address_; }

  private:
    MemoryNetwork& net_;
    ProgramId id_;
    std::string address_;
};

// A piece size of 0 becomes 1, since the loop in Send steps by it and would otherwise never end.
MemoryNetwork::MemoryNetwork(size_t pieceBytes) : pieceBytes_(pieceBytes ? pieceBytes : 1) {
    links_.emplace_back(); // link 0 stands for none
}
MemoryNetwork::~MemoryNetwork() = default;

// The id is the index in endpoints_, so entries must keep their places. Each Endpoint is held by
// pointer, so a reference from TransportOf stays good as more programs are added.
MemoryNetwork::ProgramId MemoryNetwork::AddProgram(const std::string& address) {
    const ProgramId id = static_cast<ProgramId>(endpoints_.size());
    endpoints_.push_back(std::make_unique<Endpoint>(*this, id, address));
    return id;
}

Transport& MemoryNetwork::TransportOf(ProgramId program) {
    return *endpoints_.at(static_cast<size_t>(program));
}

void MemoryNetwork::SetEvents(ProgramId program, TransportEvents* events) {
    endpoints_.at(static_cast<size_t>(program))->events = events;
}

// Both ends are open at once, so a program may send before Pump runs; its data queues behind the
// Opened events. With nextId_ at 5, the host's end is 5, the joining end, which is returned, is 6,
// and the next link starts at 7.
ConnectionId MemoryNetwork::Connect(ProgramId joining, ProgramId host) {
    const int number = static_cast<int>(links_.size());
    Link link{{host, joining}, {nextId_, nextId_ + 1}, {true, true}, {0, 0}};
    nextId_ += 2;
    links_.push_back(link);
    // Connection ids are numbered through the whole network, so each names
    // one end of one link.
    endOf_.resize(static_cast<size_t>(nextId_));
    endOf_[static_cast<size_t>(link.id[0])] = {number, 0};
    endOf_[static_cast<size_t>(link.id[1])] = {number, 1};
    queue_.push_back({Event::Opened, host, link.id[0], {}});
    queue_.push_back({Event::Opened, joining, link.id[1], {}});
    // done_ runs parallel to queue_: each event pushed needs its flag pushed too, because Pump and
    // Compact use one index for both.
    done_.push_back(false);
    done_.push_back(false);
    return link.id[1];
}

MemoryNetwork::Link* MemoryNetwork::Find(ProgramId program, ConnectionId id, int* side) {
    return const_cast<Link*>(std::as_const(*this).Find(program, id, side));
}

const MemoryNetwork::Link* MemoryNetwork::Find(ProgramId program, ConnectionId id,
                                               int* side) const {
    // The range is checked before the id is used as an index. On a null return, side is left as it
    // was.
    if (id <= NO_CONNECTION || static_cast<size_t>(id) >= endOf_.size()) return nullptr;
    const End& end = endOf_[static_cast<size_t>(id)];
    if (end.link <= 0) return nullptr;
    const Link& link = links_[static_cast<size_t>(end.link)];
    if (link.program[end.side] != program) return nullptr; // another program's connection
    *side = end.side;
    return &link;
}

void MemoryNetwork::Send(ProgramId from, ConnectionId id, const uint8_t* data, size_t size) {
    int side = 0;
    Link* link = Find(from, id, &side);
    if (!link || !link->open[side] || size == 0) return;
    const int other = 1 - side;
    if (!link->open[other]) return;
    const ProgramId to = link->program[other];
    const ConnectionId toId = link->id[other];
    // With pieces of 4 bytes, a send of 10 is queued as 4, 4 and 2, so a receiver has to join
    // messages together itself.
    for (size_t at = 0; at < size; at += pieceBytes_) {
        const size_t n = std::min(pieceBytes_, size - at);
        std::vector<uint8_t> piece = TakeBuffer();
        piece.assign(data + at, data + at + n);
        queue_.push_back({Event::Data, to, toId, std::move(piece)});
        done_.push_back(false);
    }
    // Counted against the sending end until Deliver takes each piece off again.
    link->pending[side] += size;
}

void MemoryNetwork::Close(ProgramId from, ConnectionId id) {
    int side = 0;
    Link* link = Find(from, id, &side);
    if (!link || !link->open[side]) return;
    // The closing end shuts at once and gets no Closed event. Its peer's Closed queues behind data
    // already sent, so the peer reads that data first.
    link->open[side] = false;
    const int other = 1 - side;
    if (link->open[other]) {
        queue_.push_back({Event::Closed, link->program[other], link->id[other], {}});
        done_.push_back(false);
    }
}

void MemoryNetwork::Break(ProgramId program, ConnectionId id) {
    int side = 0;
    Link* link = Find(program, id, &side);
    if (!link) return;
    // Both ends stay open until their Closed is delivered. A second Break before then queues
    // further Closed events, which Deliver ignores.
    for (int s = 0; s < 2; ++s)
        if (link->open[s]) {
            queue_.push_back({Event::Closed, link->program[s], link->id[s], {}});
            done_.push_back(false);
        }
}

size_t MemoryNetwork::Pending(ProgramId from, ConnectionId id) const {
    int side = 0;
    const Link* link = Find(from, id, &side);
    return link ? link->pending[side] : 0;
}

std::string MemoryNetwork::PeerAddress(ProgramId from, ConnectionId id) const {
    int side = 0;
    const Link* link = Find(from, id, &side);
    if (!link) return {};
    return endpoints_.at(static_cast<size_t>(link->program[1 - side]))->Address();
}

void MemoryNetwork::SetReading(ProgramId program, bool reading) {
    endpoints_.at(static_cast<size_t>(program))->reading = reading;
}

size_t MemoryNetwork::DeliveredBytes(ProgramId program) const {
    return endpoints_.at(static_cast<size_t>(program))->delivered;
}

std::vector<uint8_t> MemoryNetwork::TakeBuffer() {
    if (spare_.empty()) return {};
    std::vector<uint8_t> buffer = std::move(spare_.back());
    spare_.pop_back();
    return buffer;
}

void MemoryNetwork::GiveBack(std::vector<uint8_t>&& buffer) {
    // Opened and Closed events carry no bytes, so their buffers have no storage worth keeping.
    if (spare_.size() >= MAX_SPARE_BUFFERS || buffer.capacity() == 0) return;
    buffer.clear();
    spare_.push_back(std::move(buffer));
}

void MemoryNetwork::Compact() {
    while (head_ < queue_.size() && done_[head_])
        ++head_;
    if (head_ == queue_.size()) {
        // Everything handed out: the storage stays for the next events.
        queue_.clear();
        done_.clear();
        head_ = 0;
    } else if (head_ > queue_.size() / 2) {
        // Events wait for a program that does not read: move them to the front.
        queue_.erase(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(head_));
        done_.erase(done_.begin(), done_.begin() + static_cast<std::ptrdiff_t>(head_));
        head_ = 0;
    }
}

// Order holds within a program but not between programs: with A not reading, a queue of A1, B1, A2
// hands out B1 first. Events queued by receivers during the run count too, so two programs that
// keep answering each other stop only at maxEvents.
size_t MemoryNetwork::Pump(size_t maxEvents) {
    size_t delivered = 0;
    while (delivered < maxEvents) {
        Compact();
        size_t k = head_;
        while (k < queue_.size() &&
               (done_[k] || !endpoints_[static_cast<size_t>(queue_[k].program)]->reading))
            ++k;
        if (k == queue_.size()) break;
        // Taken out before it is handed on: a receiver may send, and the
        // queue may move as it grows.
        Event e = std::move(queue_[k]);
        done_[k] = true;
        ++delivered;
        Deliver(e);
        // The storage is reused after this, so the pointer given to Received holds only during
        // that call.
        GiveBack(std::move(e.bytes));
    }
    Compact();
    return delivered;
}

void MemoryNetwork::Deliver(const Event& e) {
    Endpoint& to = *endpoints_[static_cast<size_t>(e.program)];
    int side = 0;
    Link* link = Find(e.program, e.id, &side);
    if (!link) return;
    if (e.kind == Event::Data) {
        // The sender's pending output shrinks as its peer reads.
        size_t& pending = link->pending[1 - side];
        // Done before the open check, so data arriving at a closed end still leaves the sender's
        // count. The min keeps the unsigned count from wrapping below 0.
        pending -= std::min(pending, e.bytes.size());
        if (!link->open[side]) return; // closed here: nothing more is received
        to.delivered += e.bytes.size();
        if (to.events) to.events->Received(e.id, e.bytes.data(), e.bytes.size());
    } else if (e.kind == Event::Opened) {
        // A program that closed its end before this was delivered never hears of the opening.
        if (link->open[side] && to.events) to.events->Opened(e.id);
    } else {
        if (!link->open[side]) return;
        // Shut before the receiver is told, so a Send or Close on this id from inside Closed does
        // nothing.
        link->open[side] = false;
        if (to.events) to.events->Closed(e.id);
    }
}

} // namespace vell::net
