// The lobby service: answers the game's lobby requests (add, remove,
// players, day, list) under LOBBY_PATH, a page of public games at "/" and
// its metrics at METRICS_PATH (to loopback and LobbyConfig::metricsFrom),
// over HttpServer, keeping the games in a LobbyStore. It identifies games by
// the requester's address, checks at add that the host's port answers,
// drops games that fall silent, limits each address's rate of requests and
// writes one log line per request.
#pragma once

#include "lobby/ClientAddress.h"
#include "lobby/DatabaseUrl.h"
#include "lobby/HttpServer.h"
#include "lobby/LobbyLimits.h"
#include "lobby/LobbyMetrics.h"
#include "lobby/LobbyStore.h"
#include "lobby/RateLimiter.h"
#include "lobby/Reachability.h"

#include <QHostAddress>
#include <QObject>
#include <QTimer>

#include <functional>
#include <utility>

namespace vell::lobby {

// The list reply is rebuilt from the store at most once per this interval
// on average: under a stream of adds (a thousand a second from many hosts)
// rebuilding it for every list request would cost most of the node's time,
// while the clients ask for the list every 30 s and a reply a tenth of a
// second old shows them nothing less.
inline constexpr qint64 LIST_REBUILD_INTERVAL_MS = 100;
// Rebuilds that may follow one another at once before the interval holds:
// a lobby with a few changes answers every list with them straight away.
inline constexpr double LIST_REBUILD_BURST = 20;

struct LobbyConfig {
    QHostAddress listenAddress = QHostAddress::Any;
    quint16 listenPort = LOBBY_DEFAULT_PORT;
    DatabaseSettings database;
    TrustedProxies trustedProxies;
    double staleMinutes = STALE_DEFAULT_MINUTES;
    bool reachabilityCheck = true;
    int ratePerMinute = RATE_LIMIT_DEFAULT_PER_MINUTE;
    // Who may read /metrics besides loopback (addresses or subnets).
    TrustedProxies metricsFrom;
};

class LobbyService : public QObject {
    Q_OBJECT
  public:
    explicit LobbyService(LobbyConfig config, QObject* parent = nullptr);
    ~LobbyService() override;

    // Opens the database and starts listening; false with `error` set.
    bool Start(QString* error);
    void Stop();
    quint16 Port() const { return http_.Port(); }
    int SchemaVersion() const { return store_.SchemaVersion(); }

    // Writes one line to standard error.
    void Log(const QByteArray& line) const;
    // Replaces the clock of the games' times and the rate limit
    // (milliseconds since the epoch; the system's by default), before Start.
    void SetClock(std::function<qint64()> clock) { clock_ = std::move(clock); }

  private:
    struct Request;
    void Handle(const HttpRequest& request, const QHostAddress& peer, HttpReply reply);
    HttpResponse Lobby(const Request& r);
    void Add(const Request& r, HttpReply reply);
    // The listed games, newest first: from the cache when it holds, else
    // from the store. False when the store failed.
    bool Games(const QList<GameRow>** games);
    HttpResponse ListReply();
    HttpResponse Page();
    HttpResponse Metrics();
    bool MetricsAllowed(const QHostAddress& client) const;
    void Sweep();
    void TouchFor(const QString& address);
    qint64 StaleMs() const;
    void LogRequest(const HttpLogEntry& e);

    LobbyConfig config_;
    HttpServer http_;
    LobbyStore store_;
    RateLimiter limiter_;
    LobbyMetrics metrics_;
    ReachabilityChecker reach_;
    QTimer sweep_;
    QHash<QString, qint64> touched_; // address -> when this node last refreshed it
    // The list as last read, with the store's change serial of then and the
    // time its first listed game falls silent.
    QList<GameRow> cachedGames_;
    QByteArray cachedBody_; // its reply, once made
    bool cacheValid_ = false;
    qint64 cachedSerial_ = -1;
    qint64 cacheUntilMs_ = 0;
    // Rebuilds of the list the rate limit still allows now, and when that
    // was worked out (the clock of the last list request).
    double rebuildCredit_ = LIST_REBUILD_BURST;
    qint64 rebuildsAtMs_ = 0;
    std::function<qint64()> clock_; // milliseconds since the epoch
};

} // namespace vell::lobby
