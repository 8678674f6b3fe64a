// The front end of the desktop program.
#include "ui/window/QtFrontEnd.h"

#include "model/Game.h"
#include "ui/dialogs/MessageBoxes.h"
#include "ui/dialogs/NewGameDialog.h"
#include "ui/dialogs/VictoryDialog.h"
#include "ui/render/BoardRenderer.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>

#include <cstdio>

namespace vell {

// Carries out what the game flow asks of the screen: redraws, questions, dialogs, sounds and the
// title. For a redraw it compares the board with a copy of what the island picture last showed,
// has the renderer repaint what differs, and then lets it render the view. Dialogs run modally and
// report a cancel as false or an empty path. Requests that belong to the main window go through
// callbacks, which may be left unset. The game and the renderer are held by reference and must
// outlive this object.
QtFrontEnd::QtFrontEnd(Game& game, BoardRenderer& renderer, QWidget* window)
    : game_(game), renderer_(renderer), window_(window) {}

void QtFrontEnd::SyncIsland() {
    const int current = game_.rec.iCurrentColour;
    // An unknown island counts as changed land, which also skips the comparison with copies that
    // mean nothing yet.
    bool landChanged = !islandKnown_;
    int owners = 0;
    // Stops at the first hex that turned from land to sea or back, since the whole picture is then
    // rebuilt and the count of owners no longer matters. The colour of a sea hex is ignored.
    for (int i = 0; i < BOARD_SIZE && !landChanged; ++i) {
        const bool land = game_.board[i].content != SEA;
        if (land != (shownContent_[i] != SEA))
            landChanged = true;
        else if (land && game_.board[i].colour != shownColour_[i])
            ++owners;
    }
    // The cheapest sufficient repaint is chosen: 1 redraws the sea as well, 0 keeps it. With 64
    // changed owners the hexes are drawn singly, with 65 the island is redrawn. A changed palette
    // needs the full redraw even when no owner changed.
    if (landChanged) {
        renderer_.DrawBoardImage(1);
    } else if (owners > HEX_REPAINT_LIMIT || paletteDirty_) {
        renderer_.DrawBoardImage(0);
    } else if (owners > 0) {
        for (int i = 0; i < BOARD_SIZE; ++i)
            if (game_.board[i].content != SEA && game_.board[i].colour != shownColour_[i])
                renderer_.DrawHexImage(i, game_.board[i].colour);
    }
    // The minimap is drawn for the current colour, so a new turn alone makes it stale.
    if (landChanged || owners > 0 || paletteDirty_ || current != shownMapColour_)
        renderer_.DrawMiniMap(current);
    else
        renderer_.MarkMiniMap(current);
    // The copies are taken last, because the single-hex repaint above still compares against the
    // old ones.
    for (int i = 0; i < BOARD_SIZE; ++i) {
        shownContent_[i] = game_.board[i].content;
        shownColour_[i] = game_.board[i].colour;
    }
    shownMapColour_ = current;
    islandKnown_ = true;
    paletteDirty_ = false;
}

// With iPointerX 500, a client 101 narrower than VIEW_WIDTH and iViewX -20, x is 500 - 50 + 20 =
// 470.
QPoint RemotePointerInWindow(const Game& game) {
    // The inverse of the board position a sender puts into its holding
    // message (halves rounded toward zero, as the sender's are).
    return {game.iPointerX - (VIEW_WIDTH - game.iClientWidth) / 2 - game.rec.iViewX,
            game.iPointerY - (VIEW_HEIGHT - game.iClientHeight) / 2 - game.rec.iViewY};
}

void QtFrontEnd::Redraw(int flags) {
    if (game_.rec.iPlaying == 0) return;
    // Must precede RenderView, which would otherwise show the old island. Without RENDER_BOARD the
    // differences are kept and picked up by the next redraw that has it.
    if (flags & RENDER_BOARD) SyncIsland();
    // A player at another computer moves: the piece in hand and the hand
    // follow that player's pointer.
    const int c = game_.rec.iCurrentColour;
    // The range test comes before the lookup because the current colour is used as an index into
    // iKind.
    if (game_.Networked() && c >= 0 && c < MAX_COLOURS && game_.rec.iKind[c] == KIND_NETWORK) {
        const QPoint p = RemotePointerInWindow(game_);
        renderer_.SetPointerPos(p.x(), p.y());
    }
    renderer_.RenderView(flags);
}

void QtFrontEnd::DrawStartScreen(int markIsland) {
    renderer_.DrawStartScreen(markIsland);
}

void QtFrontEnd::PlaySound(Sound sound) {
    // Calling an empty std::function throws, so this and the other callbacks are tested first.
    if (playSound) playSound(sound);
}

Answer QtFrontEnd::Ask(const std::string& text, const std::string& caption, Buttons buttons) {
    if (unattended_) {
        std::fprintf(stderr, "%s: %s\n", PROGRAM_CAPTION, text.c_str());
        // Any set of buttons other than Ok and YesNo is answered with Cancel.
        return buttons == Buttons::Ok      ? Answer::Ok
               : buttons == Buttons::YesNo ? Answer::No
                                           : Answer::Cancel;
    }
    const QString title = QString::fromUtf8(caption.empty() ? PROGRAM_CAPTION : caption.c_str());
    QWidget* owner = questionOwner ? questionOwner() : nullptr;
    return AskWithTexts(owner ? owner : window_, game_.texts, QString::fromUtf8(text.c_str()),
                        title, buttons);
}

void QtFrontEnd::ShowVictoryDialog(int colour) {
    VictoryDialog dialog(game_, colour, renderer_.Images().spriteSheet, victoryFrame_, window_);
    dialog.exec();
}

void QtFrontEnd::SetTitle(const std::string& title) {
    if (window_) window_->setWindowTitle(QString::fromUtf8(title.c_str()));
}

void QtFrontEnd::FlashIfInactive() {
    // The window flashes only when none of the program's windows is in front.
    if (window_ && !QApplication::activeWindow()) QApplication::alert(window_);
}

// Setup is written only when the dialog is accepted; after a cancel the caller's values are
// untouched.
bool QtFrontEnd::RunNewGameDialog(int mode, int proposedIsland, GameSetup& setup) {
    // The flow proposes the island 1-based; the dialog takes it 0-based.
    NewGameDialog dialog(game_, mode, proposedIsland - 1, window_);
    // Has to come before exec, which does not return until the dialog is closed.
    if (peopleInRoom) dialog.ShowPeopleInRoom(peopleInRoom());
    if (dialog.exec() != QDialog::Accepted) return false;
    setup = dialog.Setup();
    return true;
}

namespace {
QString GameFolder(const Game& game) {
    return game.programFolder.empty() ? QStringLiteral(".")
                                      : QString::fromStdString(game.programFolder);
}
} // namespace

// An empty string means that nothing was chosen.
std::string QtFrontEnd::AskOpenGameFile() {
    QFileDialog dialog(window_, QString(), GameFolder(game_), QString::fromUtf8(GAME_FILE_FILTER));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(QString::fromUtf8(GAME_FILE_SUFFIX));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().first().toStdString();
}

std::string QtFrontEnd::AskSaveGameFile(const std::string& suggestedPath) {
    QFileDialog dialog(window_, QString(), GameFolder(game_), QString::fromUtf8(GAME_FILE_FILTER));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // A name typed without an extension gets this one: "isle" becomes "isle.VEL".
    dialog.setDefaultSuffix(QString::fromUtf8(GAME_FILE_SUFFIX));
    // Qt asks before an existing file is replaced (no DontConfirmOverwrite).
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // A suggested file is offered by name; a suggested folder is where the dialog starts.
    const QString suggested = QString::fromStdString(suggestedPath);
    // A path that does not exist yet is no folder, so it is offered as a file name. An empty
    // suggestion leaves the dialog in the game folder.
    if (!suggested.isEmpty() && QFileInfo(suggested).isDir())
        dialog.setDirectory(suggested);
    else if (!suggested.isEmpty())
        dialog.selectFile(suggested);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().first().toStdString();
}

void QtFrontEnd::RefreshGraphs() {
    if (refreshGraphs) refreshGraphs();
}

void QtFrontEnd::ShowNormalCursor() {
    if (showArrow) showArrow();
}

void QtFrontEnd::WaitingRoomChanged() {
    if (waitingRoomChanged) waitingRoomChanged();
}

// The drawing tools are renewed at once, but the picture changes only when SyncIsland next runs.
void QtFrontEnd::ColoursChanged() {
    renderer_.CreateDrawingTools();
    // The hexes keep their owners but not their colours: repaint them all.
    paletteDirty_ = true;
}

} // namespace vell
