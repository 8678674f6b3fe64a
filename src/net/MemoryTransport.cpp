// The in-memory network; see MemoryTransport.h.
#include "net/MemoryTransport.h"

#include <algorithm>

namespace vell::net {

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

    TransportEvents* events = nullptr;
    bool reading = true;
    size_t delivered = 0;
    const std::string& Address() const { return address_; }

  private:
    MemoryNetwork& net_;
    ProgramId id_;
    std::string address_;
};

MemoryNetwork::MemoryNetwork(size_t pieceBytes) : pieceBytes_(pieceBytes ? pieceBytes : 1) {}
MemoryNetwork::~MemoryNetwork() = default;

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

ConnectionId MemoryNetwork::Connect(ProgramId joining, ProgramId host) {
    const int number = nextLink_++;
    Link link{{host, joining}, {nextId_, nextId_ + 1}, {true, true}};
    nextId_ += 2;
    links_[number] = link;
    linkOf_[{host, link.id[0]}] = number;
    linkOf_[{joining, link.id[1]}] = number;
    queue_.push_back({Event::Opened, host, link.id[0], {}});
    queue_.push_back({Event::Opened, joining, link.id[1], {}});
    return link.id[1];
}

MemoryNetwork::Link* MemoryNetwork::Find(ProgramId program, ConnectionId id, int* side) {
    const auto it = linkOf_.find({program, id});
    if (it == linkOf_.end()) return nullptr;
    Link& link = links_.at(it->second);
    *side = link.program[0] == program && link.id[0] == id ? 0 : 1;
    return &link;
}

const MemoryNetwork::Link* MemoryNetwork::Find(ProgramId program, ConnectionId id,
                                               int* side) const {
    const auto it = linkOf_.find({program, id});
    if (it == linkOf_.end()) return nullptr;
    const Link& link = links_.at(it->second);
    *side = link.program[0] == program && link.id[0] == id ? 0 : 1;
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
    for (size_t at = 0; at < size; at += pieceBytes_) {
        const size_t n = std::min(pieceBytes_, size - at);
        queue_.push_back({Event::Data, to, toId, std::vector<uint8_t>(data + at, data + at + n)});
    }
    pending_[{from, id}] += size;
}

void MemoryNetwork::Close(ProgramId from, ConnectionId id) {
    int side = 0;
    Link* link = Find(from, id, &side);
    if (!link || !link->open[side]) return;
    link->open[side] = false;
    const int other = 1 - side;
    if (link->open[other])
        queue_.push_back({Event::Closed, link->program[other], link->id[other], {}});
}

void MemoryNetwork::Break(ProgramId program, ConnectionId id) {
    int side = 0;
    Link* link = Find(program, id, &side);
    if (!link) return;
    for (int s = 0; s < 2; ++s)
        if (link->open[s]) queue_.push_back({Event::Closed, link->program[s], link->id[s], {}});
}

size_t MemoryNetwork::Pending(ProgramId from, ConnectionId id) const {
    const auto it = pending_.find({from, id});
    return it == pending_.end() ? 0 : it->second;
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

size_t MemoryNetwork::Pump(size_t maxEvents) {
    size_t delivered = 0;
    while (delivered < maxEvents) {
        auto it = std::find_if(queue_.begin(), queue_.end(), [this](const Event& e) {
            return endpoints_[static_cast<size_t>(e.program)]->reading;
        });
        if (it == queue_.end()) break;
        Event e = std::move(*it);
        queue_.erase(it);
        ++delivered;
        Endpoint& to = *endpoints_[static_cast<size_t>(e.program)];
        int side = 0;
        Link* link = Find(e.program, e.id, &side);
        if (!link) continue;
        if (e.kind == Event::Data) {
            // The sender's pending output shrinks as its peer reads.
            auto p = pending_.find({link->program[1 - side], link->id[1 - side]});
            if (p != pending_.end()) p->second -= std::min(p->second, e.bytes.size());
            if (!link->open[side]) continue; // closed here: nothing more is received
            to.delivered += e.bytes.size();
            if (to.events) to.events->Received(e.id, e.bytes.data(), e.bytes.size());
        } else if (e.kind == Event::Opened) {
            if (link->open[side] && to.events) to.events->Opened(e.id);
        } else {
            if (!link->open[side]) continue;
            link->open[side] = false;
            if (to.events) to.events->Closed(e.id);
        }
    }
    return delivered;
}

} // namespace vell::net
