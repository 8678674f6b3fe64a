// The main window: start-up in its order (the session's steps with the
// window's menus and pictures between them), the menu bar and its
// accelerators, the commands that open windows, the game clock, painting
// from the renderer's finished picture, sizing, keys, the board's mouse
// events and the close. The commands' rules are flow/Commands.h, the
// session platform/Session.h, the drawing ui/render.
#pragma once

#include "platform/GameClock.h"
#include "platform/Session.h"
#include "ui/dialogs/GraphsWindow.h"
#include "ui/network/NetworkPlay.h"
#include "ui/render/BoardRenderer.h"
#include "ui/render/SoundPlayer.h"
#include "ui/render/Themes.h"
#include "ui/window/BoardInput.h"
#include "ui/window/LanguageMenu.h"
#include "ui/window/Menus.h"
#include "ui/window/QtFrontEnd.h"

#include <QMainWindow>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <map>
#include <memory>

class QAction;
class QMenu;

namespace vell {

struct Game;
class MainWindow;

// Menu positions of the menu bar and of the Options menu's submenus.
constexpr int MENU_FILE = 0, MENU_MOVE = 1, MENU_OPTIONS = 2, MENU_HELP = 3;

// The board area of the window: paints the dirty rectangle of the finished
// picture and passes the mouse to BoardInput.
class BoardWidget : public QWidget {
  public:
    explicit BoardWidget(MainWindow& window);

    // The zoom: device pixels per picture pixel (1..ZOOM_MAX). The picture
    // is shown enlarged without smoothing, and the mouse is mapped back to
    // picture pixels, so everything behind it works as at 1x.
    void SetZoom(int zoom);
    int Zoom() const { return zoom_; }
    // Logical pixels of this widget per picture pixel.
    qreal Scale() const;
    // The widget area that shows a picture rectangle.
    QRect WidgetAreaOf(const QRect& picture) const;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    MainWindow& window_;
    int zoom_ = 1;
};

class MainWindow : public QMainWindow, public BoardSurface {
    Q_OBJECT
  public:
    // game.programFolder must be set.
    explicit MainWindow(Game& game);
    ~MainWindow() override;

    // Start-up from reading the options to showing the window. False when
    // the program cannot run (no theme or language file): it should end.
    bool StartUp();

    // A command of the menu, an accelerator or the program. RunCommand
    // carries it out when its menu item would be enabled now: the game's
    // own commands through RunGameCommand (flow/Commands.h), the ones that
    // open windows here.
    void RunCommand(int command);
    void PostCommand(int command);
    bool CommandEnabled(int command) const;
    // The enabling and ticking rules of one menu (0 File, 1 Move, 2 Options),
    // applied when it opens.
    void UpdateMenu(int position);
    QAction* Action(int command) const;
    QMenu* LanguageMenu() const { return languageMenu_; }
    QMenu* ThemesMenu() const { return themesMenu_; }

    // The zoom in use (Options::zoom, else what the screen suggests), and
    // a new choice: a larger factor keeps showing the same part of the
    // picture, a smaller one shows the whole picture again. Only factors
    // whose whole picture fits the available screen area are offered (and
    // taken); 1x always is.
    int Zoom() const { return board_ ? board_->Zoom() : 1; }
    void SetZoom(int zoom);
    bool ZoomOffered(int zoom) const;
    // Work areas that stand in for the screens' available areas (the first
    // is the window's own); empty gives the screens back. For tests.
    void UseWorkAreas(const QList<QRect>& areas);
    // Start-up's placing of the window: the zoom in use, then the stored
    // rectangle kept on the available screen area, else the centred default.
    void PlaceWindow();

    // The close sequence's writing of the three files.
    void WriteFilesAtClose();
    // The close asked for by the system (SIGTERM, SIGINT, SIGHUP, the end
    // of the desktop session): the close sequence without its questions.
    // Open modal windows are turned down first, so that the operation that
    // opened them finishes; then the three files are written, the window
    // closes and the program ends.
    void CloseWithoutQuestions();

    BoardRenderer& Renderer() { return renderer_; }
    QtFrontEnd& Front() { return *front_; }
    BoardWidget* Board() const { return board_; }
    Game& GameState() { return game_; }
    GameClock& Clock() { return clock_; }
    const BoardPointer& Pointer() const { return pointer_; }
    // Network play: its session, dialogs and chat window.
    NetworkPlay& Network() { return *network_; }

    // BoardSurface
    void SetPointerPos(int x, int y) override;
    void RenderView(int flags) override;
    bool GraphsOpen() const override { return !graphs_.isNull(); }

    // The mouse on the board (client coordinates).
    void BoardPress(Qt::MouseButton button, int x, int y);
    void BoardRelease(Qt::MouseButton button, int x, int y);
    void BoardMove(int x, int y);
    void BoardResized(int width, int height);

  protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    void BuildMenus();
    QMenu* BuildMenu(const MenuDescription& description);
    void AddEntry(QMenu* menu, const MenuEntry& entry);
    void Apply(const InputResult& result);
    void RememberWindowRect();
    void ApplySizeLimits();
    // The available areas of the screens (the work area), or a fallback.
    QList<QRect> AvailableAreas() const;
    qreal ScreenRatio() const;
    // The window manager's frame round the window (0 x 0 before it is framed).
    QSize FrameSize() const;
    // The stored outer rectangle of the options, its size held to what the
    // window may be (plus a frame of this size), kept on a screen.
    QRect StoredFrame(int extraWidth, int extraHeight) const;
    void RedrawAfterLookChange(bool newLook);
    void SelectLanguage(int k);
    void SelectTheme(int k);
    // The Themes submenu from the Themes folder; false when there is no theme.
    bool ListThemesIntoMenu();
    // The theme of the options (or 0) applied at start; when it cannot be
    // used the first other theme that loads stands in, and when none loads
    // the board is drawn without pieces (start-up goes on either way).
    void ApplyStartTheme();
    // Loads theme n and hands its picture to the renderer; false when it fails.
    bool UseTheme(int n);

    // The close sequence's steps after its questions.
    void FinishClose();
    void StartChallengeOn(int island);

    Game& game_;
    // The start-up, languages, themes list and close without windows.
    Session session_;
    BoardRenderer renderer_;
    std::unique_ptr<QtFrontEnd> front_;
    FrontEnd* previousFront_ = nullptr; // given back when the window goes
    BoardWidget* board_ = nullptr;
    BoardPointer pointer_;
    Theme theme_;
    std::unique_ptr<SoundPlayer> sounds_;
    std::unique_ptr<NetworkPlay> network_;

    std::map<int, QAction*> actions_;
    QMenu* menus_[4] = {};
    QMenu* languageMenu_ = nullptr;
    QMenu* coloursMenu_ = nullptr;
    QMenu* themesMenu_ = nullptr;
    // The three timers (platform/GameClock.h), started once start-up is done.
    GameClock clock_;
    bool started_ = false;
    bool closing_ = false;
    // Event-loop turns CloseWithoutQuestions has waited for modal windows.
    int modalWaits_ = 0;
    // The stand-in work areas of UseWorkAreas.
    QList<QRect> workAreas_;
    // The modeless graphs window while it is open.
    QPointer<GraphsWindow> graphs_;
};

} // namespace vell
