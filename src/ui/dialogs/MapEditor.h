// The map editor: a modal window with its own File menu (New, Open, Save,
// Save as, Close) in which the left mouse button draws land and the right
// button rubs it out, hex by hex or in trails, only inside columns 1..30 and
// rows 1..22. It reads and writes map files with ReadMapFile and
// WriteMapFile (files/MapFile.h) in the Maps folder of the program folder,
// where the New Game dialog finds them. The canvas picture itself is
// EditorCanvas.h; the map file format is MapFile.h.
#pragma once

#include "model/FrontEnd.h"
#include "ui/dialogs/EditorCanvas.h"

#include <QDialog>
#include <QImage>
#include <QString>

#include <functional>

class QAction;
class QFileDialog;
class QMenu;
class QMenuBar;

namespace vell {

struct Game;

// Commands of the editor's File menu.
constexpr int CMD_MAP_NEW = 40043;
constexpr int CMD_MAP_OPEN = 40031;
constexpr int CMD_MAP_SAVE = 40032;
constexpr int CMD_MAP_SAVE_AS = 40033;
constexpr int CMD_MAP_CLOSE = 40047;

// Texts of the editor: its caption, the question before a changed map is
// given up, the question before an unplayable island is saved, and the
// two failures we report (a map file that cannot be written or read).
constexpr int TEXT_MAP_EDITOR = 5800;
constexpr int TEXT_ASK_SAVE_MAP = 5801;
constexpr int TEXT_SAVE_UNPLAYABLE = 5805;
constexpr int TEXT_MAP_NOT_WRITTEN = 5806;
constexpr int TEXT_MAP_NOT_READ = 5807;
// Texts of the File menu and its five items (New, Open, Save, Save as, Close).
constexpr int TEXT_MAP_MENU_FILE = 9000;
constexpr int TEXT_MAP_MENU_FIRST = 9600;

// The window is 660 x 622 pixels outside; its canvas keeps what is left of
// that below a classic frame, caption and menu bar: 652 x 576, which shows
// the whole box of columns 1..30 and rows 1..22 with the shadows.
constexpr int EDITOR_OUTER_WIDTH = 660;
constexpr int EDITOR_OUTER_HEIGHT = 622;
constexpr int EDITOR_CANVAS_WIDTH = 652;
constexpr int EDITOR_CANVAS_HEIGHT = 576;
// The window is centred over the main window's area from this far below its top.
constexpr int EDITOR_CENTRE_TOP_MARGIN = 16;

// The file dialogs: their filter, the extension they add, and the folder
// they start in (inside the program folder). The filter also names the
// lower-case extension, because file names are case-sensitive here and the
// game looks maps up as "<name>.isl".
inline constexpr const char* MAP_FILE_FILTER = "Vell maps (*.ISL *.isl)";
inline constexpr const char* MAP_FILE_SUFFIX = "isl";
inline constexpr const char* MAP_START_FOLDER = "Maps";

// The hex the editor paints at canvas point (x, y): HitTestHex over the
// 800 x 580 board with no view offset; -1 when that hex lies outside
// columns 1..30 and rows 1..22 (or the point lies off the canvas).
int EditorHexAt(int x, int y);

class MapEditorDialog : public QDialog {
    Q_OBJECT
  public:
    // The sprite sheet gives the sea; the dialog keeps a reference to it.
    MapEditorDialog(Game& game, const QImage& spriteSheet, QWidget* parent = nullptr);
    ~MapEditorDialog() override;

    // The mouse on the canvas (canvas coordinates).
    void Press(Qt::MouseButton button, int x, int y);
    void Move(int x, int y);
    void Release();

    // A command of the File menu (the CMD_MAP_* numbers).
    void RunCommand(int command);
    // The question before the current map is given up: Yes (saved), No
    // (give it up) or Cancel (keep editing; also when saving failed).
    Answer AskSaveMap();
    // The save dialog, then the file: 1 when a file was chosen and written.
    int SaveMapAs();
    // The open dialog, then the file: 1 when a file was chosen and read.
    int OpenMapFile();

    const LandFlags& Land() const { return land_; }
    bool Modified() const { return modified_; }
    bool Drawing() const { return drawing_; }
    bool RubbingOut() const { return rubbing_; }
    const QString& MapPath() const { return mapPath_; }
    const QString& MapTitle() const { return mapTitle_; }
    const QImage& Canvas() const { return canvas_; }
    QMenuBar* MenuBar() const { return menuBar_; }
    QAction* Action(int command) const;

    // How the editor asks and where it gets file names; the defaults are
    // message boxes and file dialogs, tests put scripted ones in. A path
    // chooser returns "" when the user cancels.
    std::function<Answer(const QString& text, const QString& caption, Buttons buttons)> ask;
    std::function<QString()> chooseSavePath;
    std::function<QString()> chooseOpenPath;

    // Close (40047), the close box and Escape all ask before a change is lost.
    void reject() override;

  protected:
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void BuildMenu();
    void Translate();
    void SetCaption();
    void DrawAndShow();
    void Paint(int hex, int value);
    void NewCommand();
    void OpenCommand();
    void SaveCommand();
    void SaveAsCommand();
    void CloseCommand();
    // The question before an unplayable island is saved; true to go on.
    bool ConfirmPlayable();
    // Writes the map to path; reports a failure (text 5806) and returns false.
    bool WriteTo(const QString& path);
    void Tell(int text);
    QString Text(int number) const;
    // The title and the buttons of a file dialog in the language of the game.
    void LabelFileDialog(QFileDialog& dialog, int title, int accept) const;
    QString MapsFolder() const;

    Game& game_;
    const QImage& sheet_;
    LandFlags land_{};
    QString mapPath_, mapTitle_;
    bool modified_ = false;
    bool drawing_ = false;
    bool rubbing_ = false;
    QImage canvas_;
    QFont heading_;
    QMenuBar* menuBar_ = nullptr;
    QMenu* fileMenu_ = nullptr;
    QWidget* canvasWidget_ = nullptr;
    QAction* actions_[5] = {};
};

// The map editor over `parent` (the main window); returns when it is closed.
void OpenMapEditor(QWidget* parent, Game& game, const QImage& spriteSheet);

} // namespace vell
