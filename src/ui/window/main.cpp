// The entry point of the desktop game: the command line (--port for a copy
// that hosts, --permanent-server), the single running copy of this user on
// this display, the program folder, the one Game and its main window, and
// the event loop. Everything else starts in MainWindow::StartUp.
#include "model/Game.h"
#include "model/Limits.h"
#include "platform/ProgramFolder.h"
#include "platform/SingleInstance.h"
#include "process/TerminationSignals.h"
#include "ui/window/MainWindow.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QTimer>

#include <cstdio>

namespace {

// The application icon: the hicolor icons of the build tree beside the
// program folder, else the installed icon theme's.
QIcon ProgramIcon(const QString& programFolder) {
    QIcon icon;
    const QDir hicolor(programFolder + QStringLiteral("icons/hicolor"));
    for (const QString& size : hicolor.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString file = hicolor.filePath(size + QStringLiteral("/apps/vell.png"));
        if (QFile::exists(file)) icon.addFile(file);
    }
    return icon.isNull() ? QIcon::fromTheme(QStringLiteral("vell")) : icon;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("vell"));
    QGuiApplication::setDesktopFileName(QStringLiteral("vell"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Vell, a game of islands."));
    parser.addHelpOption();
    const QCommandLineOption portOption(
        QStringLiteral("port"),
        QStringLiteral("The TCP port a network game hosted here listens on, and the port "
                       "joining uses when the address names none (default %1).")
            .arg(vell::GAME_PORT),
        QStringLiteral("port"));
    const QCommandLineOption permanentOption(
        QStringLiteral("permanent-server"),
        QStringLiteral("Make the copy running on this display (or this one) a permanent "
                       "server: nobody plays here, joined players play each other."));
    parser.addOption(portOption);
    parser.addOption(permanentOption);
    parser.process(app);
    uint16_t port = vell::GAME_PORT;
    if (parser.isSet(portOption)) {
        bool ok = false;
        const uint value = parser.value(portOption).toUInt(&ok);
        if (!ok || value < 1 || value > vell::TCP_PORT_MAX) {
            std::fprintf(stderr, "vell: --port wants a number from 1 to %d\n", vell::TCP_PORT_MAX);
            return 2;
        }
        port = static_cast<uint16_t>(value);
    }
    const bool permanent = parser.isSet(permanentOption);

    // A second start on this display asks the first copy to come to the
    // front (or to become a permanent server) and ends.
    vell::SingleInstance single;
    // The request names the port given here: the running copy hosts there.
    if (single.AnotherCopyRuns(permanent ? vell::SingleInstance::Request::PermanentServer
                                         : vell::SingleInstance::Request::Raise,
                               parser.isSet(portOption) ? port : 0))
        return 0;
    single.Listen();

    // The folder as bytes: its name need not be valid UTF-8.
    vell::Game game;
    game.programFolder = vell::EnterProgramFolder();
    if (game.programFolder.empty()) return 1; // it cannot even be entered
    QApplication::setWindowIcon(
        ProgramIcon(QFile::decodeName(QByteArray::fromStdString(game.programFolder))));

    vell::MainWindow window(game);
    QObject::connect(&single, &vell::SingleInstance::raiseRequested, &window, [&window] {
        window.showNormal();
        window.raise();
        window.activateWindow();
    });
    window.Network().SetHostPort(port);
    QObject::connect(&single, &vell::SingleInstance::permanentServerRequested, &window,
                     [&window](uint16_t asked) { window.Network().BecomePermanentServer(asked); });
    // SIGTERM, SIGINT and SIGHUP close the program in order, writing its
    // files, instead of losing everything since the last turn start.
    vell::TerminationSignals terminationSignals;
    QObject::connect(&terminationSignals, &vell::TerminationSignals::terminationRequested, &window,
                     [&window] { window.CloseWithoutQuestions(); });
    if (!window.StartUp()) return 0;
    if (permanent)
        QTimer::singleShot(0, &window, [&window] { window.Network().BecomePermanentServer(); });
    return app.exec();
}
