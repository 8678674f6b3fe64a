// The main window of the desktop program.
#include "ui/window/MainWindow.h"

#include "flow/GameFlow.h"
#include "flow/Timers.h"
#include "model/ColourSchemes.h"
#include "model/Game.h"
#include "model/Limits.h"
#include "model/TextTable.h"
#include "ui/dialogs/ColourChooser.h"
#include "ui/dialogs/MapEditor.h"
#include "ui/help/AboutBox.h"
#include "ui/help/HelpWindow.h"
#include "ui/help/TutorialDialog.h"
#include "ui/help/WebPages.h"
#include "ui/window/Menus.h"
#include "ui/window/WindowGeometry.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QDesktopServices>
#include <QDialog>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QSessionManager>
#include <QShortcut>
#include <QUrl>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace vell {

namespace {
// Messages of start-up when pictures cannot be made.
constexpr const char* NO_MEMORY_FOR_BITMAPS =
    "There wasn't enough memory to create all the offscreen bitmaps!\nYou may notice problems "
    "playing the game...";
constexpr const char* NO_MEMORY_FOR_ISLAND = "There wasn't enough memory to create the bitmaps!";
constexpr const char* NO_MEMORY_CAPTION = "Oh dear...";
// A close asked for by the system turns down open modal windows for at
// most this many turns of the event loop (one may open another), then
// writes the files whatever is still open.
constexpr int CLOSE_MODAL_WAITS = 20;
// The work area assumed when the window is on no screen (a headless run).
constexpr int FALLBACK_WORK_WIDTH = 1024;
constexpr int FALLBACK_WORK_HEIGHT = 768;

uint32_t TickCount() {
    return static_cast<uint32_t>(QDateTime::currentMSecsSinceEpoch());
}

bool InProgress(const Game& game) {
    return game.rec.iPlaying == 1;
}
} // namespace

// ---- The board widget ----

BoardWidget::BoardWidget(MainWindow& window) : QWidget(&window), window_(window) {
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMaximumSize(BOARD_PICTURE_WIDTH, BOARD_PICTURE_HEIGHT);
    setFocusPolicy(Qt::StrongFocus);
}

void BoardWidget::SetZoom(int zoom) {
    zoom_ = std::clamp(zoom, ZOOM_MIN, ZOOM_MAX);
    setMaximumSize(ScaledSize(QSize(BOARD_PICTURE_WIDTH, BOARD_PICTURE_HEIGHT), Scale()));
}

qreal BoardWidget::Scale() const {
    return ZoomScale(zoom_, devicePixelRatioF());
}

QRect BoardWidget::WidgetAreaOf(const QRect& picture) const {
    return PictureToWidget(picture, Scale());
}

void BoardWidget::paintEvent(QPaintEvent* event) {
    // Painting only copies out of the finished picture, enlarged by the
    // zoom without smoothing.
    QPainter p(this);
    const QRect dirty = event->rect();
    const qreal scale = Scale();
    const QImage& screen = window_.Renderer().Screen();
    const QRect shown(0, 0, window_.GameState().iClientWidth, window_.GameState().iClientHeight);
    const QRect source = WidgetToPictureRect(dirty, scale).intersected(shown);
    // A strip narrower than one enlarged pixel at the right or bottom edge.
    if (!PictureToWidget(shown, scale).contains(dirty)) p.fillRect(dirty, Qt::black);
    if (source.isEmpty()) return;
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    p.scale(scale, scale);
    p.drawImage(source.topLeft(), screen, source);
}

void BoardWidget::mousePressEvent(QMouseEvent* event) {
    const QPoint p = WidgetToPicture(event->position(), Scale());
    window_.BoardPress(event->button(), p.x(), p.y());
}

void BoardWidget::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint p = WidgetToPicture(event->position(), Scale());
    window_.BoardRelease(event->button(), p.x(), p.y());
}

void BoardWidget::mouseMoveEvent(QMouseEvent* event) {
    const QPoint p = WidgetToPicture(event->position(), Scale());
    window_.BoardMove(p.x(), p.y());
}

void BoardWidget::resizeEvent(QResizeEvent*) {
    // The client size in picture pixels: what the game's view works with.
    const QPoint size = WidgetToPicture(QPointF(width(), height()), Scale());
    window_.BoardResized(size.x(), size.y());
}

// ---- The window ----

