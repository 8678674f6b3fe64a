// The lobby's metrics: see LobbyMetrics.h.
#include "lobby/LobbyMetrics.h"

#include "lobby/LobbyLimits.h"
#include "lobby/LobbyText.h"

namespace vell::lobby {

// Counts the lobby's traffic and database work in memory and renders the totals for a scrape.
// Answered takes each log entry, has ActionOf turn the target into a label and adds one under that
// label and the status. DatabaseRoundTrip feeds the histogram and the error count, and Text writes
// these out with two gauges its caller passes in. ActionOf returns only fixed words and never text
// from the request, so clients cannot grow the map with invented paths or actions.
std::string LobbyMetrics::ActionOf(const QByteArray& target) {
    QByteArray path = target;
    QByteArray query;
    // An absolute-form target ("http://host/path?...") names the path after its authority.
    if (path.startsWith("http://") || path.startsWith("https://")) {
        const int slash = path.indexOf('/', path.indexOf("//") + 2);
        path = slash < 0 ? QByteArray("/") : path.mid(slash);
    }
    const int mark = path.indexOf('?');
    if (mark >= 0) {
        query = path.mid(mark + 1);
        path.truncate(mark);
    }
    if (path == "/") return "page";
    if (path == METRICS_PATH) return "metrics";
    if (path != LOBBY_PATH) return "other";
    const QueryParameters params = ParseQuery(query);
    if (!params.error.isEmpty()) return "unknown";
    if (!params.Has("action")) return "none";
    const QByteArray action = params.Value("action");
    for (const char* known : {"add", "remove", "players", "day", "list"})
        if (action == known) return known;
    return "unknown";
}

void LobbyMetrics::Answered(const HttpLogEntry& entry) {
    // Both conditions are needed: a request with an empty method but a real status was still
    // answered, and belongs in requests_.
    if (entry.method.isEmpty() && entry.status == 0) {
        ++connectionsRefused_;
        return;
    }
    ++requests_[{ActionOf(entry.target), entry.status}];
}

void LobbyMetrics::DatabaseRoundTrip(double seconds, bool ok) {
    database_.Observe(seconds);
    if (!ok) ++databaseErrors_;
}

QByteArray LobbyMetrics::Text(int connectionsOpen, int gamesListed) const {
    MetricsText out;
    out.Family("vell_lobby_requests_total", "counter", "Requests answered, by action and status.");
    for (const auto& [key, count] : requests_)
        out.Sample("vell_lobby_requests_total", count,
                   {{"action", key.first}, {"status", std::to_string(key.second)}});
    out.Family("vell_lobby_rate_limit_refusals_total", "counter",
               "Requests refused with 429 because their address asked too often.");
    out.Sample("vell_lobby_rate_limit_refusals_total", rateLimited_);
    out.Family("vell_lobby_connections_refused_total", "counter",
               "Connections closed at accept: too many open in all or from one address.");
    out.Sample("vell_lobby_connections_refused_total", connectionsRefused_);
    out.Family("vell_lobby_connections_open", "gauge", "HTTP connections open now.");
    out.Sample("vell_lobby_connections_open", static_cast<std::int64_t>(connectionsOpen));
    out.Family("vell_lobby_database_up", "gauge",
               "1 when the list of games could be read for this scrape, else 0.");
    out.Sample("vell_lobby_database_up", static_cast<std::int64_t>(gamesListed >= 0 ? 1 : 0));
    // With a negative count the games family is left out altogether, so a failed read shows as
    // database_up 0 and not as an empty lobby.
    if (gamesListed >= 0) {
        out.Family("vell_lobby_games_listed", "gauge", "Games on the public list now.");
        out.Sample("vell_lobby_games_listed", static_cast<std::int64_t>(gamesListed));
    }
    database_.Write(out, "vell_lobby_database_round_trip_seconds",
                    "Time of each database operation (one statement or one transaction).");
    out.Family("vell_lobby_database_errors_total", "counter", "Database operations that failed.");
    out.Sample("vell_lobby_database_errors_total", databaseErrors_);
    return QByteArray::fromStdString(out.Text());
}

} // namespace vell::lobby
