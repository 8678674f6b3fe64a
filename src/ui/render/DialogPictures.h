// Pictures shown inside dialogs: the winner's hex of the Victory dialog and
// the island preview of the New Game dialog. The dialogs themselves (their
// controls and when they redraw) live with the dialogs.
#pragma once

#include "model/Constants.h"

#include <QImage>
#include <QRect>

#include <array>

class QPainter;

namespace vell {

struct Game;

// The victory picture: the winner's hex 34 pixels from the top, the caption
// text 60 pixels above the bottom.
constexpr int VICTORY_HEX_Y = 34;
constexpr int VICTORY_TEXT_FROM_BOTTOM = 60;
constexpr int VICTORY_TEXT = 5902;
// The preview: 128 x 128, of which the dialog shows the left 119 columns.
constexpr int PREVIEW_SIZE = 128;
constexpr int PREVIEW_SHOWN_WIDTH = 119;
constexpr QRgb PREVIEW_LAND_RGB = 0xff00c000; // RGB(0, 192, 0)

// Fills area of surface with light grey, paints the hex of colour `winner`
// of the game's side colours at (width / 2, 34) and text 5902 centred below.
// surface must be Format_RGB32; a winner outside 0..5 paints no hex.
void DrawVictoryPicture(QImage& surface, const QRect& area, const Game& game, int winner);

// Land flags of the 840 hexes: 1 land, anything else sea.
using LandFlags = std::array<int, BOARD_SIZE>;
// The island preview into a 128 x 128 Format_RGB32 image (made so when it
// is not): sea, the land blocks of the minimap in green, a black frame on
// rows 0 and 127 and columns 0 and 118.
void DrawIslandPreview(QImage& image, const LandFlags& land);

} // namespace vell
