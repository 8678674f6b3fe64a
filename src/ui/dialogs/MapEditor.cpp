// The map editor window: menu, mouse rules and file commands; see MapEditor.h.
#include "ui/dialogs/MapEditor.h"

#include "flow/GameFlow.h"
#include "formats/MapFile.h"
#include "formats/ProgramFiles.h"
#include "islands/ShareOut.h"
#include "model/Board.h"
#include "model/Game.h"
#include "ui/dialogs/MessageBoxes.h"
#include "ui/render/ImageSet.h"
#include "ui/window/BoardInput.h"

#include <QAbstractButton>
#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

#include <utility>

namespace vell {

namespace {

// The commands of the File menu in menu order; item k has text 9600 + k.
constexpr int MENU_COMMANDS[5] = {CMD_MAP_NEW, CMD_MAP_OPEN, CMD_MAP_SAVE, CMD_MAP_SAVE_AS,
                                  CMD_MAP_CLOSE};
// Same order as MENU_COMMANDS, since BuildMenu pairs the two by index. These stay in the menu
// where the language file has no text.
constexpr const char* MENU_DEFAULTS[5] = {"&New", "&Open...", "&Save", "Save &as...", "&Close"};
constexpr const char* FILE_MENU_DEFAULT = "&File";

// The Cancel button of the file dialogs.

// The instruction texts are drawn in the heading font: 24 pixels, bold.
constexpr int HEADING_CELL_HEIGHT = 24;
constexpr int HEADING_WEIGHT = 700;

// Turns a Qt path into the bytes the system uses for file names, which the map file functions
// take.
std::string LocalPath(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

// The canvas: paints the editor's picture and hands it the mouse.
class CanvasWidget : public QWidget {
  public:
    // The fixed size keeps widget pixels and picture pixels the same, so mouse positions need no
    // scaling. Qt does not clear an opaque widget before painting, so paintEvent has to cover the
    // whole exposed rectangle.
    explicit CanvasWidget(MapEditorDialog& editor) : QWidget(&editor), editor_(editor) {
        setFixedSize(EDITOR_CANVAS_WIDTH, EDITOR_CANVAS_HEIGHT);
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

  protected:
    // Copies only the exposed part, from the same coordinates in the picture as in the widget.
    void paintEvent(QPaintEvent* event) override {
        QPainter p(this);
        const QRect r = event->rect();
        p.drawImage(r.topLeft(), editor_.Canvas(), r);
    }
    void mousePressEvent(QMouseEvent* event) override {
        const QPoint p = event->position().toPoint();
        editor_.Press(event->button(), p.x(), p.y());
    }
    // Qt sends a double click in place of the second press, so without this the second of two
    // quick clicks would be lost.
    void mouseDoubleClickEvent(QMouseEvent* event) override { mousePressEvent(event); }
    void mouseMoveEvent(QMouseEvent* event) override {
        const QPoint p = event->position().toPoint();
        editor_.Move(p.x(), p.y());
    }
    void mouseReleaseEvent(QMouseEvent*) override { editor_.Release(); }

  private:
    MapEditorDialog& editor_;
};

} // namespace

// Width and height are exclusive: x equal to EDITOR_CANVAS_WIDTH is already outside. Such a point,
// or a hex that IsLandArea refuses, gives -1, on which Press and Move leave the map alone.
int EditorHexAt(int x, int y) {
    if (x < 0 || y < 0 || x >= EDITOR_CANVAS_WIDTH || y >= EDITOR_CANVAS_HEIGHT) return -1;
    const int hex = HitTestHex(x, y, 0, 0, BOARD_PICTURE_WIDTH, BOARD_PICTURE_HEIGHT);
    return IsLandArea(hex) ? hex : -1;
}

// Messages and file choices go through the function members ask, chooseSavePath and
// chooseOpenPath, which are set here. The heading font must exist before DrawAndShow, and the menu
// before Translate.
MapEditorDialog::MapEditorDialog(Game& game, const QImage& spriteSheet, QWidget* parent)
    : QDialog(parent), game_(game), sheet_(spriteSheet) {
    setModal(true);
    heading_ = MakeFont(HEADING_CELL_HEIGHT, HEADING_WEIGHT);
    ask = [this](const QString& text, const QString& caption, Buttons buttons) {
        return AskWithTexts(this, game_.texts, text, caption, buttons, QMessageBox::Warning);
    };
    chooseSavePath = [this] {
        // The folder is created first so that the dialog can start in it.
        QDir().mkpath(MapsFolder());
        QFileDialog dialog(this, QString(), MapsFolder(), QString::fromUtf8(MAP_FILE_FILTER));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setDefaultSuffix(QString::fromUtf8(MAP_FILE_SUFFIX));
        // Qt asks before an existing file is replaced.
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        // The title is the text of "Save as" (item 3), the accept button that of "Save" (item 2).
        LabelFileDialog(dialog, TEXT_MAP_MENU_FIRST + 3, TEXT_MAP_MENU_FIRST + 2);
        // An empty path means that the user gave up; SaveMapAs and OpenMapFile test for it.
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return QString();
        return dialog.selectedFiles().first();
    };
    chooseOpenPath = [this] {
        QFileDialog dialog(this, QString(), MapsFolder(), QString::fromUtf8(MAP_FILE_FILTER));
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
        dialog.setDefaultSuffix(QString::fromUtf8(MAP_FILE_SUFFIX));
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        LabelFileDialog(dialog, TEXT_MAP_MENU_FIRST + 1, TEXT_MAP_MENU_FIRST + 1);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return QString();
        return dialog.selectedFiles().first();
    };

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The window takes the size of the menu bar and the fixed canvas and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    BuildMenu();
    layout->setMenuBar(menuBar_);
    canvasWidget_ = new CanvasWidget(*this);
    layout->addWidget(canvasWidget_);

    Translate();
    SetCaption();
    DrawAndShow();
}

MapEditorDialog::~MapEditorDialog() = default;

QString MapEditorDialog::Text(int number) const {
    return TextString(game_.TextOf(number));
}

// Texts that the language file lacks are left alone, so Qt's own labels remain.
void MapEditorDialog::LabelFileDialog(QFileDialog& dialog, int title, int accept) const {
    // Menu texts without their "&" and "...".
    auto plain = [this](int number) {
        // "Save &as..." becomes "Save as".
        return Text(number).remove(u'&').remove(QStringLiteral("...")).trimmed();
    };
    if (game_.texts.Has(title)) dialog.setWindowTitle(plain(title));
    if (game_.texts.Has(accept)) dialog.setLabelText(QFileDialog::Accept, plain(accept));
    if (game_.texts.Has(TEXT_BUTTON_CANCEL))
        dialog.setLabelText(QFileDialog::Reject, Text(TEXT_BUTTON_CANCEL));
}

// The two parts are joined without a separator, so a program folder that is set has to end with
// one, as "./" does.
QString MapEditorDialog::MapsFolder() const {
    const QString folder = QString::fromStdString(game_.programFolder);
    return (folder.isEmpty() ? QStringLiteral("./") : folder) + QString::fromUtf8(MAP_START_FOLDER);
}

void MapEditorDialog::BuildMenu() {
    menuBar_ = new QMenuBar(this);
    fileMenu_ = menuBar_->addMenu(QString::fromUtf8(FILE_MENU_DEFAULT));
    for (int k = 0; k < 5; ++k) {
        if (MENU_COMMANDS[k] == CMD_MAP_CLOSE) fileMenu_->addSeparator();
        actions_[k] = fileMenu_->addAction(QString::fromUtf8(MENU_DEFAULTS[k]));
        const int command = MENU_COMMANDS[k];
        // Queued, so that the menu has closed before a dialog opens.
        connect(actions_[k], &QAction::triggered, this, [this, command] {
            // The dialog is the timer's context object, so a command still waiting when the dialog
            // is destroyed does not run.
            QTimer::singleShot(0, this, [this, command] { RunCommand(command); });
        });
    }
}

void MapEditorDialog::Translate() {
    if (game_.texts.Has(TEXT_MAP_MENU_FILE)) fileMenu_->setTitle(Text(TEXT_MAP_MENU_FILE));
    for (int k = 0; k < 5; ++k)
        if (game_.texts.Has(TEXT_MAP_MENU_FIRST + k))
            actions_[k]->setText(Text(TEXT_MAP_MENU_FIRST + k));
}

// Gives null for a command that is not in the File menu.
QAction* MapEditorDialog::Action(int command) const {
    for (int k = 0; k < 5; ++k)
        if (MENU_COMMANDS[k] == command) return actions_[k];
    return nullptr;
}

void MapEditorDialog::SetCaption() {
    if (mapTitle_.isEmpty())
        setWindowTitle(Text(TEXT_MAP_EDITOR));
    else
        setWindowTitle(QStringLiteral("%1 - %2").arg(Text(TEXT_MAP_EDITOR), mapTitle_));
}

// Draws the whole picture anew from land_, then paints it at once instead of waiting for the event
// loop, so a drag shows each change. While the constructor runs the canvas is not yet visible, and
// only the picture is made.
void MapEditorDialog::DrawAndShow() {
    DrawEditorCanvas(canvas_, QRect(0, 0, EDITOR_CANVAS_WIDTH, EDITOR_CANVAS_HEIGHT), land_, game_,
                     sheet_, heading_);
    if (canvasWidget_ && canvasWidget_->isVisible()) canvasWidget_->repaint();
}

// The hex is used as an index without a check, so callers must pass a result of EditorHexAt that
// is not negative. The map counts as modified even when the hex already had this value.
void MapEditorDialog::Paint(int hex, int value) {
    land_[hex] = value;
    modified_ = true;
    DrawAndShow();
}

// A drag begins only with a press on a usable hex; a press elsewhere sets no flag, and the moves
// after it do nothing.
void MapEditorDialog::Press(Qt::MouseButton button, int x, int y) {
    if (button != Qt::LeftButton && button != Qt::RightButton) return;
    const int hex = EditorHexAt(x, y);
    if (hex < 0) return;
    if (button == Qt::LeftButton) {
        drawing_ = true;
        Paint(hex, MAP_LAND);
    } else {
        rubbing_ = true;
        Paint(hex, MAP_SEA);
    }
}

void MapEditorDialog::Move(int x, int y) {
    // Only a drag changes the map: a pointer passing over it leaves it as it was.
    if (!drawing_ && !rubbing_) return;
    // Leaving the canvas during a drag keeps the flags, so drawing goes on when the pointer
    // returns.
    const int hex = EditorHexAt(x, y);
    if (hex < 0) return;
    // With both buttons down, drawing wins over rubbing out.
    Paint(hex, drawing_ ? MAP_LAND : MAP_SEA);
}

// Releasing either button ends both kinds of drag.
void MapEditorDialog::Release() {
    drawing_ = false;
    rubbing_ = false;
}

void MapEditorDialog::RunCommand(int command) {
    switch (command) {
    case CMD_MAP_NEW:
        NewCommand();
        break;
    case CMD_MAP_OPEN:
        OpenCommand();
        break;
    case CMD_MAP_SAVE:
        SaveCommand();
        break;
    case CMD_MAP_SAVE_AS:
        SaveAsCommand();
        break;
    case CMD_MAP_CLOSE:
        CloseCommand();
        break;
    default:
        break;
    }
}

void MapEditorDialog::Tell(int text) {
    ask(Text(text), QString::fromUtf8(PROGRAM_CAPTION), Buttons::Ok);
}

// Writes land_ and reports a failure to the user itself, so callers need no message of their own.
// It leaves modified_ as it is; the save commands clear it on success.
bool MapEditorDialog::WriteTo(const QString& path) {
    FileError error;
    if (WriteMapFile(LocalPath(path), land_.data(), &error) == 1) return true;
    // The message names what was not saved and gives the system's reason.
    const std::string text =
        WithReason(game_.TextOf(TEXT_MAP_NOT_WRITTEN), FileReason(game_, error));
    ask(QString::fromUtf8(text.c_str()), QString::fromUtf8(PROGRAM_CAPTION), Buttons::Ok);
    return false;
}

// Callers go on unless the answer is Cancel. No gives the changes up, while Yes is returned only
// once the file has been written; a failed write or a closed file dialog turns Yes into Cancel. A
// box closed without a choice counts as Cancel too.
Answer MapEditorDialog::AskSaveMap() {
    const Answer a = ask(Text(TEXT_ASK_SAVE_MAP), Text(TEXT_MAP_EDITOR), Buttons::YesNoCancel);
    if (a != Answer::Yes) return a == Answer::No ? Answer::No : Answer::Cancel;
    // A map that could not be saved is not given up.
    if (!mapPath_.isEmpty()) return WriteTo(mapPath_) ? Answer::Yes : Answer::Cancel;
    return SaveMapAs() == 1 ? Answer::Yes : Answer::Cancel;
}

// Returns 1 when the map was written, and 0 when the user gave up or the write failed.
int MapEditorDialog::SaveMapAs() {
    const QString path = chooseSavePath();
    if (path.isEmpty()) return 0;
    // The map keeps its old name when the new file cannot be written.
    if (!WriteTo(path)) return 0;
    mapPath_ = path;
    mapTitle_ = QFileInfo(path).fileName();
    SetCaption();
    return 1;
}

int MapEditorDialog::OpenMapFile() {
    const QString path = chooseOpenPath();
    if (path.isEmpty()) return 0;
    // The file is read into a copy, so a read that fails halfway cannot damage the map being
    // edited.
    LandFlags cells = land_;
    if (ReadMapFile(LocalPath(path), cells.data()) != 1) {
        // The map on screen keeps its own name, so that a later Save cannot
        // write it over the file that failed to open.
        Tell(TEXT_MAP_NOT_READ);
        return 0;
    }
    land_ = cells;
    mapPath_ = path;
    mapTitle_ = QFileInfo(path).fileName();
    SetCaption();
    return 1;
}

// An unplayable island may still be saved, but only after the user agrees.
bool MapEditorDialog::ConfirmPlayable() {
    if (IsPlayableIsland(land_.data()) == 1) return true;
    return ask(Text(TEXT_SAVE_UNPLAYABLE), QString::fromUtf8(PROGRAM_CAPTION), Buttons::YesNo) ==
           Answer::Yes;
}

void MapEditorDialog::NewCommand() {
    if (modified_ && AskSaveMap() == Answer::Cancel) return;
    land_.fill(MAP_SEA);
    DrawAndShow();
    // With the path cleared, the next Save asks for a file name instead of overwriting the
    // previous map. SetCaption reads the title, so it comes after the clearing.
    mapPath_.clear();
    mapTitle_.clear();
    SetCaption();
    modified_ = false;
}

void MapEditorDialog::OpenCommand() {
    if (modified_ && AskSaveMap() == Answer::Cancel) return;
    // When no file is chosen or the read fails, the map and its modified flag stay as they were.
    if (OpenMapFile() == 1) {
        DrawAndShow();
        modified_ = false;
    }
}

void MapEditorDialog::SaveCommand() {
    if (!ConfirmPlayable()) return;
    if (mapPath_.isEmpty()) {
        SaveAsCommand();
        return;
    }
    // After a failed write the map stays modified, so closing the editor asks about it again.
    if (WriteTo(mapPath_)) modified_ = false;
}

void MapEditorDialog::SaveAsCommand() {
    if (!ConfirmPlayable()) return;
    if (SaveMapAs() == 1) modified_ = false;
}

void MapEditorDialog::CloseCommand() {
    if (modified_ && AskSaveMap() == Answer::Cancel) return;
    drawing_ = rubbing_ = false;
    // Calls the base class directly, because this class's reject leads back here. The picture is
    // freed only after the dialog has been hidden and no longer needs it for painting.
    QDialog::done(QDialog::Accepted);
    canvas_ = QImage();
}

// Qt calls this when the window is closed from its title bar, so that way out also asks about
// unsaved changes. After Cancel the dialog simply stays open.
void MapEditorDialog::reject() {
    CloseCommand();
}

void MapEditorDialog::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        // Queued, so that the key event is finished before a question opens or the dialog closes.
        // Returning here keeps QDialog from handling these keys itself.
        QTimer::singleShot(0, this, [this] { RunCommand(CMD_MAP_CLOSE); });
        return;
    default:
        break;
    }
    QDialog::keyPressEvent(event);
}

void OpenMapEditor(QWidget* parent, Game& game, const QImage& spriteSheet) {
    MapEditorDialog editor(game, spriteSheet, parent);
    // The size must be settled before the window is shown, because the centring below uses its
    // width and height.
    editor.adjustSize();
    if (parent) {
        // Moving only the top edge down shifts the centre by half of the margin.
        const QRect area = parent->frameGeometry().adjusted(0, EDITOR_CENTRE_TOP_MARGIN, 0, 0);
        editor.move(area.center() - QPoint(editor.width() / 2, editor.height() / 2));
    }
    // Blocks until the editor is closed; the dialog and its map are then destroyed with this
    // function's scope.
    editor.exec();
}

} // namespace vell
