// The lobby service: see LobbyService.h.
#include "lobby/LobbyService.h"

#include "lobby/LobbyText.h"

#include <QDateTime>

#include <algorithm>
#include <cstdio>
#include <limits>

namespace vell::lobby {

namespace {

// The longest a list request waits before refreshing its host's game again:
// a host that keeps its list open stays listed without a write per request.
constexpr qint64 TOUCH_INTERVAL_MAX_MS = 60000;
// The share of the stale time after which a listing host is refreshed.
constexpr qint64 TOUCH_INTERVALS_PER_STALE = 10;
// A double, so that fractions of a minute survive the multiplication: 0.5 minutes becomes 30000
// ms.
constexpr double MS_PER_MINUTE = 60000.0;

const char* const OK_BODY = "OK\n";

// What the player is told (the game's client shows the text after "###").
const char* const NOT_REACHED =
    "###The lobby could not reach your game at %1 on TCP port %2, so it is not listed. "
    "Open port %2 in your firewall and forward it to this computer in your router, "
    "then try again.";
const char* const NOT_IPV4 =
    "###The lobby lists games of IPv4 addresses only, and your address %1 is not one.";
const char* const TOO_MANY = "###Too many requests from your address; wait a minute and try again.";
const char* const BUSY = "###The lobby is busy; try again in a minute.";
const char* const STORE_FAILED = "###The lobby could not do that just now; try again later.";
const char* const NO_GAME = "###No game of yours is listed.";

// Ends the body with a line feed unless it has one: "Not found" gains one, while OK_BODY stays as
// it is.
HttpResponse Text(int status, const QByteArray& body) {
    HttpResponse r;
    r.status = status;
    r.body = body.endsWith('\n') ? body : body + '\n';
    return r;
}

// The reason is put in the middle of a sentence, so callers pass it without a capital or a full
// stop.
HttpResponse Bad(const QByteArray& why) {
    return Text(400, "###The lobby did not understand the request: " + why + ".");
}

} // namespace

// What Handle has worked out about one request, passed to Lobby and Add. The address is also the
// key under which the store and touched_ know a host, so a client can change only games listed
// under its own address.
struct LobbyService::Request {
    ClientAddress client;
    QString address; // dotted IPv4, or the full text of another address
    bool ipv4 = false;
    QueryParameters params;
    QByteArray note; // for the log line
};

// The limiter reads its rate from config_ because the parameter has been moved from by then. The
// callbacks capture this, so the service must outlive their use. The clock gives wall time, since
// its values are stored with the games and compared with later readings.
LobbyService::LobbyService(LobbyConfig config, QObject* parent)
    : QObject(parent), config_(std::move(config)),
      http_([this](const HttpRequest& r, const QHostAddress& peer, HttpReply reply) {
          Handle(r, peer, std::move(reply));
      }),
      limiter_(config_.ratePerMinute), clock_([] { return QDateTime::currentMSecsSinceEpoch(); }) {
    http_.SetLogger([this](const HttpLogEntry& e) {
        metrics_.Answered(e);
        LogRequest(e);
    });
    store_.SetRoundTripObserver(
        [this](double seconds, bool ok) { metrics_.DatabaseRoundTrip(seconds, ok); });
    http_.SetExempt([this](const QHostAddress& a) { return config_.trustedProxies.Contains(a); });
    connect(&sweep_, &QTimer::timeout, this, &LobbyService::Sweep);
}

// Runs Stop while the members are still whole, because the callbacks given to the server and the
// store reach into them.
LobbyService::~LobbyService() {
    Stop();
}

// The store opens first, so no request can arrive before there is a list to serve. When listening
// fails the store stays open until Stop, which the destructor also calls.
bool LobbyService::Start(QString* error) {
    if (!store_.Open(config_.database, error)) return false;
    if (!http_.Listen(config_.listenAddress, config_.listenPort)) {
        *error = QStringLiteral("cannot listen on %1 port %2: %3")
                     .arg(config_.listenAddress.toString())
                     .arg(config_.listenPort)
                     .arg(http_.ErrorString());
        return false;
    }
    // The pause is the stale time, but at most a minute: 30 minutes gives 60000 ms, half a minute
    // gives 30000. The minimum is taken in 64 bits, so the cast to int cannot overflow.
    sweep_.start(static_cast<int>(std::min<qint64>(StaleMs(), STALE_SWEEP_MAX_MS)));
    // The first sweep runs at once, to clear games that fell silent while the service was down.
    Sweep();
    return true;
}

// The timer and the connections go before the store, as both lead to calls on it.
void LobbyService::Stop() {
    sweep_.stop();
    http_.Close();
    store_.Close();
}

qint64 LobbyService::StaleMs() const {
    return static_cast<qint64>(config_.staleMinutes * MS_PER_MINUTE);
}

// Writes by length, so a zero byte does not cut the line short. Callers pass the line without its
// line feed.
void LobbyService::Log(const QByteArray& line) const {
    std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
}

// Method and target are the client's own text, so both go through LogSafe with a length cap before
// they reach the log. An entry with neither method nor status is a connection refused at accept,
// for which only time, peer and note are written.
void LobbyService::LogRequest(const HttpLogEntry& e) {
    QByteArray line = QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs).toLatin1();
    line += ' ';
    line += e.peer.toString().toLatin1();
    if (e.method.isEmpty() && e.status == 0) {
        line += " - " + e.note;
    } else {
        line += " \"";
        line += e.method.isEmpty() ? QByteArray("-") : LogSafe(e.method, LOG_MAX_METHOD_CHARS);
        line += ' ';
        line += LogSafe(e.target, LOG_MAX_TARGET_CHARS);
        line += "\" ";
        line += QByteArray::number(e.status);
        line += ' ';
        line += QByteArray::number(e.bytes);
        line += ' ';
        line += QByteArray::number(e.elapsedMs);
        line += "ms";
        if (!e.note.isEmpty()) line += ' ' + e.note;
    }
    Log(line);
}

