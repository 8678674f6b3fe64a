// A tiny pixel canvas for the theme sprites: 18 x 28 cells painted pixel by
// pixel from character patterns and simple shapes, then given a dark
// outline and cut into picture and mask. Used only by the asset generator.
#pragma once

#include <QColor>
#include <QImage>

#include <map>
#include <vector>

namespace vell::assets {

constexpr int SPRITE_WIDTH = 18;
constexpr int SPRITE_HEIGHT = 28;

// Colours by pattern letter; '.' is always clear.
using Palette = std::map<char, QColor>;

class PixelSprite {
  public:
    PixelSprite();

    // Paints a pattern (rows of letters) with its top left at (x, y).
    void Pattern(const std::vector<const char*>& rows, const Palette& palette, int x = 0,
                 int y = 0);
    void Set(int x, int y, QColor c);
    void Clear(int x, int y);
    bool Opaque(int x, int y) const;
    QColor At(int x, int y) const;
    void Rect(int x, int y, int w, int h, QColor c);
    void HLine(int x0, int x1, int y, QColor c);
    void VLine(int x, int y0, int y1, QColor c);
    // A line by Bresenham's rule.
    void Line(int x0, int y0, int x1, int y1, QColor c);
    // A filled disc of radius r round (cx + 0.5, cy + 0.5) pixel centres.
    void Disc(double cx, double cy, double r, QColor c);
    // Moves every pixel by (dx, dy); pixels moved out are lost.
    void Shift(int dx, int dy);
    // Adds a one-pixel outline of colour c round the opaque pixels
    // (the four direct neighbours, and the diagonals when diagonal is set).
    void Outline(QColor c, bool diagonal = false);

    // Writes the sprite into a sheet: picture at (px, py) black where clear,
    // mask at (mx, my) black where opaque and white elsewhere.
    void CutInto(QImage& sheet, int px, int py, int mx, int my) const;

  private:
    QImage img_; // ARGB32, alpha 0 or 255
};

} // namespace vell::assets
