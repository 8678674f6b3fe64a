// vell-server's metrics: see ServerMetrics.h.
#include "server/ServerMetrics.h"

#include "model/MetricsText.h"
#include "protocol/Protocol.h"

#include <sstream>
#include <string_view>

namespace vell {

namespace {

// One row of a label table. The tables are read from the top and the first row whose words occur
// in the reason wins, so the order of rows matters: a reason holding both "kicked" and "banned" is
// counted as kicked, because that row stands first.
struct LabelRule {
    // Matched as a plain, case-sensitive substring, so rewording a reason where it is written can
    // silently move its count to another label.
    const char* part; // found anywhere in the reason
    const char* label;
};

// The reasons of NetSession's refusals, by the words that mark each kind.
constexpr LabelRule MESSAGE_REFUSALS[] = {
    {"malformed", "malformed"},
    {"not accepted yet", "not_accepted"},
    {"connect attempt", "not_accepted"},
    {"no game is running", "no_game"},
    {"turned into", "illegal_change"},
    {"is not in play", "illegal_change"},
    {"plays no colour", "not_its_turn"},
    {"colour's turn", "not_its_turn"},
    {"played by the computer", "not_its_turn"},
    {"taken over already", "not_its_turn"},
    {"not its own", "not_its_own"},
    {"speaker line", "not_its_own"},
    {"sees no winner", "false_victory"},
    {"meant for joined programs", "not_for_host"},
    {"sounds come only", "not_for_host"},
    {"unknown message type", "not_for_host"},
};

// The reasons a connection is refused or closed by the server; a kick
// first, as its reason is the operator's own text.
constexpr LabelRule CONNECTION_REFUSALS[] = {
    {"kicked", "kicked"},
    {"banned", "banned"},
    {"connections", "full"},
    {"stopping", "stopping"},
    {"messages in", "message_flood"},
    {"bytes in", "byte_flood"},
    {"a header announces", "broken_stream"},
    {"no connect attempt", "connect_timeout"},
    {"output unread", "output_unread"},
    {"took too long", "turn_timeout"},
};

// Turns free text into one of a fixed set of labels, so the counters keyed by the result stay few
// however varied the reasons are. N is deduced from the table, so a new row needs no size changed
// elsewhere.
template <size_t N> std::string Label(const std::string& reason, const LabelRule (&rules)[N]) {
    for (const LabelRule& r : rules)
        if (reason.find(r.part) != std::string::npos) return r.label;
    // Reached when no row matches, which includes an empty reason.
    return "other";
}

} // namespace

// The stream cutters of one connection, each way; a stream that breaks is
// no longer counted (the session closes its connection).
struct TrafficMeter::Streams {
    // Each direction is a byte stream of its own, so each needs a cutter that lives as long as the
    // connection and not just for one call.
    protocol::StreamCutter in, out;
    // Kept apart so that a break in one direction leaves the other still counted.
    bool inBroken = false, outBroken = false;
};

TrafficMeter::TrafficMeter(net::Transport& inner) : inner_(inner) {}
// Defined here and not in the header because streams_ owns Streams objects, and destroying them
// needs the complete type above.
TrafficMeter::~TrafficMeter() = default;

namespace {

// MessageTypeName's name for a type outside the protocol, and the count
// every such type shares (no message type is negative).
constexpr std::string_view UNKNOWN_TYPE = "unknown";
// Lines() hands this key back to MessageTypeName, which is how the shared count comes out under
// the type "unknown".
constexpr int32_t UNKNOWN_TYPE_KEY = -1;

// Made afresh for each Cut call. It holds only a reference, so what it counts lands directly in
// the meter's table and outlives it.
class CountingSink : public protocol::MessageSink {
  public:
    explicit CountingSink(std::map<int32_t, std::int64_t>& counts) : counts_(counts) {}
    bool OnMessage(int32_t type, const uint8_t*, size_t) override {
        // Types outside the protocol share one count, so that a hostile
        // peer cannot grow the table.
        const bool known = std::string_view(protocol::MessageTypeName(type)) != UNKNOWN_TYPE;
        // Two different types outside the protocol both add to key -1, so the table has at most
        // one entry more than the protocol has types.
        ++counts_[known ? type : UNKNOWN_TYPE_KEY];
        return true;
    }

