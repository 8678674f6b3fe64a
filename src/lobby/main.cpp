// vell-lobby: the Internet lobby service of Vell, one process with an event
// loop. Reads the command line (LobbyOptions.h), raises its file limit for
// many connections, runs a LobbyService until SIGTERM, SIGINT or SIGHUP, and stops
// cleanly (exit status 0; 1 when it cannot start; 2 for a wrong command line).
#include "lobby/LobbyOptions.h"
#include "lobby/LobbyService.h"
#include "process/TerminationSignals.h"

#include <QCoreApplication>

#include <cstdio>
#include <sys/resource.h>

namespace {

// File descriptors wanted: every connection, the database and some spare.
constexpr rlim_t WANTED_FILES = vell::lobby::HTTP_MAX_CONNECTIONS + 256;

void RaiseFileLimit() {
    struct rlimit limit = {};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur >= WANTED_FILES) return;
    limit.rlim_cur = std::min(WANTED_FILES, limit.rlim_max);
    ::setrlimit(RLIMIT_NOFILE, &limit);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("vell-lobby"));
    using namespace vell::lobby;

    QStringList arguments = QCoreApplication::arguments();
    arguments.removeFirst();
    ParsedOptions options = ParseLobbyOptions(arguments, DefaultDatabaseFile());
    if (options.help) {
        std::fputs(qPrintable(LobbyUsage()), stdout);
        return 0;
    }
    if (!options.error.isEmpty()) {
        std::fprintf(stderr, "vell-lobby: %s\n\n%s", qPrintable(options.error),
                     qPrintable(LobbyUsage()));
        return 2;
    }
    RaiseFileLimit();

    const LobbyConfig config = options.config;
    LobbyService service(config);
    QString error;
    if (!service.Start(&error)) {
        std::fprintf(stderr, "vell-lobby: %s\n", qPrintable(error));
        return 1;
    }
    vell::TerminationSignals stopSignals;
    QObject::connect(&stopSignals, &vell::TerminationSignals::terminationRequested,
                     [&service](int number) {
                         service.Log("stopping on signal " + QByteArray::number(number));
                         QCoreApplication::quit();
                     });
    const QString host = config.listenAddress.protocol() == QAbstractSocket::IPv6Protocol
                             ? '[' + config.listenAddress.toString() + ']'
                             : config.listenAddress.toString();
    service.Log(QStringLiteral("database %1 (schema %2), games silent for %3 minutes dropped, "
                               "reachability check %4, rate limit %5 a minute")
                    .arg(config.database.shown)
                    .arg(service.SchemaVersion())
                    .arg(config.staleMinutes)
                    .arg(config.reachabilityCheck ? "on" : "off")
                    .arg(config.ratePerMinute)
                    .toUtf8());
    service.Log(QStringLiteral("listening on %1:%2").arg(host).arg(service.Port()).toUtf8());
    const int status = QCoreApplication::exec();
    service.Stop();
    service.Log("stopped");
    return status;
}
