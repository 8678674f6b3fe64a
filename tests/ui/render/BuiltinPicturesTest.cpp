// Tests of the built-in pictures: sizes and formats, the hex that tiles
// the board with a shared one-pixel rim, the mask rule of every masked
// picture, the digits, the timer phases and the tabs.
#include "ui/render/BuiltinPictures.h"

#include <QImage>
#include <QRect>
#include <gtest/gtest.h>

#include <vector>

namespace vell {
namespace {

bool IsBlack(QRgb p) {
    return (p & 0xffffff) == 0;
}
bool IsWhite(QRgb p) {
    return (p & 0xffffff) == 0xffffff;
}

TEST(BuiltinPictures, SizesAndFormats) {
    struct Case {
        BuiltinId id;
        int w, h;
    } cases[] = {
        {BuiltinId::HexFill, 29, 25},
        {BuiltinId::HexMask, 29, 25},
        {BuiltinId::MarkerImage, 16, 28},
        {BuiltinId::MarkerMask, 16, 28},
        {BuiltinId::PlayerIcons, 52, 35},
        {BuiltinId::HandImage, 32, 64},
        {BuiltinId::TimerImage, 177, 177},
        {BuiltinId::TimerMask, 177, 177},
        {BuiltinId::Digits, 41, 7},
        {BuiltinId::EndTurnButton, 81, 69},
        {BuiltinId::StartButton, 94, 23},
        {BuiltinId::NetworkIcons, 35, 35},
        {BuiltinId::Dots, 23, 23},
        {BuiltinId::GraphTabs, 231, 96},
        {BuiltinId::AboutBackground, 350, 285},
        {BuiltinId::AboutTitle, 99, 50},
        {BuiltinId::AboutTitleMask, 99, 50},
        {BuiltinId::SliderPointer, 13, 15},
    };
    for (const Case& c : cases) {
        const QImage img = BuiltinPicture(c.id);
        EXPECT_EQ(img.size(), QSize(c.w, c.h)) << int(c.id);
        EXPECT_EQ(BuiltinPictureSize(c.id), QSize(c.w, c.h)) << int(c.id);
        EXPECT_EQ(img.format(),
                  c.id == BuiltinId::HexFill ? QImage::Format_Mono : QImage::Format_RGB32)
            << int(c.id);
    }
}

// Hexes placed as on the board (21 pixels apart, odd columns 12 lower):
// the masks leave no gap, the fills never touch across hexes, so every
// edge keeps a black rim, and the fill is the mask less its border.
TEST(BuiltinPictures, HexesTileWithASharedRim) {
    const QImage mask = BuiltinPicture(BuiltinId::HexMask);
    const QImage fill = BuiltinPicture(BuiltinId::HexFill);
    EXPECT_TRUE(IsBlack(mask.pixel(HEX_CENTRE_X, HEX_CENTRE_Y)));
    EXPECT_TRUE(IsWhite(mask.pixel(0, 0)));
    EXPECT_TRUE(IsBlack(mask.pixel(7, 0))); // corner (x - 7, y - 12)
    EXPECT_TRUE(IsWhite(mask.pixel(6, 0)));
    EXPECT_TRUE(IsBlack(mask.pixel(0, 12)));  // corner (x - 14, y)
    EXPECT_TRUE(IsBlack(mask.pixel(21, 24))); // corner (x + 7, y + 12)
    for (int y = 0; y < HEX_PICTURE_HEIGHT; ++y)
        for (int x = 0; x < HEX_PICTURE_WIDTH; ++x) {
            if (fill.pixelIndex(x, y) == 1) {
                EXPECT_TRUE(IsBlack(mask.pixel(x, y))) << x << "," << y;
            }
            // Left-right symmetry round the centre column.
            EXPECT_EQ(mask.pixel(x, y), mask.pixel(2 * HEX_CENTRE_X - x, y)) << x << "," << y;
        }

    constexpr int COLUMNS = 6, ROWS = 5, W = 21 * COLUMNS + 40, H = 24 * ROWS + 40;
    std::vector<int> cover(W * H, 0), owner(W * H, -1);
    for (int c = 0; c < COLUMNS; ++c)
        for (int r = 0; r < ROWS; ++r) {
            const int left = 21 * c, top = 24 * r + (c % 2 ? 12 : 0);
            for (int y = 0; y < HEX_PICTURE_HEIGHT; ++y)
                for (int x = 0; x < HEX_PICTURE_WIDTH; ++x) {
                    const int i = (top + y) * W + left + x;
                    if (IsBlack(mask.pixel(x, y))) ++cover[i];
                    if (fill.pixelIndex(x, y) == 1) {
                        ASSERT_EQ(owner[i], -1) << "fills overlap";
                        owner[i] = c * ROWS + r;
                    }
                }
        }
    // Inside the patch every pixel is covered.
    for (int y = 24; y < 24 * (ROWS - 1); ++y)
        for (int x = 21; x < 21 * (COLUMNS - 1); ++x)
            ASSERT_GT(cover[y * W + x], 0) << x << "," << y;
    // No fill pixel touches the fill of another hex.
    for (int y = 0; y + 1 < H; ++y)
        for (int x = 0; x + 1 < W; ++x) {
            const int a = owner[y * W + x];
            if (a < 0) continue;
            for (int b : {owner[y * W + x + 1], owner[(y + 1) * W + x]})
                ASSERT_TRUE(b < 0 || b == a) << x << "," << y;
        }
}

// Picture and mask rectangles of every masked picture: the picture is
// black wherever the mask is clear, the mask is only black and white, and
// each cell has a shape.
TEST(BuiltinPictures, MaskedPicturesAreBlackOutsideTheirShape) {
    struct Part {
        BuiltinId picture, mask;
        QRect pictureRect;
        QPoint maskAt;
    };
    std::vector<Part> parts = {
        {BuiltinId::MarkerImage, BuiltinId::MarkerMask, QRect(0, 0, 16, 28), QPoint(0, 0)},
        {BuiltinId::AboutTitle, BuiltinId::AboutTitleMask, QRect(0, 0, 99, 50), QPoint(0, 0)},
        {BuiltinId::HandImage, BuiltinId::HandImage, QRect(0, 0, 32, 32), QPoint(0, 32)},
    };
    for (int k = 0; k < 3; ++k)
        parts.push_back({BuiltinId::PlayerIcons, BuiltinId::PlayerIcons,
                         QRect(1 + 17 * k, 1, 16, 16), QPoint(1 + 17 * k, 18)});
    for (int k = 0; k < 2; ++k)
        parts.push_back({BuiltinId::NetworkIcons, BuiltinId::NetworkIcons,
                         QRect(1 + 17 * k, 1, 16, 16), QPoint(1 + 17 * k, 18)});
    for (int x : {1, 12})
        parts.push_back({BuiltinId::Dots, BuiltinId::Dots, QRect(x, 1, 10, 10), QPoint(x, 12)});
    for (int f = 0; f < TIMER_PHASES; ++f) {
        const QRect cell(44 * (f / 8) + 1, 22 * (f % 8) + 1, 43, 21);
        parts.push_back({BuiltinId::TimerImage, BuiltinId::TimerMask, cell, cell.topLeft()});
    }
    for (const Part& part : parts) {
        const QImage pic = BuiltinPicture(part.picture), mask = BuiltinPicture(part.mask);
        int shape = 0;
        for (int y = 0; y < part.pictureRect.height(); ++y)
            for (int x = 0; x < part.pictureRect.width(); ++x) {
                const QRgb m = mask.pixel(part.maskAt.x() + x, part.maskAt.y() + y);
                ASSERT_TRUE(IsBlack(m) || IsWhite(m));
                if (IsBlack(m)) {
                    ++shape;
                    continue;
                }
                ASSERT_TRUE(IsBlack(pic.pixel(part.pictureRect.x() + x, part.pictureRect.y() + y)))
                    << int(part.picture) << " at " << x << "," << y;
            }
        EXPECT_GT(shape, part.pictureRect.width() * part.pictureRect.height() / 5)
            << int(part.picture);
    }
}

TEST(BuiltinPictures, MarkerPointsDownAtItsBottomRow) {
    const QImage mask = BuiltinPicture(BuiltinId::MarkerMask);
    const QImage pic = BuiltinPicture(BuiltinId::MarkerImage);
    EXPECT_TRUE(IsBlack(mask.pixel(7, 27)) || IsBlack(mask.pixel(8, 27)));
    EXPECT_TRUE(IsWhite(mask.pixel(0, 27)));
    EXPECT_TRUE(IsWhite(mask.pixel(15, 27)));
    // White drop, red mark.
    EXPECT_TRUE(IsWhite(pic.pixel(3, 8)) || qRed(pic.pixel(3, 8)) > 200);
    EXPECT_GT(qRed(pic.pixel(7, 6)), 180);
    EXPECT_LT(qGreen(pic.pixel(7, 6)), 80);
}

TEST(BuiltinPictures, DigitsAreYellowAndKeepToTheirCells) {
    const QImage digits = BuiltinPicture(BuiltinId::Digits);
    for (int d = 0; d < 10; ++d) {
        int lit = 0;
        for (int y = 0; y < DIGITS_HEIGHT; ++y)
            for (int x = 0; x < DIGIT_WIDTH; ++x) {
                const QRgb p = digits.pixel(DIGIT_STEP * d + x, y) & 0xffffff;
                ASSERT_TRUE(p == 0 || p == 0xffff00) << d;
                // The cell's edge columns stay black, so a cell never shows its neighbour.
                if (x == 0 || x == DIGIT_WIDTH - 1) {
                    ASSERT_EQ(p, 0u) << d;
                }
                if (p) ++lit;
            }
        EXPECT_GE(lit, 7) << d;
    }
    // One and eight differ, as do six and nine.
    auto cell = [&](int d) { return digits.copy(DIGIT_STEP * d, 0, DIGIT_WIDTH, DIGITS_HEIGHT); };
    EXPECT_NE(cell(1), cell(8));
    EXPECT_NE(cell(6), cell(9));
}

// Phase f sits in column f / 8, row f mod 8 and shows less of the pie
// than the phase before.
TEST(BuiltinPictures, TimerPieEmptiesPhaseByPhase) {
    const QImage timer = BuiltinPicture(BuiltinId::TimerImage);
    int previous = 1 << 30, first = 0, last = 0;
    for (int f = 0; f < TIMER_PHASES; ++f) {
        int lit = 0;
        for (int y = 0; y < TIMER_CELL_HEIGHT; ++y)
            for (int x = 0; x < TIMER_CELL_WIDTH; ++x) {
                const QRgb p = timer.pixel(TIMER_CELL_STEP_X * (f / 8) + 1 + x,
                                           TIMER_CELL_STEP_Y * (f % 8) + 1 + y);
                if (std::max(qRed(p), qGreen(p)) > 140) ++lit;
            }
        EXPECT_LE(lit, previous) << f;
        previous = lit;
        if (f == 0) first = lit;
        last = lit;
    }
    EXPECT_GT(first, 8 * last);
    EXPECT_GT(last, 0);
}

TEST(BuiltinPictures, ButtonStatesDiffer) {
    const QImage b = BuiltinPicture(BuiltinId::EndTurnButton);
    const QImage normal = b.copy(0, BUTTON_NORMAL_Y, BUTTON_WIDTH, BUTTON_HEIGHT);
    const QImage pressed = b.copy(0, BUTTON_PRESSED_Y, BUTTON_WIDTH, BUTTON_HEIGHT);
    const QImage disabled = b.copy(0, BUTTON_DISABLED_Y, BUTTON_WIDTH, BUTTON_HEIGHT);
    EXPECT_NE(normal, pressed);
    EXPECT_NE(normal, disabled);
    EXPECT_NE(pressed, disabled);
    // Light faces, so the black caption reads.
    for (const QImage* s : {&normal, &pressed, &disabled})
        EXPECT_GT(qGray(s->pixel(40, 11)), 150);
}

// Strip k has tab k raised: the white base line is broken under it only.
TEST(BuiltinPictures, GraphTabsRaiseOneTabPerStrip) {
    const QImage tabs = BuiltinPicture(BuiltinId::GraphTabs);
    for (int k = 0; k < GRAPH_TAB_STRIPS; ++k) {
        const int bottom = GRAPH_TAB_STRIP_STEP * k + GRAPH_TAB_STRIP_HEIGHT - 1;
        for (int i = 0; i < GRAPH_TAB_STRIPS; ++i) {
            const QRgb p = tabs.pixel(GRAPH_TAB_STEP * i + 28, bottom);
            EXPECT_EQ(IsWhite(p), i != k) << "strip " << k << " tab " << i;
        }
        // The raised tab reaches the strip's top row; the others start lower.
        EXPECT_FALSE(
            IsWhite(tabs.pixel(GRAPH_TAB_STEP * ((k + 1) % 4) + 28, GRAPH_TAB_STRIP_STEP * k)));
        EXPECT_TRUE(IsWhite(tabs.pixel(GRAPH_TAB_STEP * k + 28, GRAPH_TAB_STRIP_STEP * k)));
    }
}

TEST(BuiltinPictures, AppIconIsClearRoundItsShape) {
    for (int size : {16, 48, 256}) {
        const QImage icon = AppIconImage(size);
        EXPECT_EQ(icon.size(), QSize(size, size));
        EXPECT_EQ(qAlpha(icon.pixel(0, size - 1)), 0);
        EXPECT_EQ(qAlpha(icon.pixel(size / 2, size * 3 / 4)), 255);
    }
}

} // namespace
} // namespace vell
