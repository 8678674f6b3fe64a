// The desktop side of the bad-links rig: the desktop program's network play
// (NetworkPlay, its TCP transport, its lobby client and the Network Game
// dialog) on an offscreen window, driven from the command line so that
// run.sh can start it inside a network namespace:
//   badlinks_desktop join ADDRESS LIMIT_S   join as a person; when the host
//       is gone, say when the player was told, then play on offline
//   badlinks_desktop lobby FOLDER LIMIT_S   open the Network Game dialog with
//       the lobby of FOLDER/Lobby.txt; say when the list gave up, then use
//       the dialog
// One line per event on standard output, each with the milliseconds since
// the start ("1234 told Host gone"). Exit 0 when everything asked held,
// 1 with a "failed:" line otherwise.
#include "flow/GameFlow.h"
#include "flow/Timers.h"
#include "formats/LanguageFile.h"
#include "model/Constants.h"
#include "model/FrontEnd.h"
#include "model/Game.h"
#include "ui/network/NetworkGameDialog.h"
#include "ui/network/NetworkPlay.h"

#include "support/RecordingFrontEnd.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

namespace {

using namespace vell;

// Event-loop slices while waiting (milliseconds).
constexpr int SLICE_MS = 10;
// Offline, the game must get this many days further (or end) to count as
// playable; the steps it may take for that.
constexpr int OFFLINE_DAYS = 2;
constexpr int OFFLINE_STEP_LIMIT = 200000;

QElapsedTimer clock_;

void Say(const std::string& line) {
    std::printf("%lld %s\n", static_cast<long long>(clock_.elapsed()), line.c_str());
    std::fflush(stdout);
}

int Fail(const std::string& why) {
    Say("failed: " + why);
    return 1;
}

// Runs the event loop until done() or limitMs have passed.
bool WaitFor(const std::function<bool()>& done, qint64 limitMs) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < limitMs) {
        // Sleeps until an event comes or the slice ends (no busy loop).
        QEventLoop slice;
        QTimer::singleShot(SLICE_MS, &slice, &QEventLoop::quit);
        slice.exec();
    }
    return done();
}

// The desktop program's parts around one game, without the main window's
// menus: a front end that records what the player was asked and told.
struct Desktop {
    explicit Desktop(const std::string& folder) {
        game.programFolder = folder;
        LoadLanguageFile(game.texts, std::string(VELL_SOURCE_DIR) + "/data/", "English");
        game.front = &front;
        window.resize(800, 600);
        window.show();
        play = std::make_unique<NetworkPlay>(game, &window);
        play->tell = [this](const QString& text, const QString&, bool) {
            told.push_back(text.toStdString());
            Say("told " + text.toStdString());
        };
    }
    ~Desktop() {
        play.reset();
        game.front = nullptr;
    }
    bool Asked(int number) const {
        for (const auto& q : front.questions)
            if (q.text.find(game.TextOf(number)) != std::string::npos) return true;
        return false;
    }
    Game game;
    RecordingFrontEnd front;
    QWidget window;
    std::unique_ptr<NetworkPlay> play;
    std::vector<std::string> told;
};

std::string Kinds(const GameRecord& rec) {
    std::string s;
    for (int c = 0; c < rec.iColours; ++c)
        s += std::to_string(rec.iKind[c]);
    return s;
}

