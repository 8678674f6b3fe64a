// vell-server: the headless permanent server. Parses the command line,
// runs PermanentServer on a QCoreApplication and writes its log to
// standard error; SIGTERM, SIGINT and SIGHUP stop it cleanly with exit
// status 0.
#include "platform/ProgramFolder.h"
#include "process/TerminationSignals.h"
#include "server/PermanentServer.h"
#include "server/ServerOptions.h"

#include <QCoreApplication>
#include <QDateTime>

#include <csignal>

#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

namespace {

// Exit status of a wrong argument, and of a server that could not start.
constexpr int EXIT_USAGE = 2;
constexpr int EXIT_START_FAILED = 1;

void LogLine(const std::string& line) {
    const std::string stamp =
        QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs).toStdString();
    std::fprintf(stderr, "%s %s\n", stamp.c_str(), line.c_str());
    std::fflush(stderr);
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    vell::ServerSettings settings;
    const std::string error = vell::ParseServerArgs(args, settings);
    if (!error.empty()) {
        std::cerr << "vell-server: " << error << "\n" << vell::ServerUsage();
        return EXIT_USAGE;
    }
    if (settings.help) {
        std::cout << vell::ServerUsage();
        return 0;
    }

    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("vell"));

    vell::TerminationSignals stopSignals;
    if (!stopSignals.Installed()) LogLine("warning: SIGTERM, SIGINT and SIGHUP cannot be caught");

    vell::PermanentServer server(settings, vell::FindProgramFolder().toStdString(), LogLine);
    QObject::connect(&stopSignals, &vell::TerminationSignals::terminationRequested, &server,
                     [&server](int sig) { server.Stop(vell::TerminationSignals::Name(sig)); });
    QObject::connect(&server, &vell::PermanentServer::finished, &app,
                     [](int code) { QCoreApplication::exit(code); });
    std::string why;
    if (!server.Start(&why)) {
        LogLine("vell-server: " + why);
        return EXIT_START_FAILED;
    }
    return app.exec();
}