MainWindow::MainWindow(Game& game) : game_(game), session_(game), renderer_(game), clock_(game) {
    setWindowTitle(QString::fromUtf8(PROGRAM_CAPTION));
    front_ = std::make_unique<QtFrontEnd>(game_, renderer_, this);
    previousFront_ = game_.front;
    game_.front = front_.get();
    board_ = new BoardWidget(*this);
    setCentralWidget(board_);
    renderer_.invalidate = [this](const QRect& area) {
        if (board_) board_->repaint(board_->WidgetAreaOf(area));
    };
    front_->showArrow = [this] { board_->setCursor(Qt::ArrowCursor); };
    front_->refreshGraphs = [this] {
        if (graphs_) graphs_->Refresh();
    };
    front_->playSound = [this](Sound sound) {
        if (sounds_) PlayGameSound(game_, theme_, *sounds_, sound);
    };
    network_ = std::make_unique<NetworkPlay>(game_, this);
    front_->waitingRoomChanged = [this] {
        network_->WaitingRoomChanged();
        // The board behind a waiting room is not played: its frame loses
        // the hands, the timer and the banner's middle place (and gets them
        // back when the room closes).
        if (InProgress(game_)) front_->Redraw(RENDER_ALL);
    };
    front_->questionOwner = [this]() -> QWidget* {
        QDialog* waiting = network_->WaitingDialog();
        return waiting && waiting->isVisible() ? waiting : nullptr;
    };
    front_->peopleInRoom = [this] { return static_cast<int>(network_->WaitingNames().size()); };
    connect(network_.get(), &NetworkPlay::stopped, this, [this] {
        if (InProgress(game_)) front_->Redraw(RENDER_ALL);
    });
    BuildMenus();
    // The window's create message: the frame and panel pictures.
    if (!renderer_.CreateWindowImages())
        QMessageBox::information(this, QString::fromUtf8(PROGRAM_CAPTION),
                                 QString::fromUtf8(NO_MEMORY_FOR_BITMAPS));
    for (const Accelerator& a : Accelerators()) {
        auto* shortcut = new QShortcut(QKeySequence(Qt::CTRL | static_cast<Qt::Key>(a.key)), this);
        const int command = a.command;
        connect(shortcut, &QShortcut::activated, this, [this, command] { RunCommand(command); });
    }
    // The end of the desktop session: the session manager asks for the data
    // first (the files are written; the session may still go on), and the
    // program quits after. A quit that comes some other way writes them too.
    connect(qApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager&) {
        if (!started_ || closing_) return;
        RememberWindowRect();
        front_->SetUnattended(true);
        WriteFilesAtClose();
        front_->SetUnattended(false);
    });
    connect(qApp, &QCoreApplication::aboutToQuit, this, [this] {
        if (!started_ || closing_) return;
        front_->SetUnattended(true);
        FinishClose();
    });
}

MainWindow::~MainWindow() {
    clock_.Stop();
    renderer_.invalidate = nullptr;
    if (game_.front == front_.get()) game_.front = previousFront_;
    renderer_.DeleteDrawingTools();
    renderer_.DeleteFonts();
    renderer_.Images().FreeAll();
}

QAction* MainWindow::Action(int command) const {
    const auto it = actions_.find(command);
    return it == actions_.end() ? nullptr : it->second;
}

void MainWindow::AddEntry(QMenu* menu, const MenuEntry& entry) {
    switch (entry.kind) {
    case MenuEntry::Separator:
        menu->addSeparator();
        return;
    case MenuEntry::LanguageMenu:
        languageMenu_ = menu->addMenu(QString::fromUtf8(entry.text));
        {
            QAction* none = languageMenu_->addAction(QStringLiteral("none"));
            none->setData(CMD_LANGUAGE_PLACEHOLDER);
        }
        connect(languageMenu_, &QMenu::triggered, this,
                [this](QAction* a) { RunCommand(a->data().toInt()); });
        return;
    case MenuEntry::ThemesMenu:
        themesMenu_ = menu->addMenu(QString::fromUtf8(entry.text));
        {
            QAction* none = themesMenu_->addAction(QStringLiteral("none"));
            none->setData(CMD_THEME_PLACEHOLDER);
        }
        connect(themesMenu_, &QMenu::triggered, this,
                [this](QAction* a) { RunCommand(a->data().toInt()); });
        return;
    case MenuEntry::ColoursMenu:
        coloursMenu_ = menu->addMenu(QString::fromUtf8(entry.text));
        for (const MenuEntry& e : ColoursMenu())
            AddEntry(coloursMenu_, e);
        return;
    case MenuEntry::Item:
        break;
    }
    QAction* action = menu->addAction(QString::fromUtf8(entry.text));
    action->setData(entry.command);
    action->setCheckable(entry.checkable);
    const int command = entry.command;
    connect(action, &QAction::triggered, this, [this, command] { RunCommand(command); });
    actions_[command] = action;
}

