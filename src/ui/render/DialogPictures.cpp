// The victory picture and the island preview; see DialogPictures.h.
#include "ui/render/DialogPictures.h"

#include "model/Game.h"
#include "ui/render/BoardRenderer.h"
#include "ui/render/SidePanel.h"

#include <QPainter>

namespace vell {

namespace {

// The victory caption's font: a plain face of 16 pixels.
constexpr int VICTORY_FONT_HEIGHT = 16;
constexpr int VICTORY_FONT_WEIGHT = 400;

} // namespace

void DrawVictoryPicture(QImage& surface, const QRect& area, const Game& game, int winner) {
    if (surface.isNull() || area.isEmpty()) return;
    if (surface.format() != QImage::Format_RGB32)
        surface = surface.convertToFormat(QImage::Format_RGB32);
    {
        QPainter p(&surface);
        p.fillRect(area, QColor::fromRgb(PANEL_GREY_RGB));
    }
    const int centre = area.x() + area.width() / 2;
    if (winner >= 0 && winner < MAX_COLOURS)
        PaintHex(surface, centre, area.y() + VICTORY_HEX_Y, game.rec.bRed[winner],
                 game.rec.bGreen[winner], game.rec.bBlue[winner]);
    QPainter p(&surface);
    p.setClipRect(area);
    p.setFont(MakeFont(VICTORY_FONT_HEIGHT, VICTORY_FONT_WEIGHT));
    p.setPen(QColor::fromRgb(BLACK_RGB));
    DrawTextTop(p, centre, area.y() + area.height() - VICTORY_TEXT_FROM_BOTTOM,
                TextString(game.TextOf(VICTORY_TEXT)), TextAlign::Centre);
}

void DrawIslandPreview(QImage& image, const LandFlags& land) {
    if (image.size() != QSize(PREVIEW_SIZE, PREVIEW_SIZE) || image.format() != QImage::Format_RGB32)
        image = QImage(PREVIEW_SIZE, PREVIEW_SIZE, QImage::Format_RGB32);
    if (image.isNull()) return;
    image.fill(SEA_RGB);
    for (int i = 0; i < BOARD_SIZE; ++i) {
        if (land[i] == 1) FillMiniMapBlock(image, i, PREVIEW_LAND_RGB);
    }
    for (int k = 0; k < PREVIEW_SIZE; ++k) {
        image.setPixel(k, 0, BLACK_RGB);
        image.setPixel(k, PREVIEW_SIZE - 1, BLACK_RGB);
        image.setPixel(0, k, BLACK_RGB);
        image.setPixel(PREVIEW_SHOWN_WIDTH - 1, k, BLACK_RGB);
    }
}

} // namespace vell
