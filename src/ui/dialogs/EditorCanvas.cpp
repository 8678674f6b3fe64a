// The map editor's canvas picture; see EditorCanvas.h.
#include "ui/dialogs/EditorCanvas.h"

#include "model/Board.h"
#include "model/Game.h"
#include "ui/render/BoardRenderer.h"
#include "ui/render/ImageSet.h"

#include <QPainter>

#include <algorithm>

namespace vell {

namespace {
// The hexes below, lower right and upper right of a hex.
constexpr int SHADOW_SIDES[3] = {35, 18, -17};

// The index is tested before the array is read, so a neighbour off the board counts as sea and is
// not looked up.
bool IsLand(const LandFlags& land, int hex) {
    return IsValidIndex(hex) && land[hex] == 1;
}
} // namespace

// Sea casts nothing. With land at hex + 35 and hex + 18 but sea at hex - 17, the loop passes the
// first two sides and returns true on the third; land on all three gives false.
bool EditorHexCastsShadow(const LandFlags& land, int hex) {
    if (!IsLand(land, hex)) return false;
    for (int offset : SHADOW_SIDES)
        if (!IsLand(land, hex + offset)) return true;
    return false;
}

void DrawEditorCanvas(QImage& surface, const QRect& client, const LandFlags& land, Game& game,
                      const QImage& spriteSheet, const QFont& heading) {
    // An empty client rectangle still gives a picture of 1 x 1, since a QImage without width or
    // height would be null.
    const int w = std::max(1, client.width()), h = std::max(1, client.height());
    if (surface.size() != QSize(w, h) || surface.format() != QImage::Format_RGB32)
        surface = QImage(w, h, QImage::Format_RGB32);
    if (surface.isNull()) return;
    DrawSea(surface, spriteSheet, game.random);

    bool empty = true;
    for (int i = 0; i < BOARD_SIZE && empty; ++i)
        if (land[i] == 1) empty = false;
    // On an empty map the texts are the last thing drawn; the first land hex makes them disappear.
    if (empty) {
        QPainter p(&surface);
        p.setFont(heading);
        const QString draw = TextString(game.TextOf(TEXT_EDITOR_DRAW_LAND));
        const QString rub = TextString(game.TextOf(TEXT_EDITOR_RUB_OUT));
        const int cx = w / 2, cy = h / 2;
        p.setPen(QColor::fromRgb(BLACK_RGB));
        DrawTextTop(p, cx, cy - EDITOR_TEXT_OFFSET, draw, TextAlign::Centre);
        p.setPen(QColor::fromRgb(WHITE_RGB));
        DrawTextTop(p, cx + 1, cy - EDITOR_TEXT_OFFSET + 1, draw, TextAlign::Centre);
        p.setPen(QColor::fromRgb(BLACK_RGB));
        DrawTextTop(p, cx, cy + EDITOR_TEXT_OFFSET, rub, TextAlign::Centre);
        p.setPen(QColor::fromRgb(WHITE_RGB));
        DrawTextTop(p, cx + 1, cy + EDITOR_TEXT_OFFSET + 1, rub, TextAlign::Centre);
        return;
    }
    // All shadows go down before the first hex. In a single pass, a shadow could darken a
    // neighbouring land hex painted earlier.
    for (int i = 0; i < BOARD_SIZE; ++i)
        if (EditorHexCastsShadow(land, i))
            PaintHexShadow(surface, HexPixelX(i) + SHADOW_OFFSET, HexPixelY(i) + SHADOW_OFFSET);
    for (int i = 0; i < BOARD_SIZE; ++i)
        if (land[i] == 1)
            PaintHex(surface, HexPixelX(i), HexPixelY(i), EDITOR_LAND_RED, EDITOR_LAND_GREEN,
                     EDITOR_LAND_BLUE);
}

} // namespace vell
