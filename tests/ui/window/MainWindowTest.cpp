// The main window: the enabling and ticking of the menus in each state of a
// game, a scripted turn with the mouse (lift, drag, capture, a right-click
// purchase, Backspace as Undo, the End Turn button), dragging the view, the
// start screen's click seeding the generator, and the close sequence writing
// its three files or reporting each one it cannot write.
#include "ui/window/MainWindow.h"
#include "flow/Moves.h"
#include "formats/GameFile.h"
#include "formats/LanguageFile.h"
#include "formats/OptionsFile.h"
#include "formats/ProgramFiles.h"
#include "model/Board.h"
#include "model/Game.h"
#include "model/Provinces.h"
#include "support/BoardPicture.h"
#include "ui/window/BoardInput.h"
#include "ui/window/Menus.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <vector>

#include <sys/stat.h>

namespace vell {
namespace {

// A window over a game of two colours on a small island: colour 0 (a person
// here) with a man2 and a capital holding 30, colour 1 (the computer) beside it.
struct WindowFixture {
    QTemporaryDir dir;
    Game game;
    std::unique_ptr<MainWindow> window;
    int man = 0, target = 0, capital = 0;

    WindowFixture() {
        game.programFolder = dir.path().toStdString() + "/";
        game.options.showTips = 0;
        game.options.showWarning = 0;
        window = std::make_unique<MainWindow>(game);
        window->Renderer().CreateIslandImage();
        window->Renderer().LoadBuiltinPictures();
        window->Renderer().CreateFonts();
        window->Renderer().CreateDrawingTools();
        window->BoardResized(800, 580);
    }

    void StartGame() {
        game.board = test::MakeBoard({});
        test::FillRect(game.board, 10, 12, 10, 11, LAND, 0);
        test::FillRect(game.board, 13, 15, 10, 11, LAND, 1);
        man = HexIndex(11, 10);
        target = HexIndex(13, 10);
        game.board[man].content = MAN2;
        GameRecord& r = game.rec;
        r.iColours = 2;
        r.iKind[0] = KIND_PERSON;
        r.iKind[1] = KIND_COMPUTER;
        r.iPlaying = 1;
        r.iGameOver = 0;
        r.iCurrentColour = 0;
        r.iDay = 1;
        r.iTimeLimit = 0;
        FindProvinces(game, 0);
        capital = game.provinces[game.board[man].province].capital;
        game.board[capital].treasury = 30;
        TakeTurnStartSnapshot(game);
        game.undoDepth = 0;
        window->RenderView(RENDER_ALL);
    }

    QPoint At(int hex) const { return BoardToWindow(game, HexPixelX(hex), HexPixelY(hex)); }

