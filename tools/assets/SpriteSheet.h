// The theme sprite sheets drawn by the asset generator: the 7 x 4 grid of
// 18 x 28 sprites with their masks and the sea texture, in the layout the
// board renderer cuts from. Two looks: "Medieval" and "Nordic".
#pragma once

#include <QImage>

namespace vell::assets {

// Sheet layout (as the renderer reads it).
constexpr int SHEET_COLUMNS = 7;
constexpr int SHEET_ROWS = 4;
constexpr int CELL_STEP_X = 19; // cell (c, r) at (19 c + 1, 29 r + 1)
constexpr int CELL_STEP_Y = 29;
constexpr int MASK_OFFSET_Y = 116; // masks this much lower than their pictures
constexpr int SEA_LEFT = 1;        // sea texture region x 1..112, y 233..278
constexpr int SEA_TOP = 233;
constexpr int SEA_WIDTH = 112;
constexpr int SEA_HEIGHT = 46;
// The sheet we write: the smallest size the renderer accepts is 113 x 279;
// seven columns of cells need 133 pixels.
constexpr int SHEET_WIDTH = 136;
constexpr int SHEET_HEIGHT = 280;

enum class SheetStyle { Medieval, Nordic };

QImage DrawSpriteSheet(SheetStyle style);

} // namespace vell::assets
