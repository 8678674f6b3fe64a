// A renderer on a Game for the view tests, with a made-up sprite sheet whose
// every cell and sea pixel has a colour of its own, so that a probed pixel
// tells which cell (or which sea texel) was drawn there.
#pragma once

#include "model/Board.h"
#include "model/Game.h"
#include "ui/render/BoardRenderer.h"

#include <QImage>
#include <QRect>

#include <memory>
#include <vector>

namespace vell::test {

// The sheet: cell (c, r) is a solid colour except its top left pixel, which
// is transparent (black in the picture, white in the mask).
inline QRgb CellRgb(int column, int row) {
    return qRgb(40 + 30 * column, 40 + 50 * row, 255);
}
// Sea texel (x, y) of the sheet's texture region.
inline QRgb SeaRgb(int x, int y) {
    return qRgb(0, (2 * x) & 0xff, 100 + (y - SEA_TEXTURE_Y));
}

inline QImage MakeTestSheet() {
    QImage sheet(140, SPRITE_SHEET_MIN_HEIGHT, QImage::Format_RGB32);
    sheet.fill(0xff000000);
    for (int c = 0; c < SPRITE_COLUMNS; ++c)
        for (int r = 0; r < SPRITE_ROWS; ++r) {
            const QRect pic = SpriteRect(c, r), mask = SpriteMaskRect(c, r);
            for (int y = 0; y < SPRITE_HEIGHT; ++y)
                for (int x = 0; x < SPRITE_WIDTH; ++x) {
                    const bool hole = x == 0 && y == 0;
                    sheet.setPixel(pic.x() + x, pic.y() + y, hole ? 0xff000000 : CellRgb(c, r));
                    sheet.setPixel(mask.x() + x, mask.y() + y, hole ? 0xffffffff : 0xff000000);
                }
        }
    for (int y = SEA_TEXTURE_Y; y < SPRITE_SHEET_MIN_HEIGHT; ++y)
        for (int x = SEA_TEXTURE_X; x < SPRITE_SHEET_MIN_WIDTH; ++x)
            sheet.setPixel(x, y, SeaRgb(x, y));
    return sheet;
}

// A game in progress on an 800 x 580 client area with colours 0 and 1 in
// play (0 a person here, 1 the computer), a renderer with every image, and
// a record of the rectangles the renderer asked the window to repaint.
struct RenderFixture {
    Game game;
    std::unique_ptr<BoardRenderer> renderer;
    std::vector<QRect> repaints;

    RenderFixture() {
        game.rec.iPlaying = 1;
        game.rec.iColours = 2;
        game.rec.iKind[0] = KIND_PERSON;
        game.rec.iKind[1] = KIND_COMPUTER;
        game.rec.iTimeLimit = 0;
        const uint8_t colours[MAX_COLOURS][3] = {{200, 40, 40},  {40, 200, 40},  {40, 40, 200},
                                                 {200, 200, 40}, {200, 40, 200}, {40, 200, 200}};
        for (int i = 0; i < MAX_COLOURS; ++i) {
            game.rec.bRed[i] = colours[i][0];
            game.rec.bGreen[i] = colours[i][1];
            game.rec.bBlue[i] = colours[i][2];
        }
        renderer = std::make_unique<BoardRenderer>(game);
        renderer->CreateWindowImages();
        renderer->CreateIslandImage();
        renderer->LoadBuiltinPictures();
        renderer->SetSpriteSheet(MakeTestSheet());
        renderer->CreateFonts();
        renderer->CreateDrawingTools();
        renderer->invalidate = [this](const QRect& r) { repaints.push_back(r); };
    }

    Hex& Put(int column, int row, int content, int colour) {
        Hex& h = game.board[HexIndex(column, row)];
        h.content = static_cast<int16_t>(content);
        h.colour = static_cast<int16_t>(colour);
        return h;
    }
    // The island picture afresh, then a whole frame.
    void Draw() {
        renderer->DrawBoardImage(1);
        renderer->DrawMiniMap(game.rec.iCurrentColour);
        renderer->RenderView(RENDER_ALL);
    }
    QRgb Screen(int x, int y) const { return renderer->Screen().pixel(x, y); }
    QRgb Island(int x, int y) const { return renderer->Images().islandImage.pixel(x, y); }
    QRgb Side(int colour) const {
        return qRgb(game.rec.bRed[colour], game.rec.bGreen[colour], game.rec.bBlue[colour]);
    }
};

} // namespace vell::test