    void Mouse(QEvent::Type type, QPoint p, Qt::MouseButton button) {
        const Qt::MouseButtons held =
            type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
        QMouseEvent e(type, QPointF(p), QPointF(window->Board()->mapToGlobal(p)), button, held,
                      Qt::NoModifier);
        QApplication::sendEvent(window->Board(), &e);
    }
    void Press(QPoint p, Qt::MouseButton b = Qt::LeftButton) {
        Mouse(QEvent::MouseButtonPress, p, b);
    }
    void Release(QPoint p, Qt::MouseButton b = Qt::LeftButton) {
        Mouse(QEvent::MouseButtonRelease, p, b);
    }
    void Move(QPoint p) { Mouse(QEvent::MouseMove, p, Qt::NoButton); }
    void Backspace() {
        QKeyEvent e(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
        QApplication::sendEvent(window->Board(), &e);
    }

    bool Enabled(int command) const { return window->Action(command)->isEnabled(); }
    void OpenMenus() {
        for (int m : {MENU_FILE, MENU_MOVE, MENU_OPTIONS})
            window->UpdateMenu(m);
    }
};

TEST(MainWindowMenus, WithoutAGame) {
    WindowFixture f;
    f.OpenMenus();
    for (int c : {CMD_NEW_CHALLENGE, CMD_NEW_FRIENDLY, CMD_NEW_NETWORK, CMD_OPEN, CMD_MAP_EDITOR})
        EXPECT_TRUE(f.Enabled(c)) << c;
    for (int c : {CMD_SAVE, CMD_SAVE_AS, CMD_RESTART, CMD_UNDO, CMD_UNDO_ALL, CMD_AUTO_MOVE,
                  CMD_END_TURN, CMD_SURRENDER})
        EXPECT_FALSE(f.Enabled(c)) << c;
}

TEST(MainWindowMenus, DuringAGameByWhoseTurnItIs) {
    WindowFixture f;
    f.StartGame();
    f.OpenMenus();
    for (int c : {CMD_SAVE, CMD_SAVE_AS, CMD_RESTART, CMD_AUTO_MOVE, CMD_END_TURN, CMD_SURRENDER})
        EXPECT_TRUE(f.Enabled(c)) << c;
    EXPECT_FALSE(f.Enabled(CMD_UNDO)); // nothing done yet
    EXPECT_FALSE(f.Enabled(CMD_UNDO_ALL));
    EXPECT_TRUE(f.Enabled(CMD_NEW_NETWORK));

    ASSERT_EQ(LiftMan(f.game, f.man, 0, 0), 1);
    f.OpenMenus();
    EXPECT_TRUE(f.Enabled(CMD_UNDO));
    EXPECT_TRUE(f.Enabled(CMD_UNDO_ALL));

    // A computer colour, a colour taken over, a player elsewhere: the Move menu is grey.
    for (auto setUp :
         {+[](Game& g) { g.rec.iCurrentColour = 1; }, +[](Game& g) { g.rec.iTakenOver[0] = 1; },
          +[](Game& g) { g.rec.iKind[0] = KIND_NETWORK; }}) {
        WindowFixture w;
        w.StartGame();
        ASSERT_EQ(LiftMan(w.game, w.man, 0, 0), 1);
        setUp(w.game);
        w.OpenMenus();
        for (int c : {CMD_UNDO, CMD_UNDO_ALL, CMD_AUTO_MOVE, CMD_END_TURN, CMD_SURRENDER})
            EXPECT_FALSE(w.Enabled(c)) << c;
    }

    // During Auto move the colour is still the person's: the menu stays enabled.
    f.game.iComputerMoving = 1;
    f.OpenMenus();
    EXPECT_TRUE(f.Enabled(CMD_END_TURN));

    f.game.rec.iGameOver = 1;
    f.OpenMenus();
    for (int c : {CMD_SAVE, CMD_SAVE_AS, CMD_RESTART, CMD_UNDO, CMD_END_TURN})
        EXPECT_FALSE(f.Enabled(c)) << c;
    EXPECT_TRUE(f.Enabled(CMD_NEW_CHALLENGE));
}

TEST(MainWindowMenus, OptionsAreTicked) {
    WindowFixture f;
    f.game.options.gameSounds = 1;
    f.game.options.networkSounds = 0;
    f.game.options.showWarning = 1;
    f.game.options.showTips = 0;
    f.game.options.colourScheme = 6; // Black and white
    f.OpenMenus();
    EXPECT_TRUE(f.window->Action(CMD_GAME_SOUNDS)->isChecked());
    EXPECT_FALSE(f.window->Action(CMD_NETWORK_SOUNDS)->isChecked());
    EXPECT_TRUE(f.window->Action(CMD_SHOW_WARNING)->isChecked());
    EXPECT_FALSE(f.window->Action(CMD_SHOW_TIPS)->isChecked());
    EXPECT_FALSE(f.window->Action(CMD_SHOW_GRAPHS)->isChecked());
    for (int s = 0; s < SCHEME_COUNT; ++s) {
        EXPECT_EQ(f.window->Action(SchemeCommand(s))->isChecked(), s == 6) << s;
        EXPECT_TRUE(f.window->Action(SchemeCommand(s))->isEnabled());
    }
    f.window->RunCommand(CMD_SHOW_TIPS);
    f.window->RunCommand(CMD_GAME_SOUNDS);
    f.OpenMenus();
    EXPECT_TRUE(f.window->Action(CMD_SHOW_TIPS)->isChecked());
    EXPECT_FALSE(f.window->Action(CMD_GAME_SOUNDS)->isChecked());
    // In a network game the schemes are grey.
    f.game.iNetworkStatus = NET_HOST;
    f.OpenMenus();
    EXPECT_FALSE(f.window->Action(SchemeCommand(1))->isEnabled());
    EXPECT_FALSE(f.Enabled(CMD_NEW_CHALLENGE));
    f.game.iNetworkStatus = NET_NONE;
}

TEST(MainWindowMenus, ANetworkGameGreysTheFileMenuAndRenamesNewNetworkGame) {
    WindowFixture f;
    LoadLanguageFile(f.game.texts, std::string(VELL_SOURCE_DIR) + "/data/", "English");
    f.StartGame();
    const int greyed[] = {CMD_NEW_CHALLENGE, CMD_NEW_FRIENDLY, CMD_OPEN,      CMD_SAVE,
                          CMD_SAVE_AS,       CMD_RESTART,      CMD_MAP_EDITOR};
    for (int role : {NET_HOST, NET_JOINED, NET_PERMANENT, NET_NONE}) {
        f.game.iNetworkStatus = role;
        f.OpenMenus();
        for (int c : greyed)
            EXPECT_EQ(f.Enabled(c), role == NET_NONE) << role << " " << c;
        EXPECT_TRUE(f.Enabled(CMD_NEW_NETWORK)) << role;
        const int text = role == NET_NONE ? TEXT_START_NETWORK : TEXT_LEAVE_NETWORK;
        EXPECT_EQ(f.window->Action(CMD_NEW_NETWORK)->text().toStdString(), f.game.TextOf(text))
            << role;
    }
}

TEST(MainWindowNetwork, ARemotePlayersPointerCarriesItsPiece) {
    WindowFixture f;
    f.StartGame();
    f.game.iNetworkStatus = NET_HOST;
    f.game.rec.iKind[1] = KIND_NETWORK;
    f.game.rec.iCurrentColour = 1;
    f.game.rec.iInHand = MAN2;
    struct Case {
        int width, height, viewX, viewY;
    };
    const Case cases[] = {{800, 580, 0, 0}, {700, 480, -30, 20}, {701, 481, 10, -5}};
    for (const Case& c : cases) {
        f.window->BoardResized(c.width, c.height);
        f.game.rec.iViewX = c.viewX;
        f.game.rec.iViewY = c.viewY;
        f.game.iPointerX = 400;
        f.game.iPointerY = 300;
        f.window->Front().Redraw(RENDER_POINTER);
        // The inverse of the board position a sender puts in its holding message.
        const QPoint at(400 - (800 - c.width) / 2 - c.viewX, 300 - (580 - c.height) / 2 - c.viewY);
        EXPECT_EQ(f.window->Renderer().PointerPos(), at) << c.width;
        EXPECT_EQ(RemotePointerInWindow(f.game), at);
    }
    // The person here moves: the pointer is the mouse's, not the remote one.
    f.game.rec.iCurrentColour = 0;
    f.window->SetPointerPos(5, 6);
    f.window->Front().Redraw(RENDER_POINTER);
    EXPECT_EQ(f.window->Renderer().PointerPos(), QPoint(5, 6));
    f.game.iNetworkStatus = NET_NONE;
}

TEST(MainWindowMouse, AScriptedTurn) {
    WindowFixture f;
    f.StartGame();
    Game& g = f.game;

    // Press on the man: he is in hand.
    f.Press(f.At(f.man));
    EXPECT_EQ(g.rec.iInHand, MAN2);
    EXPECT_EQ(g.board[f.man].content, LAND);
    // Drag him to the enemy hex and let go: the hex is captured.
    const QPoint from = f.At(f.man), to = f.At(f.target);
    for (int k = 1; k <= 4; ++k)
        f.Move(from + (to - from) * k / 4);
    EXPECT_EQ(g.iDragMoved, 1);
    f.Release(to);
    EXPECT_EQ(g.rec.iInHand, 0);
    EXPECT_EQ(g.board[f.target].colour, 0);
    EXPECT_EQ(g.board[f.target].content, MAN2);
    EXPECT_EQ(g.board[f.target].moved, 1);

    // A right click buys a man from the selected province.
    const int cap = g.provinces[g.rec.iSelected].capital;
    const int before = g.board[cap].treasury;
    f.Move(QPoint(300, 300));
    f.Release(QPoint(300, 300), Qt::RightButton);
    EXPECT_EQ(g.rec.iInHand, MAN1);
    EXPECT_EQ(g.board[cap].treasury, before - MAN_PRICE);
    // Backspace takes the purchase back.
    f.Backspace();
    EXPECT_EQ(g.rec.iInHand, 0);
    EXPECT_EQ(g.board[cap].treasury, before);
    // The capture is still there.
    EXPECT_EQ(g.board[f.target].colour, 0);
}

TEST(MainWindowMouse, ClickWithoutDragCarriesTheManAndBackspaceReturnsHim) {
    WindowFixture f;
    f.StartGame();
    f.Press(f.At(f.man));
    f.Release(f.At(f.man));
    EXPECT_EQ(f.game.rec.iInHand, MAN2); // still in hand, following the pointer
    EXPECT_EQ(f.game.rec.iLifted, 0);
    // A right click while the left button holds a lifted man buys nothing.
    WindowFixture d;
    d.StartGame();
    d.Press(d.At(d.man));
    d.Release(QPoint(300, 300), Qt::RightButton);
    EXPECT_EQ(d.game.rec.iInHand, MAN2);
    // Backspace during the drag: the man goes back to his hex.
    d.Backspace();
    EXPECT_EQ(d.game.rec.iInHand, 0);
    EXPECT_EQ(d.game.board[d.man].content, MAN2);
}

TEST(MainWindowMouse, EndTurnButtonActsOnReleaseOverIt) {
    WindowFixture f;
    f.StartGame();
    // Nothing left to do, so that End turn asks nothing.
    f.game.board[f.man].moved = 1;
    f.game.board[f.capital].treasury = 5;
    const QPoint button(800 - 40, 580 - 15);
    f.Press(button);
    EXPECT_EQ(f.game.iEndTurnPressed, 1);
    f.Release(QPoint(400, 300));
    QApplication::processEvents();
    EXPECT_EQ(f.game.iEndTurnPressed, 0);
    EXPECT_EQ(f.game.rec.iCurrentColour, 0);
    f.Press(button);
    f.Release(button);
    QApplication::processEvents();
    EXPECT_EQ(f.game.rec.iCurrentColour, 1); // the computer's turn
}

TEST(MainWindowMouse, AModalWindowOpenedDuringAPressEndsIt) {
    // The modal window takes the release: the press must not outlive it.
    WindowFixture f;
    f.StartGame();
    f.game.rec.iSelected = f.game.board[f.man].province;
    f.window->show();
    f.Press(QPoint(300, 300)); // sea: a view drag with the button held
    ASSERT_EQ(f.window->Pointer().buttonDown, 1);
    ASSERT_EQ(f.window->Pointer().draggingView, 1);
    {
        QDialog modal(f.window.get());
        modal.setModal(true);
        modal.show();
        QApplication::processEvents();
        EXPECT_EQ(f.window->Pointer().buttonDown, 0);
        EXPECT_EQ(f.window->Pointer().draggingView, 0);
    }
    QApplication::processEvents();
    // The first right click after it buys a man.
    f.Release(QPoint(300, 300), Qt::RightButton);
    EXPECT_EQ(f.game.rec.iInHand, MAN1);
}

TEST(MainWindowMouse, DraggingTheViewStopsAtTheClamp) {
    WindowFixture f;
    f.StartGame();
    f.window->BoardResized(600, 400);
    f.Press(QPoint(100, 100)); // sea: a view drag
    EXPECT_EQ(f.window->Pointer().draggingView, 1);
    f.Move(QPoint(90, 95));
    EXPECT_EQ(f.game.rec.iViewX, 10);
    EXPECT_EQ(f.game.rec.iViewY, 5);
    f.Move(QPoint(-900, -900));
    EXPECT_EQ(f.game.rec.iViewX, 100); // 400 - 600 / 2
    EXPECT_EQ(f.game.rec.iViewY, 90);  // 290 - 400 / 2
    EXPECT_EQ(f.game.rec.iScrollX, 100);
    f.Release(QPoint(-900, -900));
    EXPECT_EQ(f.window->Pointer().draggingView, 0);
    // A full-size window cannot scroll.
    f.window->BoardResized(800, 580);
    EXPECT_EQ(f.game.rec.iViewX, 0);
    EXPECT_EQ(f.game.rec.iViewY, 0);
}

TEST(MainWindowMouse, MinimapClickSetsTheGlideTarget) {
    WindowFixture f;
    f.StartGame();
    f.window->BoardResized(500, 460);
    // (x - W + 68) * 5.44444466, (y - 68) * 14 * 0.384615391, then clamped to 150 and 60.
    f.Press(QPoint(500 - 68 + 9, 68 + 5));
    EXPECT_EQ(f.game.rec.iScrollX, 49); // 9 x 5.44444466f is just above 49
    EXPECT_EQ(f.game.rec.iScrollY, 26);
    f.Release(QPoint(500 - 68 + 9, 68 + 5));
    f.Press(QPoint(499, 131));
    EXPECT_EQ(f.game.rec.iScrollX, 150);
    EXPECT_EQ(f.game.rec.iScrollY, 60);
}

TEST(MainWindowStartScreen, AClickOnAnIslandSeedsTheGeneratorFromTheClock) {
    WindowFixture f;
    constexpr uint32_t SENTINEL = 12345;
    // Draws the New Game dialog might make before it shows: an unseeded
    // generator would be in one of these states.
    constexpr int DRAWS_LOOKED_AT = 100;
    f.game.random.Seed(SENTINEL);
    SharedRandom unseeded;
    unseeded.Seed(SENTINEL);
    std::vector<uint32_t> reachable{unseeded.State()};
    for (int k = 0; k < DRAWS_LOOKED_AT; ++k) {
        unseeded.Next();
        reachable.push_back(unseeded.State());
    }
    // The dialog the click opens is closed as soon as it shows.
    int dialogs = 0;
    uint32_t stateWhileOpen = SENTINEL;
    QTimer closer;
    closer.setInterval(10);
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            ++dialogs;
            stateWhileOpen = f.game.random.State();
            d->reject();
        }
    });
    closer.start();
    int x = 0, y = 0;
    StartScreenCellCentre(5, 800, 580, x, y);
    f.Press(QPoint(x, y));
    f.Release(QPoint(x, y));
    for (int k = 0; k < 200 && dialogs == 0; ++k)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    ASSERT_EQ(dialogs, 1);
    EXPECT_EQ(std::find(reachable.begin(), reachable.end(), stateWhileOpen), reachable.end());
    EXPECT_EQ(f.game.rec.iPlaying, 0); // cancelled: no game
}