QMenu* MainWindow::BuildMenu(const MenuDescription& description) {
    QMenu* menu = menuBar()->addMenu(QString::fromUtf8(description.title));
    for (const MenuEntry& e : description.entries)
        AddEntry(menu, e);
    return menu;
}

void MainWindow::BuildMenus() {
    const std::vector<MenuDescription>& menus = MainMenus();
    for (size_t k = 0; k < menus.size() && k < 4; ++k) {
        menus_[k] = BuildMenu(menus[k]);
        const int position = static_cast<int>(k);
        connect(menus_[k], &QMenu::aboutToShow, this, [this, position] { UpdateMenu(position); });
    }
}

bool MainWindow::CommandEnabled(int command) const {
    return vell::CommandEnabled(game_, command);
}

void MainWindow::UpdateMenu(int position) {
    auto enable = [this](int command) {
        if (QAction* a = Action(command)) a->setEnabled(CommandEnabled(command));
    };
    auto tick = [this](int command, bool on) {
        if (QAction* a = Action(command)) a->setChecked(on);
    };
    if (position == MENU_FILE) {
        for (int c : {CMD_NEW_CHALLENGE, CMD_NEW_FRIENDLY, CMD_NEW_NETWORK, CMD_OPEN, CMD_SAVE,
                      CMD_SAVE_AS, CMD_RESTART, CMD_MAP_EDITOR})
            enable(c);
        if (QAction* a = Action(CMD_NEW_NETWORK)) {
            const int number = game_.Networked() ? TEXT_LEAVE_NETWORK : TEXT_START_NETWORK;
            a->setText(game_.texts.Has(number)
                           ? QString::fromUtf8(game_.TextOf(number))
                           : QString::fromUtf8(DefaultTextOfCommand(CMD_NEW_NETWORK)));
        }
    } else if (position == MENU_MOVE) {
        for (int c : {CMD_UNDO, CMD_UNDO_ALL, CMD_AUTO_MOVE, CMD_END_TURN, CMD_SURRENDER})
            enable(c);
    } else if (position == MENU_OPTIONS) {
        tick(CMD_GAME_SOUNDS, game_.options.gameSounds != 0);
        tick(CMD_NETWORK_SOUNDS, game_.options.networkSounds != 0);
        tick(CMD_SHOW_WARNING, game_.options.showWarning != 0);
        tick(CMD_SHOW_TIPS, game_.options.showTips != 0);
        tick(CMD_SHOW_GRAPHS, GraphsOpen());
        for (int z = ZOOM_MIN; z <= ZOOM_MAX; ++z) {
            tick(CMD_ZOOM_1X + (z - ZOOM_MIN), z == Zoom());
            if (QAction* a = Action(CMD_ZOOM_1X + (z - ZOOM_MIN)))
                a->setEnabled(z == Zoom() || ZoomOffered(z));
        }
        for (int s = 0; s < SCHEME_COUNT; ++s) {
            const int command = SchemeCommand(s);
            tick(command, s == ValidScheme(game_.options.colourScheme));
            enable(command);
        }
        if (themesMenu_)
            for (QAction* a : themesMenu_->actions())
                a->setChecked(a->data().toInt() == CMD_THEME_FIRST + game_.options.themeIndex);
        if (languageMenu_)
            for (QAction* a : languageMenu_->actions())
                a->setChecked(a->data().toInt() ==
                              CMD_LANGUAGE_FIRST + game_.options.languageIndex);
    }
}

void MainWindow::PostCommand(int command) {
    QTimer::singleShot(0, this, [this, command] { RunCommand(command); });
}

void MainWindow::StartChallengeOn(int island) {
    game_.random.Seed(TickCount());
    NewGame(game_, 0, island + 1);
}

