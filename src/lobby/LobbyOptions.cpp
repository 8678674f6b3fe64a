// The command line of vell-lobby: see LobbyOptions.h.
#include "lobby/LobbyOptions.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

namespace vell::lobby {

namespace {
// The highest --rate-limit: far past any real need, short of overflow.
constexpr int RATE_LIMIT_MAX_PER_MINUTE = 1000000;
} // namespace

// The four placeholders are filled in order from the same constants and function that supply the
// defaults, so the text follows them when they change. The default database path depends on the
// running application, so a QCoreApplication must exist before this is called.
QString LobbyUsage() {
    return QStringLiteral(
               "usage: vell-lobby [--listen HOST:PORT] [--database URL] [--trusted-proxy "
               "ADDRESS]...\n"
               "                  [--stale-minutes M] [--no-reachability-check] [--rate-limit N]\n"
               "                  [--metrics-from ADDRESS]...\n"
               "\n"
               "The Internet lobby of Vell: lists public network games for the game's clients at\n"
               "GET /cgi-bin/VellLobby.cgi and for browsers at /; its metrics at GET /metrics.\n"
               "\n"
               "  --listen HOST:PORT       where to listen (default *:%1; [::1]:PORT for IPv6,\n"
               "                           port 0 picks a free one, named in the log)\n"
               "  --database URL           sqlite:PATH (default %2),\n"
               "                           postgresql://USER@HOST:PORT/DB or\n"
               "                           postgresql:///DB?host=/SOCKET/FOLDER\n"
               "  --trusted-proxy ADDRESS  a reverse proxy (address or subnet) whose\n"
               "                           X-Forwarded-For names the client; may be repeated\n"
               "  --stale-minutes M        drop a game silent for M minutes (default %3;\n"
               "                           fractions allowed)\n"
               "  --no-reachability-check  list games without checking that the host's port\n"
               "                           answers (a LAN)\n"
               "  --rate-limit N           requests per minute one address may make\n"
               "                           (default %4; 0 switches the limit off)\n"
               "  --metrics-from ADDRESS   an address or subnet that may read GET /metrics\n"
               "                           (Prometheus text) besides loopback; may be repeated\n")
        .arg(LOBBY_DEFAULT_PORT)
        .arg(DefaultDatabaseFile())
        .arg(STALE_DEFAULT_MINUTES)
        .arg(RATE_LIMIT_DEFAULT_PER_MINUTE);
}

// AppDataLocation is built from the application's name, so that name must be set before the call
// or the folder differs. Qt returns an empty string when it can determine no location, and then
// the program's own folder is used. Only the path is composed here; no folder is created.
QString DefaultDatabaseFile() {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (folder.isEmpty()) folder = QCoreApplication::applicationDirPath();
    return QDir(folder).filePath(QStringLiteral("lobby.sqlite"));
}

// Splits the text by its form, then checks port and host together. The two outputs are written
// only on success, so a refused text leaves the caller's values as they were. Hosts must be
// numeric: setAddress does not resolve names, so "localhost:80" is refused.
bool ParseListen(const QString& text, QHostAddress* address, quint16* port) {
    QString host, portText;
    if (text.startsWith('[')) {
        // For "[::1]:4880" the bracket closes at 4 and the colon must follow at 5, which gives the
        // host "::1" and the port text "4880".
        const int close = text.indexOf(']');
        if (close < 0 || text.mid(close + 1, 1) != QLatin1String(":")) return false;
        host = text.mid(1, close - 1);
        portText = text.mid(close + 2);
    } else if (text.count(':') == 1) {
        // One colon means a host and a port; ":4880" gives an empty host, which later stands for
        // every address.
        host = text.left(text.indexOf(':'));
        portText = text.mid(text.indexOf(':') + 1);
    } else if (!text.contains(':')) {
        portText = text;
    } else {
        // Several colons without brackets are ambiguous, since the last group of an IPv6 address
        // could be read as a port.
        return false;
    }
    bool ok = false;
    // An empty port text fails the conversion, so "[::1]:" is refused too. Port 0 passes and lets
    // the system choose.
    const int p = portText.toInt(&ok);
    if (!ok || p < 0 || p > TCP_PORT_MAX) return false;
    QHostAddress a = QHostAddress::Any;
    if (!host.isEmpty() && host != QLatin1String("*") && !a.setAddress(host)) return false;
    *address = a;
    *port = static_cast<quint16>(p);
    return true;
}

// Walks the arguments once and returns at the first mistake with error set. The config may then be
// half filled or hold the rejected number, so callers must look at error before they use it. A
// repeated option replaces its earlier value, except the two address lists, which gather every
// value.
ParsedOptions ParseLobbyOptions(const QStringList& arguments, const QString& defaultDatabase) {
    ParsedOptions out;
    LobbyConfig& c = out.config;
    QString database = QStringLiteral("sqlite:") + defaultDatabase;
    for (int i = 0; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        // Takes the argument after the current one and advances i, so the loop does not read it
        // again as an option. It does not look at what it takes: in "--database --help" the URL
        // becomes "--help".
        auto value = [&](QString* v) {
            if (i + 1 >= arguments.size()) {
                out.error = a + QStringLiteral(" needs a value");
                return false;
            }
            *v = arguments[++i];
            return true;
        };
        QString v;
        if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            // Parsing goes on after this, so a wrong argument elsewhere on the line still sets
            // error beside help.
            out.help = true;
        } else if (a == QLatin1String("--listen")) {
            if (!value(&v)) return out;
            if (!ParseListen(v, &c.listenAddress, &c.listenPort)) {
                out.error = QStringLiteral("--listen wants HOST:PORT, not ") + v;
                return out;
            }
        } else if (a == QLatin1String("--database")) {
            // Only the text is kept here; it replaces the default and is parsed once after the
            // loop.
            if (!value(&database)) return out;
        } else if (a == QLatin1String("--trusted-proxy")) {
            if (!value(&v)) return out;
            if (!c.trustedProxies.Add(v)) {
                out.error =
                    QStringLiteral("--trusted-proxy wants an address or a subnet, not ") + v;
                return out;
            }
        } else if (a == QLatin1String("--stale-minutes")) {
            if (!value(&v)) return out;
            bool ok = false;
            c.staleMinutes = v.toDouble(&ok);
            // Both bounds are themselves accepted, so 0.005 and 10080 pass.
            if (!ok || c.staleMinutes < STALE_MIN_MINUTES || c.staleMinutes > STALE_MAX_MINUTES) {
                out.error = QStringLiteral("--stale-minutes wants a number from %1 to %2")
                                .arg(STALE_MIN_MINUTES)
                                .arg(STALE_MAX_MINUTES);
                return out;
            }
        } else if (a == QLatin1String("--metrics-from")) {
            if (!value(&v)) return out;
            if (!c.metricsFrom.Add(v)) {
                out.error = QStringLiteral("--metrics-from wants an address or a subnet, not ") + v;
                return out;
            }
        } else if (a == QLatin1String("--no-reachability-check")) {
            c.reachabilityCheck = false;
        } else if (a == QLatin1String("--rate-limit")) {
            if (!value(&v)) return out;
            bool ok = false;
            c.ratePerMinute = v.toInt(&ok);
            // Zero is let through because it switches the limit off.
            if (!ok || c.ratePerMinute < 0 || c.ratePerMinute > RATE_LIMIT_MAX_PER_MINUTE) {
                out.error = QStringLiteral("--rate-limit wants a number from 0 to %1")
                                .arg(RATE_LIMIT_MAX_PER_MINUTE);
                return out;
            }
        } else {
            out.error = QStringLiteral("unknown argument ") + a;
            return out;
        }
    }
    QString error;
    // The default and a given URL take this same path, and of several --database options only the
    // last is parsed.
    if (!ParseDatabaseUrl(database, &c.database, &error))
        out.error = QStringLiteral("--database: ") + error;
    return out;
}

} // namespace vell::lobby
