// The entry point of the desktop game: the single running copy, the program
// folder, the one Game and its main window, and the event loop. Everything
// else starts in MainWindow::StartUp.
#include "model/Game.h"
#include "platform/ProgramFolder.h"
#include "platform/SingleInstance.h"
#include "platform/TerminationSignals.h"
#include "ui/window/MainWindow.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QIcon>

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

    // A second start asks the first copy to come to the front and ends.
    vell::SingleInstance single;
    if (single.AnotherCopyRuns()) return 0;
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
    // SIGTERM, SIGINT and SIGHUP close the program in order, writing its
    // files, instead of losing everything since the last turn start.
    vell::TerminationSignals terminationSignals;
    QObject::connect(&terminationSignals, &vell::TerminationSignals::terminationRequested, &window,
                     [&window] { window.CloseWithoutQuestions(); });
    if (!window.StartUp()) return 0;
    return app.exec();
}
