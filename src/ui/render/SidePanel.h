// The side panel over the right edge of the board: the minimap and its
// marks, the selected province's accounts, the strength of the sides, the
// wage legend, the End-turn button and turn timer, the game-over banner;
// and the challenge score list shown while no game runs. Also the places
// and sizes of these boxes for the mouse handling. The frame assembly that
// calls the box steps is BoardRenderer's; the clicks are ui/window's.
#pragma once

#include "ui/render/ImageSet.h"

#include <QPoint>
#include <QRect>

#include <array>

namespace vell {

struct Game;

// Boxes stand 132 pixels left of the client's right edge (4 pixels margin).
constexpr int PANEL_RIGHT = 132;
constexpr int MINIMAP_BOX_Y = 4;
constexpr int PROVINCE_BOX_Y = 134;
constexpr int PLAYERS_BOX_Y = 256;
constexpr int LEGEND_BOX_Y = 402;
// The players box is shown only in a client area higher than this, the
// legend only in one higher than the second.
constexpr int PLAYERS_BOX_MIN_HEIGHT = 430;
constexpr int LEGEND_BOX_MIN_HEIGHT = 514;
// The End-turn button at (W - 85, H - 27); the timer pie at (W - 134, H - 25).
constexpr int END_TURN_RIGHT = 85;
constexpr int END_TURN_BOTTOM = 27;
constexpr int TIMER_RIGHT = 134;
constexpr int TIMER_BOTTOM = 25;
// The province box's purchase stacks stand at y 70 of the box (204 of the window).
constexpr int PURCHASE_ROW_Y = 70;
constexpr int STACK_MAX = 6;
// The minimap's view rectangle appears when half its size is below this.
constexpr int MINIMAP_VIEW_MIN_HALF = 54;
// A side colour this close to pure red gets white marks on the minimap.
constexpr int MARK_RED_DISTANCE = 130;
// Names in the province box are cut to this many characters.
constexpr int PANEL_NAME_CHARS = 16;

// Where each box is copied to in a client area W x H.
inline QRect MiniMapBoxRect(int W) {
    return {W - PANEL_RIGHT, MINIMAP_BOX_Y, PANEL_WIDTH, MINIMAP_SIZE};
}
inline QRect ProvinceBoxRect(int W) {
    return {W - PANEL_RIGHT, PROVINCE_BOX_Y, PANEL_WIDTH, PROVINCE_BOX_HEIGHT};
}
inline QRect PlayersBoxRect(int W) {
    return {W - PANEL_RIGHT, PLAYERS_BOX_Y, PANEL_WIDTH, PLAYERS_BOX_HEIGHT};
}
inline QRect LegendBoxRect(int W) {
    return {W - PANEL_RIGHT, LEGEND_BOX_Y, PANEL_WIDTH, LEGEND_BOX_HEIGHT};
}
QRect EndTurnButtonRect(int W, int H);
// The widest End-turn caption that keeps its margin inside the bevel in the
// normal and the pressed state; the inner span of the button (inside its
// bevel, with the margin) in window coordinates.
int EndTurnCaptionRoom(int W, int H);
QRect EndTurnCaptionSpan(int W, int H);
QRect TimerRect(int W, int H);

// The start screen: four bands of 117 islands in three rows of 39.
constexpr int START_SCREEN_BANDS = 4;
constexpr int START_SCREEN_BAND_ISLANDS = 117;
constexpr int START_SCREEN_ROW_ISLANDS = 39;
// The tutorial button at (W - 110, 26); a click on x W-109..W-17, y 27..48 opens it.
constexpr int START_BUTTON_RIGHT = 110;
constexpr int START_BUTTON_Y = 26;
// The list shows at most 99 days: a stored day whose count reaches 100 is lowered to 98.
constexpr int START_SCREEN_DAY_LIMIT = 100;
constexpr int START_SCREEN_DAY_LOWERED = 98;
// Top and bottom of band d (0..3) of a client area H high.
int StartBandTop(int band, int H);
int StartBandBottom(int band, int H);
// Centre of challenge island n's cell (0..467) in a client area W x H.
QPoint StartIslandCentre(int island, int W, int H);
// The sheet cell shown for a best difficulty (0 tree, -1 grave, 1..4 soldiers).
QPoint StartIslandCell(int best);

// Top left of hex i's 5 x 6 block on the minimap.
QPoint MiniMapBlock(int hex);
// Sets hex i's block (5 x 6 without its four corners) in a colour.
void FillMiniMapBlock(QImage& image, int hex, QRgb colour);
// The strength score of each colour: 1 a land hex, 3 when a neighbour on
// the board has the same colour.
std::array<int, MAX_COLOURS> StrengthScores(const Board& board);
// The turn timer: the pie's phase 0..31 and the number shown (seconds
// below 61, else whole minutes rounded up; 0 past the limit).
int TimerPhase(int turnClock, int timeLimit);
int TimerNumber(int turnClock, int timeLimit);
enum class EndTurnState { Normal, Pressed, Disabled };
EndTurnState EndTurnButtonState(const Game& game);
// True when the minimap shows its marks now (even blink, a person here to move).
bool MiniMapMarksShown(const Game& game);

class SidePanel {
  public:
    SidePanel(Game& game, ImageSet& images, const FontSet& fonts, const DrawingTools& tools);

    // Rebuilds miniMapBase from the board and then marks it.
    void DrawMiniMap(int colour);
    // Copies miniMapBase into miniMap and miniMapMarked and marks the
    // colour's soldiers that may move and capitals that can buy.
    void MarkMiniMap(int colour);

    // The sprite sheet or the fonts changed: boxes drawn once must be drawn afresh.
    void PicturesChanged() { legendDrawn_ = false; }

    // The box steps of the frame, into target (a client area W x H).
    void DrawMiniMapBox(QImage& target, int W, int H);
    void DrawProvinceBox(QImage& target, int W);
    void DrawPlayersBox(QImage& target, int W);
    void DrawLegendBox(QImage& target, int W);
    void DrawEndTurnAndTimer(QImage& target, int W, int H);
    void DrawGameOverBanner(QImage& target, int W, int H);
    // The challenge score list over the whole of screen. Lowers stored days
    // of 99 and more to 98 in the score table.
    void DrawStartScreen(QImage& screen, int W, int H, int markIsland);

  private:
    Game& game_;
    ImageSet& images_;
    const FontSet& fonts_;
    const DrawingTools& tools_;
    // The legend depends on nothing but the sheet and the fonts: drawn once.
    bool legendDrawn_ = false;
};

} // namespace vell