void MainWindow::RunCommand(int command) {
    if (!CommandEnabled(command)) return;
    if (IsLanguageCommand(command)) {
        SelectLanguage(command - CMD_LANGUAGE_FIRST);
        return;
    }
    if (IsThemeCommand(command)) {
        SelectTheme(command - CMD_THEME_FIRST);
        return;
    }
    switch (RunGameCommand(game_, command, TickCount())) {
    case CommandOutcome::Done:
        // A new colour scheme: new pens and brushes, and the board redrawn.
        if (SchemeOfCommand(command) >= 0) {
            renderer_.DeleteDrawingTools();
            renderer_.CreateDrawingTools();
            RedrawAfterLookChange(false);
        }
        return;
    case CommandOutcome::Disabled:
        return;
    case CommandOutcome::ForTheWindow:
        break;
    }
    switch (command) {
    case CMD_NEW_NETWORK:
        network_->NewNetworkGameCommand();
        break;
    case CMD_EXIT:
        close();
        break;
    case CMD_WEBSITE:
    case CMD_MORE_GAMES:
    case CMD_MORE_THEMES:
    case CMD_MORE_ISLANDS:
        OpenWebPage(this, game_, command);
        break;
    case CMD_MAP_EDITOR:
        OpenMapEditor(this, game_, renderer_.Images().spriteSheet);
        break;
    case CMD_SHOW_GRAPHS:
        ToggleGraphs(graphs_, this, game_);
        break;
    case CMD_INSTRUCTIONS:
        OpenHelp(this, game_);
        break;
    case CMD_TUTORIAL:
        OpenTutorial(this, game_, renderer_.Images().spriteSheet);
        break;
    case CMD_ABOUT: {
        SilentSoundPlayer silence;
        OpenAboutBox(this, game_, sounds_ ? *sounds_ : static_cast<SoundPlayer&>(silence),
                     renderer_.Images().spriteSheet);
        break;
    }
    case CMD_ZOOM_1X:
    case CMD_ZOOM_2X:
    case CMD_ZOOM_3X:
        SetZoom(ZOOM_MIN + (command - CMD_ZOOM_1X));
        break;
    default:
        break;
    }
}

void MainWindow::RedrawAfterLookChange(bool newLook) {
    if (graphs_) graphs_->Refresh();
    if (InProgress(game_)) {
        if (newLook)
            front_->IslandChanged();
        else
            front_->PaletteChanged();
        front_->Redraw(RENDER_ALL);
    } else {
        renderer_.DrawStartScreen(game_.iChallengeIsland);
    }
}

void MainWindow::SelectLanguage(int k) {
    if (k < 0 || k >= session_.Languages().Count()) return;
    session_.UseLanguage(k);
    InstallQtTranslation(session_.Languages().LanguageName(k));
    TranslateMenus(menuBar(), game_.texts, game_.Networked());
    UpdateTitle(game_);
    RedrawAfterLookChange(true);
}

// ---- Timers, painting and sizing ----

void MainWindow::SetPointerPos(int x, int y) {
    renderer_.SetPointerPos(x, y);
}

void MainWindow::RenderView(int flags) {
    front_->Redraw(flags);
}

void MainWindow::BoardResized(int width, int height) {
    game_.iClientWidth = std::clamp(width, 1, BOARD_PICTURE_WIDTH);
    game_.iClientHeight = std::clamp(height, 1, BOARD_PICTURE_HEIGHT);
    ClampView(game_);
    if (!started_) return;
    if (InProgress(game_))
        front_->Redraw(RENDER_ALL);
    else
        renderer_.DrawStartScreen(game_.iChallengeIsland);
}

void MainWindow::RememberWindowRect() {
    if (isMinimized() || !started_) return;
    const QRect r = frameGeometry();
    game_.options.windowLeft = r.left();
    game_.options.windowTop = r.top();
    game_.options.windowRight = r.left() + r.width();
    game_.options.windowBottom = r.top() + r.height();
    game_.options.hasWindowRect = true;
}

void MainWindow::moveEvent(QMoveEvent* event) {
    QMainWindow::moveEvent(event);
    RememberWindowRect();
    if (network_) network_->MainWindowMoved();
}

void MainWindow::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    RememberWindowRect();
    if (network_) network_->MainWindowMoved();
}

void MainWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    ApplySizeLimits();
}

qreal MainWindow::ScreenRatio() const {
    return screen() ? screen()->devicePixelRatio() : devicePixelRatioF();
}

void MainWindow::UseWorkAreas(const QList<QRect>& areas) {
    workAreas_ = areas;
}