// A negative count from the store means failure, and zero is not logged. The list does not depend
// on this having run: Games passes the same cut-off when it reads, so a silent game disappears
// from replies before its row is deleted.
void LobbyService::Sweep() {
    const int dropped = store_.DeleteSilentSince(clock_() - StaleMs());
    if (dropped > 0)
        Log("dropped " + QByteArray::number(dropped) + " silent game(s)");
    else if (dropped < 0)
        Log("cannot drop silent games: " + store_.LastError().toUtf8());
}

// Keeps a host listed while it asks for the list, with few writes. The interval is a tenth of the
// stale time, at most a minute: 30 minutes would give 180000 ms and is cut to 60000, while 5
// minutes gives 30000. An address is remembered whether or not it hosts a game.
void LobbyService::TouchFor(const QString& address) {
    const qint64 now = clock_();
    const qint64 interval = std::min(TOUCH_INTERVAL_MAX_MS, StaleMs() / TOUCH_INTERVALS_PER_STALE);
    auto it = touched_.find(address);
    if (it != touched_.end() && now - it.value() < interval) return;
    // Emptying the whole table bounds its memory without tracking ages; the price is one early
    // write for each address that asks again.
    if (touched_.size() >= RATE_LIMIT_MAX_ADDRESSES) touched_.clear();
    touched_.insert(address, now);
    store_.Touch(address, now, now - StaleMs());
}

// The order of the checks matters. Unknown paths are answered before any other work, the client is
// resolved before anything depends on its address, and the rate limit stands before all work on
// the store except an allowed metrics scrape. Each path answers through reply; only Add may do so
// after this returns.
void LobbyService::Handle(const HttpRequest& request, const QHostAddress& peer, HttpReply reply) {
    const bool lobby = request.path == LOBBY_PATH;
    const bool metrics = request.path == METRICS_PATH;
    if (!lobby && !metrics && request.path != "/") {
        reply(Text(404, "Not found"));
        return;
    }
    Request r;
    r.client = ResolveClient(peer, request.HeaderValues("x-forwarded-for"), config_.trustedProxies);
    // Set before the error check, so that the log line of a refused request names the client too.
    if (r.client.forwarded) r.note = "client " + r.client.address.toString().toLatin1();
    if (!r.client.error.isEmpty()) {
        HttpResponse bad = Bad(r.client.error);
        bad.logNote = r.note;
        reply(bad);
        return;
    }
    // A scraper allowed to read the metrics is not held to the rate limit.
    if (metrics && MetricsAllowed(r.client.address)) {
        HttpResponse m = Metrics();
        m.logNote = r.note;
        reply(m);
        return;
    }
    // Counts the resolved client and not the peer, so that clients behind one trusted proxy do not
    // share a bucket.
    if (!limiter_.Allow(r.client.address, clock_())) {
        metrics_.RateLimited();
        HttpResponse limited = Text(429, TOO_MANY);
        limited.headers.emplaceBack("Retry-After", RATE_LIMIT_RETRY_AFTER_SECONDS);
        limited.logNote = r.note;
        reply(limited);
        return;
    }
    // Only callers without permission get here, and only after the limiter, so asking again and
    // again for the metrics uses up their allowance.
    if (metrics) {
        HttpResponse refused = Text(403, "Forbidden");
        refused.logNote = r.note;
        reply(refused);
        return;
    }
    if (!lobby) {
        HttpResponse page = Page();
        page.logNote = r.note;
        reply(page);
        return;
    }
    // An empty result means the client has no IPv4 form. The full text then serves as the key, and
    // Add turns such a host away.
    r.address = DottedIPv4(r.client.address);
    r.ipv4 = !r.address.isEmpty();
    if (!r.ipv4) r.address = r.client.address.toString();
    r.params = ParseQuery(request.query);
    if (!r.params.error.isEmpty()) {
        HttpResponse bad = Bad(r.params.error);
        bad.logNote = r.note;
        reply(bad);
        return;
    }
    // Handled apart because its answer may have to wait for the reachability check, so the reply
    // itself is handed over.
    if (r.params.Value("action") == "add") {
        Add(r, std::move(reply));
        return;
    }
    HttpResponse response = Lobby(r);
    response.logNote = r.note;
    reply(response);
}

