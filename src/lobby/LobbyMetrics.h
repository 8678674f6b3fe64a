// What the lobby counts for GET /metrics, in the Prometheus text format:
// requests by action and status, refusals by the rate limit and of
// connections, the database's round trips; the gauges (connections open,
// games listed) are read when a scrape asks. Holds no networking.
#pragma once

#include "lobby/HttpServer.h"
#include "model/MetricsText.h"

#include <QByteArray>

#include <cstdint>
#include <map>
#include <string>
#include <utility>

namespace vell::lobby {

// The path of the metrics; answered only to loopback and --metrics-from.
inline constexpr const char* METRICS_PATH = "/metrics";

class LobbyMetrics {
  public:
    // One answered request, from its log entry (the request's action is read
    // from its target; a connection refused at accept has no status).
    void Answered(const HttpLogEntry& entry);
    void RateLimited() { ++rateLimited_; }
    // One database operation took `seconds`; `ok` false when it failed.
    void DatabaseRoundTrip(double seconds, bool ok);

    // The gauges of the moment and everything counted so far. `gamesListed`
    // is negative when the list could not be read (the database is down).
    QByteArray Text(int connectionsOpen, int gamesListed) const;

    // The action label of a request target: a lobby action (add, remove,
    // players, day, list), "none" without one, "unknown" for another;
    // "page" for /, "metrics", or "other" for any other path.
    static std::string ActionOf(const QByteArray& target);

  private:
    std::map<std::pair<std::string, int>, std::int64_t> requests_; // (action, status)
    std::int64_t rateLimited_ = 0;
    std::int64_t connectionsRefused_ = 0;
    std::int64_t databaseErrors_ = 0;
    DurationHistogram database_;
};

} // namespace vell::lobby
