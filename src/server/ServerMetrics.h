// What vell-server counts for the admin command `metrics`, answered in the
// Prometheus text format: connections (open, made, refused and closed by
// reason), joins, games started and finished, refused messages by type and
// reason, bytes and messages in and out by type. The session's observer
// events feed most of it; the bytes and message types come from a meter
// that sits between the session and the transport and counts what passes.
// Every label is one of a fixed set, whatever a peer sends.
#pragma once

#include "net/SessionEvents.h"
#include "net/Transport.h"
#include "protocol/StreamCutter.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace vell {

// Counts the bytes and the whole messages of each connection both ways,
// handing everything on unchanged: a Transport to the session, the
// TransportEvents of the real transport.
class TrafficMeter : public net::Transport, public net::TransportEvents {
  public:
    explicit TrafficMeter(net::Transport& inner);
    ~TrafficMeter() override;
    // Who hears the transport's events (the session); set before any arrive.
    void SetEvents(net::TransportEvents* events) { events_ = events; }

    // net::Transport
    void Send(net::ConnectionId id, const uint8_t* data, size_t size) override;
    void Close(net::ConnectionId id) override;
    size_t Pending(net::ConnectionId id) const override { return inner_.Pending(id); }
    std::string PeerAddress(net::ConnectionId id) const override { return inner_.PeerAddress(id); }

    // net::TransportEvents
    void Opened(net::ConnectionId id) override;
    void Received(net::ConnectionId id, const uint8_t* data, size_t size) override;
    void Closed(net::ConnectionId id) override;

    std::int64_t BytesIn() const { return bytesIn_; }
    std::int64_t BytesOut() const { return bytesOut_; }
    std::int64_t ConnectionsMade() const { return opened_; }
    // Whole messages by type number, each way (-1 for every type outside
    // the protocol).
    const std::map<int32_t, std::int64_t>& MessagesIn() const { return messagesIn_; }
    const std::map<int32_t, std::int64_t>& MessagesOut() const { return messagesOut_; }

  private:
    struct Streams;
    void Cut(protocol::StreamCutter& cutter, bool& broken, const uint8_t* data, size_t size,
             std::map<int32_t, std::int64_t>& counts);

    net::Transport& inner_;
    net::TransportEvents* events_ = nullptr;
    std::map<net::ConnectionId, std::unique_ptr<Streams>> streams_;
    std::int64_t bytesIn_ = 0, bytesOut_ = 0, opened_ = 0;
    std::map<int32_t, std::int64_t> messagesIn_, messagesOut_;
};

// What the server knows of the moment, read when the metrics are asked for.
struct ServerGauges {
    int connectionsOpen = 0; // connections of the transport, accepted or not
    int accepted = 0;        // programs whose connect attempt was accepted
    bool playing = false;    // a game is running
    int day = 0;             // its day, 1-based (0 while waiting)
};

class ServerMetrics {
  public:
    explicit ServerMetrics(net::Transport& transport) : meter_(transport) {}

    TrafficMeter& Meter() { return meter_; }
    // Each of the session's events.
    void OnEvent(const net::NetEvent& event);
    // A connection the transport closed at accept, with its reason.
    void AcceptRefused(const std::string& reason);
    // A game ended: won (`won`), or abandoned.
    void GameFinished(bool won);

    // The metrics as lines of the text format.
    std::vector<std::string> Lines(const ServerGauges& gauges) const;

    // The fixed labels of the free-form reasons the session and the
    // transport give.
    static std::string MessageRefusalLabel(const std::string& reason);
    static std::string ConnectionRefusalLabel(const std::string& reason);

  private:
    TrafficMeter meter_;
    std::int64_t joins_ = 0, gamesStarted_ = 0, gamesWon_ = 0, gamesAbandoned_ = 0;
    std::map<std::string, std::int64_t> connectionsRefused_;                      // reason
    std::map<std::string, std::int64_t> connectionsClosed_;                       // reason
    std::map<std::pair<std::string, std::string>, std::int64_t> messagesRefused_; // type, reason
};

} // namespace vell