// Answers at once every action but add. Store calls return a count: negative is a failure (500),
// and for players and day zero means this address has no current game (404).
HttpResponse LobbyService::Lobby(const Request& r) {
    const QByteArray action = r.params.Value("action");
    const qint64 now = clock_();
    if (action == "list") {
        TouchFor(r.address);
        return ListReply();
    }
    if (action == "remove") {
        // Zero rows removed still answers OK, so a host may repeat its remove without getting an
        // error.
        if (store_.Remove(r.address) < 0) return Text(500, STORE_FAILED);
        touched_.remove(r.address);
        return Text(200, OK_BODY);
    }
    if (action == "players") {
        qint64 players = 0, day = 0;
        if (!r.params.Has("name")) return Bad("players without a name");
        if (!ParseNumber(r.params.Value("players"), 0, PLAYERS_MAX, &players))
            return Bad("players must be a number from 0 to " + QByteArray::number(PLAYERS_MAX));
        if (!ParseNumber(r.params.Value("day"), 0, DAY_MAX, &day))
            return Bad("day must be a number from 0 to " + QByteArray::number(DAY_MAX));
        const QByteArray name = CleanGameName(r.params.Value("name"));
        if (name.isEmpty()) return Bad("the name is empty");
        const int changed = store_.UpdatePlayers(r.address, name, static_cast<int>(players),
                                                 static_cast<int>(day), now, now - StaleMs());
        if (changed < 0) return Text(500, STORE_FAILED);
        if (changed == 0) return Text(404, NO_GAME);
        // The update has just stored this time as the last sign of life, so a list request soon
        // after need not write again.
        touched_.insert(r.address, now);
        return Text(200, OK_BODY);
    }
    if (action == "day") {
        qint64 day = 0;
        if (!ParseNumber(r.params.Value("day"), 0, DAY_MAX, &day))
            return Bad("day must be a number from 0 to " + QByteArray::number(DAY_MAX));
        const int changed =
            store_.UpdateDay(r.address, static_cast<int>(day), now, now - StaleMs());
        if (changed < 0) return Text(500, STORE_FAILED);
        if (changed == 0) return Text(404, NO_GAME);
        touched_.insert(r.address, now);
        return Text(200, OK_BODY);
    }
    // Tells a missing action from one that is present but empty, which is reported as unknown.
    if (!r.params.Has("action")) return Bad("no action was asked for");
    return Bad("the action \"" + LogSafe(action, ANSWER_MAX_QUOTED_CHARS) + "\" is unknown");
}