QList<QRect> MainWindow::AvailableAreas() const {
    if (!workAreas_.isEmpty()) return workAreas_;
    QList<QRect> areas;
    // The window's own screen first: it stands in when the window is on none.
    if (QScreen* own = screen()) areas.append(own->availableGeometry());
    for (QScreen* s : QGuiApplication::screens())
        if (s != screen()) areas.append(s->availableGeometry());
    if (areas.isEmpty()) areas.append(QRect(0, 0, FALLBACK_WORK_WIDTH, FALLBACK_WORK_HEIGHT));
    return areas;
}

void MainWindow::ApplySizeLimits() {
    // Frame sizes are known only once the window manager has framed us.
    const int menuH = menuBar()->isVisible() ? menuBar()->sizeHint().height() : 0;
    const SizeLimits limits =
        WindowSizeLimits(board_->Scale(), FrameSize(), menuH, AvailableAreas().first());
    setMinimumSize(limits.least);
    setMaximumSize(limits.most);
}

QSize MainWindow::FrameSize() const {
    return QSize(std::max(0, frameGeometry().width() - geometry().width()),
                 std::max(0, frameGeometry().height() - geometry().height()));
}

bool MainWindow::ZoomOffered(int zoom) const {
    return ZoomFits(zoom, ScreenRatio(), FrameSize(), menuBar()->sizeHint().height(),
                    AvailableAreas().first());
}

void MainWindow::SetZoom(int zoom) {
    zoom = std::clamp(zoom, ZOOM_MIN, ZOOM_MAX);
    // A factor whose picture does not fit the screen is not offered.
    if (zoom != board_->Zoom() && !ZoomOffered(zoom)) return;
    game_.options.zoom = zoom;
    if (zoom == board_->Zoom()) return;
    const bool falling = zoom < board_->Zoom();
    // Growing, the same part of the picture stays in view, enlarged;
    // falling, the window shows the whole picture again (as far as the
    // screen allows), whatever the larger factor had to leave out.
    const QSize client = falling ? QSize(BOARD_PICTURE_WIDTH, BOARD_PICTURE_HEIGHT)
                                 : QSize(game_.iClientWidth, game_.iClientHeight);
    const QSize around = size() - board_->size();
    board_->SetZoom(zoom);
    setMinimumSize(1, 1);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    resize(ScaledSize(client, board_->Scale()) + around);
    ApplySizeLimits();
    const QRect kept = KeepOnScreen(frameGeometry(), AvailableAreas());
    if (kept.topLeft() != frameGeometry().topLeft()) move(kept.topLeft());
    board_->update();
}

// The extent between two stored window edges, worked out in 64 bits (the
// options file may hold any 32-bit corners) and held to 1..limit.
static int StoredSpan(int32_t from, int32_t to, int limit) {
    const int64_t span = static_cast<int64_t>(to) - static_cast<int64_t>(from);
    return static_cast<int>(std::clamp<int64_t>(span, 1, limit));
}

// A stored corner far beyond any screen is brought to this much first, so
// that the rectangle can be held in ints and moved onto a screen.
static constexpr int STORED_CORNER_LIMIT = 1 << 20;

QRect MainWindow::StoredFrame(int extraWidth, int extraHeight) const {
    const Options& o = game_.options;
    const int menuH = menuBar()->sizeHint().height();
    const QSize most =
        ScaledSize(QSize(BOARD_PICTURE_WIDTH, BOARD_PICTURE_HEIGHT), board_->Scale());
    const QRect frame(std::clamp(o.windowLeft, -STORED_CORNER_LIMIT, STORED_CORNER_LIMIT),
                      std::clamp(o.windowTop, -STORED_CORNER_LIMIT, STORED_CORNER_LIMIT),
                      StoredSpan(o.windowLeft, o.windowRight, most.width() + extraWidth),
                      StoredSpan(o.windowTop, o.windowBottom, most.height() + menuH + extraHeight));
    return KeepOnScreen(frame, AvailableAreas());
}