int RunJoin(const std::string& address, int limitS) {
    QTemporaryDir folder; // the program's own files (its identity) go there
    if (!folder.isValid()) return Fail("no scratch folder");
    Desktop d(folder.path().toStdString() + "/");
    if (!d.play->Join(address, "Desk")) return Fail("the join could not start");
    if (!WaitFor([&] { return !d.play->Joining(); }, qint64{limitS} * 1000))
        return Fail("no answer from the host");
    Say("joined");
    const auto own = [&] {
        for (int c = 0; c < MAX_COLOURS; ++c)
            if (d.game.rec.iKind[c] == KIND_PERSON) return c;
        return -1;
    };
    if (!WaitFor([&] { return GameRunning(d.game) && own() >= 0; }, qint64{limitS} * 1000))
        return Fail("no colour in a running game");
    const int colour = own();
    Say("playing colour " + std::to_string(colour) + " kinds " + Kinds(d.game.rec));
    // The host goes away under us (run.sh cuts it off): the player must be
    // told (text 4002), networking must stop, and the game stay here.
    if (!WaitFor([&] { return d.Asked(TEXT_HOST_GONE_TEXT); }, qint64{limitS} * 1000))
        return Fail("not told that the host is gone within " + std::to_string(limitS) + " s");
    Say(std::string("told host gone: ") + d.game.TextOf(TEXT_HOST_GONE_TEXT));
    WaitFor([&] { return !d.play->Running(); }, 1000);
    const GameRecord& rec = d.game.rec;
    Say("offline: network status " + std::to_string(d.game.iNetworkStatus) + " playing " +
        std::to_string(rec.iPlaying) + " over " + std::to_string(rec.iGameOver) + " day " +
        std::to_string(rec.iDay) + " kinds " + Kinds(rec));
    if (d.game.iNetworkStatus != NET_NONE) return Fail("networking did not stop");
    if (rec.iPlaying != 1 || rec.iGameOver != 0) return Fail("the game did not stay");
    if (rec.iKind[colour] != KIND_PERSON) return Fail("our colour is no longer ours");
    for (int c = 0; c < rec.iColours; ++c)
        if (rec.iKind[c] == KIND_NETWORK) return Fail("a network colour is left offline");
    // Play on here: our turns by the computer's hand, the others by the
    // computer players, as the desktop's step timer does.
    const int day = rec.iDay;
    int steps = 0;
    for (; steps < OFFLINE_STEP_LIMIT && rec.iGameOver == 0 && rec.iDay < day + OFFLINE_DAYS;
         ++steps) {
        if (d.game.IsPersonHere(rec.iCurrentColour) && !d.game.iComputerMoving)
            AutoMoveCommand(d.game);
        StepTimerTick(d.game);
    }
    Say("offline play: day " + std::to_string(day) + " -> " + std::to_string(rec.iDay) + " over " +
        std::to_string(rec.iGameOver) + " after " + std::to_string(steps) + " steps");
    if (rec.iGameOver == 0 && rec.iDay < day + OFFLINE_DAYS) return Fail("the game did not go on");
    return 0;
}

int RunLobby(const std::string& folder, int limitS) {
    Desktop d(folder + "/");
    NetworkGameDialog dialog(d.game, *d.play, &d.window);
    dialog.show();
    Say("dialog open");
    // The first fetch of the list says its failure in the dialog's own
    // bottom line (no message box); the dialog answers again once it has
    // given up.
    if (!WaitFor([&] { return !dialog.StatusLabel()->text().isEmpty(); }, qint64{limitS} * 1000))
        return Fail("the list did not give up within " + std::to_string(limitS) + " s");
    Say("list gave up: " + dialog.StatusLabel()->text().toStdString());
    if (!d.told.empty()) return Fail("a message box was shown: " + d.told.front());
    if (!dialog.isVisible()) return Fail("the dialog closed");
    dialog.AddressEdit()->setText(QStringLiteral("10.0.0.1"));
    dialog.NameEdit()->setText(QStringLiteral("Desk"));
    QCoreApplication::processEvents();
    if (dialog.AddressEdit()->text() != QStringLiteral("10.0.0.1"))
        return Fail("the address cannot be typed");
    if (!dialog.JoinButton()->isEnabled() || !dialog.StartButton()->isEnabled())
        return Fail("the buttons are not usable");
    Say("dialog usable: address typed, Join and Start Game enabled");
    dialog.reject();
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    clock_.start();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("vell"));
    const std::string mode = argc > 1 ? argv[1] : "";
    if (argc != 4 || (mode != "join" && mode != "lobby")) {
        std::fprintf(stderr,
                     "usage: badlinks_desktop join ADDRESS LIMIT_S | lobby FOLDER LIMIT_S\n");
        return 2;
    }
    const int limitS = std::atoi(argv[3]);
    if (limitS <= 0) return Fail("LIMIT_S must be a positive number of seconds");
    return mode == "join" ? RunJoin(argv[2], limitS) : RunLobby(argv[2], limitS);
}
