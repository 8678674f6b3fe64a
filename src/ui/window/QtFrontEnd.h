// The desktop program's front end: what the rules ask of the screen,
// carried out with Qt. Redraws go to the board renderer (which is kept in
// step with the board: a new island rebuilds the island picture, a change
// of owner repaints the hexes concerned); questions are QMessageBoxes;
// the Victory and New Game dialogs, the file dialogs, the title, the
// flashing of the window, the cursor and the sounds. Holds no game rules.
#pragma once

#include "flow/GameFlow.h"
#include "model/FrontEnd.h"

#include <QPoint>
#include <QString>

#include <array>
#include <functional>

class QWidget;

namespace vell {

class BoardRenderer;
struct Game;

// The filter of the saved-game dialogs, and the extension they add.
inline constexpr const char* GAME_FILE_FILTER = "Vell games (*.VEL)";
inline constexpr const char* GAME_FILE_SUFFIX = "VEL";
// More hexes than this changing owner at once rebuild the whole island
// picture instead of repainting them one by one.
constexpr int HEX_REPAINT_LIMIT = 64;

// Where the pointer of a player at another computer stands in this window:
// the board position of its last holding message (Game::iPointerX, Y),
// less this window's centring and view offset.
QPoint RemotePointerInWindow(const Game& game);

class QtFrontEnd : public FrontEnd {
  public:
    QtFrontEnd(Game& game, BoardRenderer& renderer, QWidget* window);

    void Redraw(int flags) override;
    void DrawStartScreen(int markIsland) override;
    void PlaySound(Sound sound) override;
    Answer Ask(const std::string& text, const std::string& caption, Buttons buttons) override;
    void ShowVictoryDialog(int colour) override;
    void SetTitle(const std::string& title) override;
    void FlashIfInactive() override;
    bool RunNewGameDialog(int mode, int proposedIsland, GameSetup& setup) override;
    std::string AskOpenGameFile() override;
    std::string AskSaveGameFile(const std::string& suggestedPath) override;
    void RefreshGraphs() override;
    void ShowNormalCursor() override;
    void ColoursChanged() override;
    void WaitingRoomChanged() override;

    // Where sounds go (the sound player of the window); silent when unset.
    std::function<void(Sound)> playSound;
    // Sets the board's pointer shape to the arrow.
    std::function<void()> showArrow;
    // Redraws the graphs window, if it is open.
    std::function<void()> refreshGraphs;
    // Opens or closes the waiting dialog of the network game.
    std::function<void()> waitingRoomChanged;
    // The window a question belongs to (the open waiting dialog, so that
    // the question stands over it); the main window when unset or null.
    std::function<QWidget*()> questionOwner;
    // The people in a host's waiting room (its own person and the joined
    // players), shown by the New Game dialog of Begin.
    std::function<int()> peopleInRoom;

    // Forces the island picture (with its sea) and the minimap to be
    // rebuilt at the next redraw (a theme or language change).
    void IslandChanged() { islandKnown_ = false; }
    // The side colours changed: the hexes and the minimap are repainted at
    // the next redraw, over the sea as it is.
    void PaletteChanged() { paletteDirty_ = true; }
    // Brings the island picture and the minimaps in step with the board.
    void SyncIsland();
    // A close asked for by the system: nobody may be waiting for a message
    // box then (a shutdown would not wait for it). Messages go to standard
    // error instead and questions get their way out (No, Cancel).
    void SetUnattended(bool on) { unattended_ = on; }

  private:
    Game& game_;
    BoardRenderer& renderer_;
    QWidget* window_;
    // What the island picture shows: land or sea and owner of each hex.
    bool islandKnown_ = false;
    bool paletteDirty_ = false;
    std::array<int16_t, BOARD_SIZE> shownContent_{};
    std::array<int16_t, BOARD_SIZE> shownColour_{};
    int shownMapColour_ = -1;
    // The Victory dialog's figures go on from the frame they showed last.
    int victoryFrame_ = 0;
    bool unattended_ = false;
};

} // namespace vell