TEST(MainWindowClose, WritesTheThreeFiles) {
    WindowFixture f;
    f.StartGame();
    f.game.highScores[3] = {2, 17};
    f.window->close();
    const QString folder = f.dir.path() + "/";
    EXPECT_EQ(QFileInfo(folder + HIGH_SCORES_FILE).size(),
              static_cast<qint64>(HIGH_SCORES_FILE_BYTES));
    EXPECT_EQ(QFileInfo(folder + OPTIONS_FILE).size(), static_cast<qint64>(OPTIONS_FILE_BYTES));
    EXPECT_EQ(QFileInfo(folder + CURRENT_GAME_FILE).size(),
              42316 + 2 * 48); // day 1: two day records
    Game again;
    ASSERT_EQ(ReadCurrentGame(f.game.programFolder, again.rec, again.board, again.provinces,
                              again.dayStats),
              1);
    EXPECT_EQ(again.board, f.game.board);
    HighScoreTable scores{};
    ReadHighScores(f.game.programFolder, scores);
    EXPECT_EQ(scores[3], (HighScore{2, 17}));
}

TEST(MainWindowClose, EveryFileThatCannotBeWrittenIsReportedWithItsReason) {
    WindowFixture f;
    f.StartGame();
    // Names no write may replace: the close can write none of its files.
    for (const char* name : {HIGH_SCORES_FILE, CURRENT_GAME_FILE, OPTIONS_FILE})
        ASSERT_EQ(mkfifo((f.game.programFolder + name).c_str(), 0600), 0);
    std::vector<QString> shown;
    QTimer closer;
    closer.setInterval(10);
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            shown.push_back(box->text());
            box->accept();
        }
    });
    closer.start();
    f.window->close();
    ASSERT_EQ(shown.size(), 3u);
    const QString reason = QStringLiteral("\n\n(") +
                           QString::fromUtf8(f.game.TextOf(TEXT_REASON_NOT_REGULAR)) +
                           QStringLiteral(")");
    EXPECT_EQ(shown[0], QString::fromUtf8(f.game.TextOf(TEXT_SCORES_WRITE_FAILED)) + reason);
    EXPECT_EQ(shown[1], QString::fromUtf8(f.game.TextOf(TEXT_GAME_WRITE_FAILED)) + reason);
    EXPECT_EQ(shown[2], QString::fromUtf8(f.game.TextOf(TEXT_OPTIONS_WRITE_FAILED)) + reason);
}

} // namespace
} // namespace vell