// Checks the whole request first, then stores the game either at once or when the reachability
// check reports success.
void LobbyService::Add(const Request& r, HttpReply reply) {
    // Holds copies of the reply and the note, because the Request belongs to Handle and is gone by
    // the time a check finishes.
    auto answer = [reply, note = r.note](HttpResponse response) {
        response.logNote = note;
        reply(response);
    };
    qint64 version = 0, port = GAME_PORT;
    const QByteArray permanent = r.params.Value("permanent");
    if (!r.params.Has("name")) return answer(Bad("add without a name"));
    if (!ParseNumber(r.params.Value("version"), 0, VERSION_MAX, &version))
        return answer(Bad("version must be a number from 0 to " + QByteArray::number(VERSION_MAX)));
    if (permanent != "yes" && permanent != "no") return answer(Bad("permanent must be yes or no"));
    if (r.params.Has("port") && !ParseNumber(r.params.Value("port"), 1, TCP_PORT_MAX, &port))
        return answer(Bad("port must be a number from 1 to " + QByteArray::number(TCP_PORT_MAX)));
    const QByteArray name = CleanGameName(r.params.Value("name"));
    if (name.isEmpty()) return answer(Bad("the name is empty"));
    if (!r.ipv4) return answer(Text(200, QString::fromLatin1(NOT_IPV4).arg(r.address).toUtf8()));

    GameRow row;
    row.address = r.address;
    row.name = name;
    row.players = 1;
    row.day = 0;
    row.permanent = permanent == "yes";
    row.port = static_cast<int>(port);
    row.version = static_cast<int>(version);
    // The times are taken when the row is stored and not when the request came, so waiting for the
    // check does not age the game. The lambda is mutable because it completes its own copy of the
    // row.
    auto store = [this, row, answer](bool reachable) mutable {
        row.reachable = reachable;
        row.addedMs = row.seenMs = clock_();
        if (store_.Add(row) < 0) {
            Log("cannot store a game: " + store_.LastError().toUtf8());
            return answer(Text(500, STORE_FAILED));
        }
        touched_.insert(row.address, row.seenMs);
        answer(Text(200, OK_BODY));
    };
    // Without a check nothing is known about the port, so the game is listed with "no" on its
    // sixth line.
    if (!config_.reachabilityCheck) return store(false);
    const QHostAddress host = r.client.address;
    const bool started = reach_.Check(
        host, static_cast<quint16>(port),
        [store, answer, address = r.address, port](bool reached, const QString& why) mutable {
            if (reached) return store(true);
            HttpResponse r =
                Text(200, QString::fromLatin1(NOT_REACHED).arg(address).arg(port).toUtf8());
            r.logNote = "not reached: " + why.toUtf8();
            answer(r);
        });
    // No check was started, so the client is answered here. Nothing has been stored, and the host
    // can simply ask again.
    if (!started) answer(Text(503, BUSY));
}

// Gives out the shared cached list, reading the store only when needed. The pointer leads to
// cachedGames_, which a later call may refill, so callers use it at once and do not keep it. On
// false the list must not be used.
bool LobbyService::Games(const QList<GameRow>** games) {
    const qint64 now = clock_();
    // One rebuild earned per interval, up to the burst (a clock set back
    // earns nothing until it has caught up again).
    if (now > rebuildsAtMs_) {
        // Credit grows in fractions: half an interval earns 0.5 and three intervals earn 3, unless
        // the burst caps it.
        rebuildCredit_ = std::min(
            LIST_REBUILD_BURST, rebuildCredit_ + static_cast<double>(now - rebuildsAtMs_) /
                                                     static_cast<double>(LIST_REBUILD_INTERVAL_MS));
    }
    // Never moves back, so a clock that is set back and then advances does not earn the same
    // stretch twice.
    rebuildsAtMs_ = std::max(rebuildsAtMs_, now);
    *games = &cachedGames_;
    // Rebuilt too often of late: the reply made last stands, at most an
    // interval longer than the changes since would let it.
    if (cacheValid_ && rebuildCredit_ < 1) return true;
    // The serial is read before the list. A change that falls between the two is then stored under
    // the older serial and causes one more rebuild; in the other order it could be missed.
    qint64 serial = 0;
    if (!store_.ChangeSerial(&serial)) {
        Log("cannot read the list: " + store_.LastError().toUtf8());
        return false;
    }
    *games = &cachedGames_;
    // The list read last holds while nothing changed it, on any node, and
    // no listed game has fallen silent since.
    if (cacheValid_ && serial == cachedSerial_ && now < cacheUntilMs_) return true;
    // Cleared before the read because List fills cachedGames_ directly; if it fails, the next call
    // must read again and not serve what is left there.
    cacheValid_ = false;
    cachedBody_.clear();
    // Without a valid cache a rebuild goes ahead even on less than one credit, so the result is
    // held at zero.
    rebuildCredit_ = std::max(0.0, rebuildCredit_ - 1);
    if (!store_.List(now - StaleMs(), LOBBY_GAMES_MAX, &cachedGames_)) {
        Log("cannot read the list: " + store_.LastError().toUtf8());
        return false;
    }
    cachedSerial_ = serial;
    // The list expires when its first game falls silent: with 30 minutes allowed and games last
    // seen 10 and 25 minutes ago, it holds for 5 more. An empty list keeps the maximum and waits
    // for a new serial.
    cacheUntilMs_ = std::numeric_limits<qint64>::max();
    for (const GameRow& g : cachedGames_)
        cacheUntilMs_ = std::min(cacheUntilMs_, g.seenMs + StaleMs());
    cacheValid_ = true;
    return true;
}