  private:
    std::map<int32_t, std::int64_t>& counts_;
};

} // namespace

// Counts the messages that the cutter reports from this piece of the stream. Messages reported
// before a break stay counted. Once set, the flag is not cleared here; only a new Streams object
// starts unbroken.
void TrafficMeter::Cut(protocol::StreamCutter& cutter, bool& broken, const uint8_t* data,
                       size_t size, std::map<int32_t, std::int64_t>& counts) {
    if (broken) return;
    CountingSink sink(counts);
    if (cutter.Feed(data, size, sink) != protocol::CutResult::Ok) broken = true;
}

// Bytes are counted when handed to the inner transport, not when the peer takes them. For a
// connection without streams, nothing is counted, but the data is still passed on.
void TrafficMeter::Send(net::ConnectionId id, const uint8_t* data, size_t size) {
    auto it = streams_.find(id);
    if (it != streams_.end()) {
        bytesOut_ += static_cast<std::int64_t>(size);
        Cut(it->second->out, it->second->outBroken, data, size, messagesOut_);
    }
    inner_.Send(id, data, size);
}

void TrafficMeter::Close(net::ConnectionId id) {
    // Erasing an absent id does nothing, so it does no harm if Closed() follows for the same
    // connection.
    streams_.erase(id);
    inner_.Close(id);
}

void TrafficMeter::Opened(net::ConnectionId id) {
    // A running total that Closed() does not lower; the number open now comes from the caller's
    // gauges.
    ++opened_;
    // Must come before the event is passed on: if the receiver sends from within Opened, Send()
    // has to find the streams, or those bytes would go uncounted.
    streams_[id] = std::make_unique<Streams>();
    if (events_) events_->Opened(id);
}

// Unlike Send(), this counts the bytes even when the connection has no streams; only the message
// count needs them.
void TrafficMeter::Received(net::ConnectionId id, const uint8_t* data, size_t size) {
    bytesIn_ += static_cast<std::int64_t>(size);
    auto it = streams_.find(id);
    if (it != streams_.end()) Cut(it->second->in, it->second->inBroken, data, size, messagesIn_);
    // Passed on last, because the receiver may close the connection in response, which erases the
    // streams that `it` refers to.
    if (events_) events_->Received(id, data, size);
}

void TrafficMeter::Closed(net::ConnectionId id) {
    streams_.erase(id);
    if (events_) events_->Closed(id);
}

// For example, a reason containing "colour's turn" passes the rows above it unmatched and yields
// "not_its_turn".
std::string ServerMetrics::MessageRefusalLabel(const std::string& reason) {
    return Label(reason, MESSAGE_REFUSALS);
}

std::string ServerMetrics::ConnectionRefusalLabel(const std::string& reason) {
    return Label(reason, CONNECTION_REFUSALS);
}

// Adds session events to the counters; kinds without a case leave them unchanged.
void ServerMetrics::OnEvent(const net::NetEvent& event) {
    switch (event.kind) {
    case net::EventKind::Joined:
        ++joins_;
        break;
    case net::EventKind::WrongVersion:
        // Labelled directly, without the table, but kept in the same map as AcceptRefused(), so
        // both appear in one family.
        ++connectionsRefused_["wrong_version"];
        break;
    case net::EventKind::Refused:
        // Keyed by the pair of type name and label, so a new pair starts its own count from zero.
        ++messagesRefused_[{protocol::MessageTypeName(event.number),
                            MessageRefusalLabel(event.text)}];
        break;
    case net::EventKind::Closed:
        // Shares the label table with AcceptRefused() but not the map: "banned" at accept and
        // "banned" on an open connection are counted in different families.
        ++connectionsClosed_[ConnectionRefusalLabel(event.text)];
        break;
    case net::EventKind::GameStarted:
        ++gamesStarted_;
        break;
    default:
        break;
    }
}

void ServerMetrics::AcceptRefused(const std::string& reason) {
    ++connectionsRefused_[ConnectionRefusalLabel(reason)];
}

void ServerMetrics::GameFinished(bool won) {
    ++(won ? gamesWon_ : gamesAbandoned_);
}

// Combines the caller's momentary gauges with the totals gathered here and in the meter, and
// returns the text line by line. Each family is announced before its samples. Nothing is reset, so
// repeated calls show running totals.
std::vector<std::string> ServerMetrics::Lines(const ServerGauges& gauges) const {
    using I = std::int64_t;
    MetricsText out;
    out.Family("vell_server_connections_open", "gauge", "Connections open now, accepted or not.");
    // The braces admit only widening conversions to 64 bits; a narrowing one would not compile.
    out.Sample("vell_server_connections_open", I{gauges.connectionsOpen});
    out.Family("vell_server_players_accepted", "gauge",
               "Programs whose connect attempt was accepted and that are still connected.");
    out.Sample("vell_server_players_accepted", I{gauges.accepted});
    out.Family("vell_server_game_running", "gauge", "1 while a game is running, else 0.");
    out.Sample("vell_server_game_running", I{gauges.playing ? 1 : 0});
    out.Family("vell_server_game_day", "gauge",
               "The running game's day (1-based), 0 while waiting.");
    out.Sample("vell_server_game_day", I{gauges.day});
    out.Family("vell_server_connections_total", "counter", "Connections accepted by the socket.");
    out.Sample("vell_server_connections_total", meter_.ConnectionsMade());
    out.Family("vell_server_joins_total", "counter", "Connect attempts accepted.");
    out.Sample("vell_server_joins_total", joins_);
    out.Family("vell_server_connections_refused_total", "counter",
               "Connections refused at accept or at their connect attempt, by reason.");
    // Only reasons that have occurred have an entry, so before the first refusal the family has no
    // samples.
    for (const auto& [reason, n] : connectionsRefused_)
        out.Sample("vell_server_connections_refused_total", n, {{"reason", reason}});
    out.Family("vell_server_connections_closed_total", "counter",
               "Connections the server closed (limits, kicks, time-outs), by reason.");
    for (const auto& [reason, n] : connectionsClosed_)
        out.Sample("vell_server_connections_closed_total", n, {{"reason", reason}});
    out.Family("vell_server_games_started_total", "counter", "Games started.");
    out.Sample("vell_server_games_started_total", gamesStarted_);
    out.Family("vell_server_games_finished_total", "counter",
               "Games ended, by result: won, or abandoned (nobody left, the day limit).");
    // Both results are written even at 0, unlike the families filled from maps.
    out.Sample("vell_server_games_finished_total", gamesWon_, {{"result", "victory"}});
    out.Sample("vell_server_games_finished_total", gamesAbandoned_, {{"result", "abandoned"}});
    out.Family("vell_server_messages_refused_total", "counter",
               "Messages refused and dropped, by type and reason.");
    for (const auto& [key, n] : messagesRefused_)
        out.Sample("vell_server_messages_refused_total", n,
                   {{"type", key.first}, {"reason", key.second}});
    out.Family("vell_server_received_bytes_total", "counter", "Bytes received from connections.");
    out.Sample("vell_server_received_bytes_total", meter_.BytesIn());
    out.Family("vell_server_sent_bytes_total", "counter", "Bytes queued for connections.");
    out.Sample("vell_server_sent_bytes_total", meter_.BytesOut());
    out.Family("vell_server_messages_total", "counter",
               "Whole messages received (in) and sent (out), by type.");
    for (const auto* counts : {&meter_.MessagesIn(), &meter_.MessagesOut()}) {
        // The direction is told by address, not content, so two tables with equal counts are still
        // labelled correctly. This relies on the accessors returning references to the meter's own
        // tables.
        const char* direction = counts == &meter_.MessagesIn() ? "in" : "out";
        for (const auto& [type, n] : *counts)
            out.Sample("vell_server_messages_total", n,
                       {{"direction", direction}, {"type", protocol::MessageTypeName(type)}});
    }
    std::vector<std::string> lines;
    std::istringstream in(out.Text());
    // getline drops the line feeds, and a final one adds no empty entry: "a", line feed, "b", line
    // feed gives two lines.
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

} // namespace vell