namespace vell {
namespace {

// The window at a zoom: every board pixel shows as zoom x zoom pixels and
// the mouse is mapped back, so the game sees picture pixels as at 1x.
struct ZoomFixture : WindowFixture {
    explicit ZoomFixture(int zoom) {
        window->Board()->SetZoom(zoom);
        window->BoardResized(800, 580);
        game.board = test::MakeBoard({});
        test::FillRect(game.board, 1, 25, 1, 20, LAND, 0);
        test::FillRect(game.board, 26, 28, 1, 20, LAND, 1);
        GameRecord& r = game.rec;
        r.iColours = 2;
        r.iKind[0] = KIND_PERSON;
        r.iKind[1] = KIND_COMPUTER;
        r.iPlaying = 1;
        r.iGameOver = 0;
        r.iCurrentColour = 0;
        r.iDay = 1;
        r.iTimeLimit = 0;
        FindProvinces(game, 0);
        TakeTurnStartSnapshot(game);
        window->RenderView(RENDER_ALL);
    }
    int z() const { return window->Board()->Zoom(); }
    Qt::CursorShape CursorAt(QPoint logical) {
        Move(logical);
        return window->Board()->cursor().shape();
    }
};

TEST(MainWindowZoom, HitTestingAt2xMatches1xForEveryPointOfAPixel) {
    // The cases of the hit test at 1x (grid points of even and odd columns,
    // the column edges), tried at every logical point of the enlarged pixel:
    // the pointing hand shows over the one man on the expected hex only.
    struct Case {
        int x, y;     // picture point
        int col, row; // the hex it hits
    };
    const Case cases[] = {
        {21 * 2, 24 * 3 - 4, 2, 3},
        {21 * 3, 24 * 3 + 8, 3, 3},
        {21 * 10, 24 * 7 - 4, 10, 7},
        {21 * 11, 24 * 7 + 8, 11, 7},
        {21 * 20, 24 * 12 - 4, 20, 12},
        {74, 92, 4, 4},
        {73, 92, 3, 4},
        {94, 92, 4, 4},
        {95, 92, 5, 4},
    };
    for (const int zoom : {1, 2}) {
        ZoomFixture f(zoom);
        for (const Case& c : cases) {
            const int hex = HexIndex(c.col, c.row);
            f.game.board[hex].content = MAN1;
            f.game.board[hex].moved = 0;
            for (int dy = 0; dy < zoom; ++dy)
                for (int dx = 0; dx < zoom; ++dx) {
                    const QPoint at(c.x * zoom + dx, c.y * zoom + dy);
                    EXPECT_EQ(f.CursorAt(at), Qt::PointingHandCursor)
                        << zoom << "x at " << c.x << "," << c.y << " +" << dx << "," << dy;
                }
            // Half a column further on is another hex (for the centres): no man there.
            if (HitTestHex(c.x + 11, c.y, 0, 0, 800, 580) != hex) {
                EXPECT_EQ(f.CursorAt(QPoint((c.x + 11) * zoom, c.y * zoom)), Qt::ArrowCursor)
                    << zoom << "x beside " << c.x << "," << c.y;
            }
            f.game.board[hex].content = LAND;
        }
    }
}

TEST(MainWindowZoom, DraggingKeepsTheTwoPixelThresholdInPicturePixels) {
    for (const int zoom : {1, 2}) {
        ZoomFixture f(zoom);
        const int man = HexIndex(10, 7);
        f.game.board[man].content = MAN2;
        f.game.board[man].moved = 0;
        const QPoint centre(HexPixelX(man) * zoom, HexPixelY(man) * zoom);
        f.Press(centre);
        ASSERT_EQ(f.game.rec.iInHand, MAN2) << zoom;
        // Two picture pixels (and anything short of the third) are no drag.
        f.Move(centre + QPoint(2 * zoom + zoom - 1, 0));
        EXPECT_EQ(f.game.iDragMoved, 0) << zoom;
        f.Move(centre + QPoint(3 * zoom, 0));
        EXPECT_EQ(f.game.iDragMoved, 1) << zoom;
        // Dropped back on his own hex: he stands there again.
        f.Release(centre);
        EXPECT_EQ(f.game.rec.iInHand, 0) << zoom;
        EXPECT_EQ(f.game.board[man].content, MAN2) << zoom;
    }
}

TEST(MainWindowZoom, The2xPictureIsEveryPixelDoubledWithoutSmoothing) {
    ZoomFixture f(2);
    BoardWidget* board = f.window->Board();
    f.window->setMinimumSize(1, 1);
    f.window->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    f.window->resize(1600, 1160 + f.window->menuBar()->sizeHint().height());
    f.window->layout()->activate();
    ASSERT_EQ(board->size(), QSize(1600, 1160));
    f.window->BoardResized(800, 580);
    f.window->RenderView(RENDER_ALL);
    QImage shown(1600, 1160, QImage::Format_RGB32);
    shown.fill(Qt::magenta);
    board->render(&shown);
    const QImage& picture = f.window->Renderer().Screen();
    int differing = 0;
    // Probes over the board, the side panel and the End-turn button.
    for (const QPoint p : {QPoint(0, 0), QPoint(210, 165), QPoint(211, 166), QPoint(400, 290),
                           QPoint(700, 60), QPoint(720, 300), QPoint(760, 565), QPoint(799, 579)})
        for (int dy = 0; dy < 2; ++dy)
            for (int dx = 0; dx < 2; ++dx)
                differing += shown.pixel(2 * p.x() + dx, 2 * p.y() + dy) != picture.pixel(p);
    EXPECT_EQ(differing, 0);
    EXPECT_EQ(f.window->Board()->maximumSize(), QSize(1600, 1160));
}

TEST(MainWindowZoom, TheOptionsMenuChoosesAndTicksTheZoom) {
    WindowFixture f;
    f.window->UseWorkAreas({QRect(0, 0, 4000, 3000)});
    for (const int command : {CMD_ZOOM_2X, CMD_ZOOM_1X, CMD_ZOOM_3X, CMD_ZOOM_2X}) {
        f.window->RunCommand(command);
        const int zoom = 1 + (command - CMD_ZOOM_1X);
        EXPECT_EQ(f.window->Zoom(), zoom);
        EXPECT_EQ(f.game.options.zoom, zoom); // remembered in Options.dat
        f.window->UpdateMenu(MENU_OPTIONS);
        for (const int other : {CMD_ZOOM_1X, CMD_ZOOM_2X, CMD_ZOOM_3X})
            EXPECT_EQ(f.window->Action(other)->isChecked(), other == command) << other;
    }
}

TEST(MainWindowZoom, OnlyFactorsThatFitTheScreenAreOfferedAndFallingShowsTheWholePicture) {
    WindowFixture f;
    // 1280 x 1024: the 2x picture (1600 x 1160) does not fit, 1x does.
    f.window->UseWorkAreas({QRect(0, 0, 1280, 1024)});
    f.window->UpdateMenu(MENU_OPTIONS);
    EXPECT_TRUE(f.window->Action(CMD_ZOOM_1X)->isEnabled());
    EXPECT_FALSE(f.window->Action(CMD_ZOOM_2X)->isEnabled());
    EXPECT_FALSE(f.window->Action(CMD_ZOOM_3X)->isEnabled());
    f.window->RunCommand(CMD_ZOOM_2X);
    EXPECT_EQ(f.window->Zoom(), 1);
    // A stored 3x gives way to the largest factor that fits.
    f.game.options.zoom = 3;
    f.window->PlaceWindow();
    EXPECT_EQ(f.window->Zoom(), 1);

    // On a screen where 2x fits, a window made small at 2x shows the whole
    // picture again when the factor falls.
    f.window->UseWorkAreas({QRect(0, 0, 2560, 1600)});
    f.window->show();
    QApplication::processEvents();
    f.window->RunCommand(CMD_ZOOM_2X);
    ASSERT_EQ(f.window->Zoom(), 2);
    f.window->resize(1280, 1000);
    QApplication::processEvents();
    f.window->RunCommand(CMD_ZOOM_1X);
    ASSERT_EQ(f.window->Zoom(), 1);
    QApplication::processEvents();
    EXPECT_EQ(f.window->Board()->size(), QSize(BOARD_PICTURE_WIDTH, BOARD_PICTURE_HEIGHT));
}

TEST(MainWindowPlace, AStoredRectangleFarOffTheScreenIsBroughtBack) {
    struct Case {
        int left, top, right, bottom;
    };
    const Case cases[] = {{100000, 50, 100816, 688},
                          {-90000, -70000, -89184, -69362},
                          {5, 100000, 821, 100638},
                          {INT32_MIN + 1, INT32_MIN + 1, INT32_MAX, INT32_MAX}};
    for (const Case& c : cases) {
        WindowFixture f;
        Options& o = f.game.options;
        o.windowLeft = c.left;
        o.windowTop = c.top;
        o.windowRight = c.right;
        o.windowBottom = c.bottom;
        o.hasWindowRect = true;
        f.window->PlaceWindow();
        const QRect work = f.window->screen()->availableGeometry();
        const QRect placed = f.window->frameGeometry();
        EXPECT_TRUE(work.contains(placed.topLeft())) << c.left << "," << c.top;
        EXPECT_LE(placed.right(), work.right()) << c.left << "," << c.top;
        EXPECT_LE(placed.bottom(), work.bottom()) << c.left << "," << c.top;
    }
}

} // namespace
} // namespace vell