void MainWindow::PlaceWindow() {
    const QRect work = AvailableAreas().first();
    const int menuH = menuBar()->sizeHint().height();
    // A stored factor whose picture does not fit this screen gives way to
    // the largest that does.
    board_->SetZoom(LargestFittingZoom(ZoomInUse(game_.options.zoom, ScreenRatio()), ScreenRatio(),
                                       FrameSize(), menuH, work));
    const Options& o = game_.options;
    if (o.hasWindowRect && o.windowRight > o.windowLeft && o.windowBottom > o.windowTop) {
        // The stored rectangle is the outer frame; the frame is added back
        // once shown. It is kept on the available screen area.
        const QRect frame = StoredFrame(0, 0);
        move(frame.topLeft());
        resize(frame.size());
    } else {
        const QSize picture =
            ScaledSize(QSize(BOARD_PICTURE_WIDTH, BOARD_PICTURE_HEIGHT), board_->Scale());
        const int outerW = std::min(picture.width(), work.width());
        const int outerH = std::min(picture.height() + menuH, work.height());
        resize(outerW, outerH);
        move(work.left() + (work.width() - outerW) / 2, work.top() + (work.height() - outerH) / 2);
    }
}

void MainWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Backspace) {
        RunCommand(CMD_UNDO);
        return;
    }
    QMainWindow::keyPressEvent(event);
}

// ---- The mouse ----

void MainWindow::Apply(const InputResult& r) {
    if (r.setCursor) {
        switch (r.cursor) {
        case CursorShape::Arrow:
            board_->setCursor(Qt::ArrowCursor);
            break;
        case CursorShape::Wait:
            board_->setCursor(Qt::WaitCursor);
            break;
        case CursorShape::PointingHand:
            board_->setCursor(Qt::PointingHandCursor);
            break;
        case CursorShape::SizeAll:
            board_->setCursor(Qt::SizeAllCursor);
            break;
        }
    }
    if (r.postCommand) PostCommand(r.postCommand);
    if (r.startChallengeIsland >= 0) {
        const int island = r.startChallengeIsland;
        QTimer::singleShot(0, this, [this, island] { StartChallengeOn(island); });
    }
    if (r.openGraphs) RunCommand(CMD_SHOW_GRAPHS);
}

void MainWindow::BoardPress(Qt::MouseButton button, int x, int y) {
    // The mouse stays with the board while the button is down (Qt's implicit grab).
    if (button == Qt::LeftButton) Apply(LeftButtonDown(game_, *this, pointer_, x, y));
}

void MainWindow::BoardRelease(Qt::MouseButton button, int x, int y) {
    if (button == Qt::LeftButton)
        Apply(LeftButtonUp(game_, *this, pointer_, x, y));
    else if (button == Qt::RightButton)
        Apply(RightButtonUp(game_, *this, pointer_, x, y));
}

void MainWindow::BoardMove(int x, int y) {
    Apply(MouseMove(game_, *this, pointer_, x, y));
}

bool MainWindow::event(QEvent* event) {
    // A modal window that opens while the left button is held (the New Game
    // dialog after a click on the start screen, a question) takes the release
    // with it: the board never hears of it. The press ends here instead, so
    // that a held button does not go on refusing right-click purchases or
    // dragging the view.
    if (event->type() == QEvent::WindowBlocked) {
        pointer_.buttonDown = 0;
        pointer_.draggingView = 0;
    }
    return QMainWindow::event(event);
}

// ---- Start-up and close ----

bool MainWindow::StartUp() {
    // The steps without a window are the session's (platform/Session.h).
    sounds_ = MakeSoundPlayer();
    // Initial state and options.
    session_.ReadOptionsAtStart(TickCount());
    // Each person's turn start writes the current game (a kill costs at
    // most that turn).
    game_.iSaveAtPersonTurn = 1;
    PlaceWindow();
    // Themes.
    if (!ListThemesIntoMenu()) return false;
    // The island picture and the built-in pictures.
    if (!renderer_.CreateIslandImage())
        QMessageBox::warning(this, QString::fromUtf8(NO_MEMORY_CAPTION),
                             QString::fromUtf8(NO_MEMORY_FOR_ISLAND));
    renderer_.LoadBuiltinPictures();
    // Run-time values.
    session_.ResetStartUpValues();
    // Language.
    const int language = session_.ChooseStartLanguage();
    if (language < 0) {
        AskForLanguageFiles(this, QString::fromStdString(game_.programFolder), LANGUAGES_PAGE);
        return false;
    }
    FillLanguageMenu(languageMenu_, session_.Languages(), CMD_LANGUAGE_PLACEHOLDER);
    session_.UseLanguage(language);
    InstallQtTranslation(session_.Languages().LanguageName(language));
    // Theme.
    ApplyStartTheme();
    // Timers.
    clock_.Start();
    // Scores, drawing tools and fonts.
    session_.ReadScores();
    renderer_.CreateDrawingTools();
    renderer_.CreateFonts();
    started_ = true;
    // Resume the game of the last run.
    if (session_.ResumeCurrentGame()) {
        renderer_.CreateDrawingTools();
        front_->IslandChanged();
        ClampView(game_);
        front_->Redraw(RENDER_ALL);
        UpdateTitle(game_);
    } else {
        renderer_.DrawStartScreen(game_.iChallengeIsland);
    }
    TranslateMenus(menuBar(), game_.texts, game_.Networked());
    UpdateTitle(game_);
    show();
    ApplySizeLimits();
    // The stored rectangle is the outer frame: once the window manager has
    // framed the window, its frame is taken off the size again.
    if (game_.options.hasWindowRect) {
        QTimer::singleShot(0, this, [this] {
            const int frameW = frameGeometry().width() - geometry().width();
            const int frameH = frameGeometry().height() - geometry().height();
            if (frameW <= 0 && frameH <= 0) return;
            const QRect frame = StoredFrame(frameW, frameH);
            resize(std::max(1, frame.width() - frameW), std::max(1, frame.height() - frameH));
            move(frame.topLeft());
        });
    }
    PostCommand(CMD_ABOUT);
    return true;
}

