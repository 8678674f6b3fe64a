// The pixel canvas of the theme sprites (see PixelSprite.h).
#include "PixelSprite.h"

#include <cmath>
#include <cstdlib>

namespace vell::assets {

PixelSprite::PixelSprite() : img_(SPRITE_WIDTH, SPRITE_HEIGHT, QImage::Format_ARGB32) {
    // QImage leaves its pixels uninitialised, so without this fill Opaque could report cells
    // nobody painted.
    img_.fill(Qt::transparent);
}

// Cells off the canvas are ignored, and the shapes below rely on this for clipping. Alpha is
// forced to 255, so a translucent colour lands solid.
void PixelSprite::Set(int x, int y, QColor c) {
    if (x < 0 || y < 0 || x >= SPRITE_WIDTH || y >= SPRITE_HEIGHT) return;
    img_.setPixel(x, y, qRgba(c.red(), c.green(), c.blue(), 255));
}

void PixelSprite::Clear(int x, int y) {
    if (x < 0 || y < 0 || x >= SPRITE_WIDTH || y >= SPRITE_HEIGHT) return;
    img_.setPixel(x, y, qRgba(0, 0, 0, 0));
}

// Off-canvas cells count as clear, which lets Outline probe neighbours at the borders without
// checks of its own.
bool PixelSprite::Opaque(int x, int y) const {
    if (x < 0 || y < 0 || x >= SPRITE_WIDTH || y >= SPRITE_HEIGHT) return false;
    return qAlpha(img_.pixel(x, y)) != 0;
}

// Does no range check, unlike Opaque, so the caller must pass a cell on the canvas. A clear cell
// comes back with alpha 0.
QColor PixelSprite::At(int x, int y) const {
    return QColor::fromRgba(img_.pixel(x, y));
}

void PixelSprite::Pattern(const std::vector<const char*>& rows, const Palette& palette, int x,
                          int y) {
    for (size_t r = 0; r < rows.size(); ++r) {
        for (int c = 0; rows[r][c] != '\0'; ++c) {
            const char letter = rows[r][c];
            // Blank letters leave the cell as it was, so an overlay cannot erase what lies beneath
            // it; that takes Clear.
            if (letter == '.' || letter == ' ') continue;
            const auto it = palette.find(letter);
            if (it != palette.end()) Set(x + c, y + static_cast<int>(r), it->second);
        }
    }
}

void PixelSprite::Rect(int x, int y, int w, int h, QColor c) {
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i)
            Set(i, j, c);
}

// Both ends are painted, while Rect stops short of x + w. If x0 > x1 nothing is drawn.
void PixelSprite::HLine(int x0, int x1, int y, QColor c) {
    for (int x = x0; x <= x1; ++x)
        Set(x, y, c);
}

void PixelSprite::VLine(int x, int y0, int y1, QColor c) {
    for (int y = y0; y <= y1; ++y)
        Set(x, y, c);
}

// Line(0, 0, 3, 1) starts with err = 3 - 1 = 2 and paints (0,0), (1,0), (2,1), (3,1).
void PixelSprite::Line(int x0, int y0, int x1, int y1, QColor c) {
    const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
    const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    for (;;) {
        Set(x0, y0, c);
        if (x0 == x1 && y0 == y1) break;
        // Taken once before both tests, so the x step's change to err cannot sway the y test; when
        // both pass, the step is diagonal.
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x0 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y0 += sy;
        }
    }
}

void PixelSprite::Disc(double cx, double cy, double r, QColor c) {
    for (int y = 0; y < SPRITE_HEIGHT; ++y)
        for (int x = 0; x < SPRITE_WIDTH; ++x) {
            const double dx = x - cx, dy = y - cy;
            // Around a whole-numbered centre, r = 1 paints five cells; r = 1.5 adds the diagonals,
            // since 2 <= 2.25.
            if (dx * dx + dy * dy <= r * r) Set(x, y, c);
        }
}

void PixelSprite::Shift(int dx, int dy) {
    // A second image keeps moved pixels from overwriting ones still to be read.
    QImage moved(SPRITE_WIDTH, SPRITE_HEIGHT, QImage::Format_ARGB32);
    moved.fill(Qt::transparent);
    for (int y = 0; y < SPRITE_HEIGHT; ++y)
        for (int x = 0; x < SPRITE_WIDTH; ++x) {
            const int nx = x + dx, ny = y + dy;
            if (nx >= 0 && ny >= 0 && nx < SPRITE_WIDTH && ny < SPRITE_HEIGHT)
                moved.setPixel(nx, ny, img_.pixel(x, y));
        }
    img_ = moved;
}

void PixelSprite::Outline(QColor c, bool diagonal) {
    // Edge cells are gathered before painting; set during the scan, they would count as opaque and
    // the outline would spread.
    std::vector<std::pair<int, int>> edge;
    for (int y = 0; y < SPRITE_HEIGHT; ++y)
        for (int x = 0; x < SPRITE_WIDTH; ++x) {
            if (Opaque(x, y)) continue;
            bool near =
                Opaque(x - 1, y) || Opaque(x + 1, y) || Opaque(x, y - 1) || Opaque(x, y + 1);
            if (diagonal)
                near = near || Opaque(x - 1, y - 1) || Opaque(x + 1, y - 1) ||
                       Opaque(x - 1, y + 1) || Opaque(x + 1, y + 1);
            if (near) edge.emplace_back(x, y);
        }
    for (const auto& [x, y] : edge)
        Set(x, y, c);
}

// Overwrites all 18 x 28 cells at both positions, so both must fit inside the sheet.
void PixelSprite::CutInto(QImage& sheet, int px, int py, int mx, int my) const {
    for (int y = 0; y < SPRITE_HEIGHT; ++y)
        for (int x = 0; x < SPRITE_WIDTH; ++x) {
            const QRgb p = img_.pixel(x, y);
            // A black opaque pixel and a clear one look alike in the picture; only the mask tells
            // them apart.
            const bool opaque = qAlpha(p) != 0;
            sheet.setPixel(px + x, py + y,
                           opaque ? qRgb(qRed(p), qGreen(p), qBlue(p)) : qRgb(0, 0, 0));
            sheet.setPixel(mx + x, my + y, opaque ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
        }
}

} // namespace vell::assets