// Games must run before cachedBody_ is looked at, because a rebuild clears that text. An empty
// lobby leaves the body empty, so it is made anew each time, at no real cost.
HttpResponse LobbyService::ListReply() {
    const QList<GameRow>* games = nullptr;
    if (!Games(&games)) return Text(500, STORE_FAILED);
    HttpResponse r;
    if (!cachedBody_.isEmpty()) {
        r.body = cachedBody_;
        return r;
    }
    // The 64 bytes per game are only an estimate to save reallocations; longer names still fit, as
    // the array grows.
    r.body.reserve(games->size() * 64);
    for (const GameRow& g : *games) {
        r.body += g.name; // line 1: the name, cleaned at add: no line feed in it
        r.body += '\n';
        r.body += QByteArray::number(g.players); // 2: players
        r.body += '\n';
        r.body += QByteArray::number(g.day); // 3: day, 0 before the start
        r.body += '\n';
        r.body += g.address.left(LIST_ADDRESS_MAX_CHARS).toLatin1(); // 4: dotted IPv4
        r.body += '\n';
        r.body += g.permanent ? "1\n" : "0\n";    // 5: a permanent server
        r.body += g.reachable ? "yes\n" : "no\n"; // 6: the lobby reached its port
        if (g.port != GAME_PORT) r.body += QByteArray::number(g.port); // 7: other port
        r.body += "\n\n";                                              // 8: reserved
    }
    cachedBody_ = r.body;
    return r;
}

// Judges the resolved client, so a request through a trusted proxy on this machine does not count
// as loopback merely because the proxy does.
bool LobbyService::MetricsAllowed(const QHostAddress& client) const {
    return client.isLoopback() || config_.metricsFrom.Contains(client);
}

HttpResponse LobbyService::Metrics() {
    const QList<GameRow>* games = nullptr;
    // A failed read becomes -1, and the scrape is still answered with the other counters, which
    // matter most when the database is down.
    const int listed = Games(&games) ? static_cast<int>(games->size()) : -1;
    HttpResponse r;
    r.contentType = METRICS_CONTENT_TYPE;
    r.body = metrics_.Text(http_.ConnectionCount(), listed);
    return r;
}

// Shows the same cached list as ListReply, so browsers add no store reads of their own while it
// holds. The HTML itself is built for each request.
HttpResponse LobbyService::Page() {
    const QList<GameRow>* listed = nullptr;
    if (!Games(&listed)) return Text(500, STORE_FAILED);
    const QList<GameRow>& games = *listed;
    QString html =
        QStringLiteral("<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
                       "<title>Vell lobby</title><style>body{font-family:sans-serif;margin:2em}"
                       "table{border-collapse:collapse}td,th{padding:.3em .8em;text-align:left;"
                       "border-bottom:1px solid #ccc}</style></head><body>\n<h1>Vell lobby</h1>\n");
    if (games.isEmpty()) {
        html += QStringLiteral("<p>No public games right now.</p>\n");
    } else {
        html += QStringLiteral("<table><tr><th>Game</th><th>Players</th><th>Day</th>"
                               "<th>Host</th><th>Kind</th></tr>\n");
        for (const GameRow& g : games) {
            QString host = g.address;
            if (g.port != GAME_PORT) host += ':' + QString::number(g.port);
            // All five values go into one arg call, which replaces them in a single pass. With
            // chained calls a game named "%2" would have the player count put into its name.
            html +=
                QStringLiteral("<tr><td>%1</td><td>%2</td><td>%3</td><td>%4</td><td>%5</td></tr>\n")
                    .arg(HtmlEscape(DisplayName(g.name)), QString::number(g.players),
                         g.day > 0 ? QString::number(g.day) : QStringLiteral("waiting"),
                         HtmlEscape(host),
                         g.permanent ? QStringLiteral("permanent server")
                                     : QStringLiteral("hosted game"));
        }
        html += QStringLiteral("</table>\n");
    }
    html += QStringLiteral("</body></html>\n");
    HttpResponse r;
    r.contentType = "text/html; charset=utf-8";
    r.body = html.toUtf8();
    // Permits only the inline style used above. A script, image or outside stylesheet added to the
    // page would be blocked until this line allows it.
    r.headers.emplaceBack("Content-Security-Policy",
                          "default-src 'none'; style-src 'unsafe-inline'");
    return r;
}

} // namespace vell::lobby