void MainWindow::WriteFilesAtClose() {
    session_.WriteFilesAtClose();
}

void MainWindow::FinishClose() {
    network_->CloseChatWindow();
    RememberWindowRect();
    WriteFilesAtClose();
    network_->Stop();
    clock_.Stop();
    closing_ = true;
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (closing_) {
        event->accept();
        return;
    }
    // Leaving a network game with others in it is asked first.
    if (!network_->MayClose()) {
        event->ignore();
        return;
    }
    FinishClose();
    event->accept();
}

void MainWindow::CloseWithoutQuestions() {
    if (closing_) {
        QCoreApplication::quit();
        return;
    }
    // A modal window (a question, a dialog) is turned down, as its close box
    // would; the operation that opened it finishes on the next turns of the
    // event loop, and the files are then written in a settled state.
    if (QWidget* modal = QApplication::activeModalWidget();
        modal && modalWaits_ < CLOSE_MODAL_WAITS) {
        ++modalWaits_;
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
        QTimer::singleShot(0, this, &MainWindow::CloseWithoutQuestions);
        return;
    }
    front_->SetUnattended(true);
    FinishClose();
    close();
    QCoreApplication::quit();
}

} // namespace vell

// ---- Themes ----

namespace vell {

bool MainWindow::ListThemesIntoMenu() {
    if (!session_.ListThemeFiles(MessageBoxWarning(this))) return false;
    const ThemeList& themes = session_.Themes();
    const QList<QAction*> placeholders = themesMenu_->actions();
    for (int n : ThemeMenuOrder(themes.themeCount())) {
        QAction* a =
            themesMenu_->addAction(QString::fromStdString(themes.entries[static_cast<size_t>(n)]));
        a->setData(CMD_THEME_FIRST + n);
        a->setCheckable(true);
    }
    for (QAction* a : placeholders)
        if (a->data().toInt() == CMD_THEME_PLACEHOLDER) {
            themesMenu_->removeAction(a);
            delete a;
        }
    return true;
}

bool MainWindow::UseTheme(int n) {
    if (!LoadTheme(game_, session_.Themes(), n, theme_, MessageBoxWarning(this))) return false;
    renderer_.SetSpriteSheet(theme_.spriteSheet);
    renderer_.DeleteDrawingTools();
    renderer_.CreateDrawingTools();
    return true;
}

void MainWindow::ApplyStartTheme() {
    const int n = StartThemeIndex(session_.Themes(), game_.options.themeIndex);
    game_.options.themeIndex = static_cast<int16_t>(n);
    if (UseTheme(n)) return;
    // The stored theme cannot be used (its file or picture is gone): the
    // first other theme that loads stands in.
    for (int k = 0; k < session_.Themes().themeCount(); ++k)
        if (k != n && UseTheme(k)) return;
    // None loads: the board is drawn without pieces rather than not at all.
}

void MainWindow::SelectTheme(int k) {
    if (k < 0 || k >= session_.Themes().themeCount()) return;
    if (!UseTheme(k)) return;
    RedrawAfterLookChange(true);
}

} // namespace vell
