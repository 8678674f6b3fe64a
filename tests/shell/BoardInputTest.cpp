// The board's hit tests: window points to hexes on the full-size grid and
// with a smaller, scrolled client area; points below the last row; the
// start screen's island cells against the centres the score list is drawn at.
#include "rules/Board.h"
#include "shell/BoardInput.h"
#include "rules/Game.h"
#include "view/BoardRenderer.h"
#include "view/SidePanel.h"

#include <gtest/gtest.h>

namespace vell {
namespace {

TEST(HitTestHex, GridPointsOfEveryColumnAndRow) {
    for (int k = 0; k < BOARD_COLUMNS; ++k)
        for (int r = 0; r < BOARD_ROWS; ++r) {
            // Even columns at (21 k, 24 r - 4); odd ones half a row lower.
            const int y = k % 2 == 0 ? 24 * r - 4 : 24 * r + 8;
            EXPECT_EQ(HitTestHex(21 * k, y, 0, 0, 800, 580), HexIndex(k, r)) << "column " << k << " row " << r;
        }
}

TEST(HitTestHex, ColumnEdgesLieHalfAColumnFromTheCentre) {
    // Column 4 runs from x 74 (21 * 4 - 10) to x 94 (21 * 4 + 10).
    EXPECT_EQ(HexColumn(HitTestHex(74, 92, 0, 0, 800, 580)), 4);
    EXPECT_EQ(HexColumn(HitTestHex(73, 92, 0, 0, 800, 580)), 3);
    EXPECT_EQ(HexColumn(HitTestHex(94, 92, 0, 0, 800, 580)), 4);
    EXPECT_EQ(HexColumn(HitTestHex(95, 92, 0, 0, 800, 580)), 5);
}

TEST(HitTestHex, SmallerScrolledWindowShowsTheSameBoardPoint) {
    // A 600 x 400 client area shifts the board by (100, 90); the view by (-30, 20).
    const int x = 21 * 10, y = 24 * 7 - 4;
    EXPECT_EQ(HitTestHex(x - 100 + 30, y - 90 - 20, -30, 20, 600, 400), HexIndex(10, 7));
}

TEST(HitTestHex, HitsTheHexDrawnUnderThePointerForOddClientSizes) {
    // The renderer puts board point (bx, by) at (bx - 400 + W / 2 - viewX, ...);
    // a press on the drawn centre of a hex must pick that hex, also when W or H
    // is odd and the two halves of the margin differ by a pixel.
    struct Case { int w, h, viewX, viewY; };
    const Case cases[] = {{800, 580, 0, 0}, {799, 579, 0, 0}, {601, 457, 0, 0},
                          {601, 457, -99, 61}, {457, 456, 171, -62}, {600, 400, -30, 20}};
    for (const Case& c : cases) {
        Game game;
        game.iClientWidth = c.w;
        game.iClientHeight = c.h;
        game.rec.iViewX = static_cast<decltype(game.rec.iViewX)>(c.viewX);
        game.rec.iViewY = static_cast<decltype(game.rec.iViewY)>(c.viewY);
        for (int hex : {HexIndex(10, 7), HexIndex(11, 7), HexIndex(19, 12), HexIndex(20, 3)}) {
            // The hexes are 21 pixels apart: a point 9 to the left or right of
            // the centre still lies inside it, one 11 away does not.
            const QPoint p = BoardToWindow(game, HexPixelX(hex), HexPixelY(hex));
            for (int dx : {-9, 0, 9})
                EXPECT_EQ(HitTestHex(p.x() + dx, p.y(), c.viewX, c.viewY, c.w, c.h), hex)
                    << c.w << " x " << c.h << " dx " << dx;
            EXPECT_NE(HitTestHex(p.x() + 11, p.y(), c.viewX, c.viewY, c.w, c.h), hex) << c.w << " x " << c.h;
        }
    }
}

TEST(HitTestHex, PointsBelowTheLastRowGiveHexZero) {
    for (int x : {0, 21, 400, 700})
        for (int y : {24 * 24, 24 * 24 + 30, 2000}) EXPECT_EQ(HitTestHex(x, y, 0, 0, 800, 580), 0);
    EXPECT_EQ(HitTestHex(400, -400, 0, 0, 800, 580), 0);
}

TEST(StartScreenIsland, EveryCellCentreAndItsBounds) {
    for (const auto& [w, h] : {std::pair{800, 580}, std::pair{600, 456}})
        for (int n = 0; n < CHALLENGE_ISLANDS; ++n) {
            int x, y;
            StartScreenCellCentre(n, w, h, x, y);
            // The score list draws its islands at the same centres.
            const QPoint drawn = StartIslandCentre(n, w, h);
            ASSERT_EQ(QPoint(x, y), drawn) << n;
            EXPECT_EQ(StartScreenIsland(x, y, w, h), n);
            if (w < 800) continue; // narrower cells overlap: the lower index wins there
            EXPECT_EQ(StartScreenIsland(x + 7, y - 13, w, h), n);
            EXPECT_EQ(StartScreenIsland(x - 7, y + 13, w, h), n);
            EXPECT_NE(StartScreenIsland(x + 8, y, w, h), n);
            EXPECT_NE(StartScreenIsland(x, y - 14, w, h), n);
        }
    // Overlapping cells: the first in index order counts.
    int x, y;
    StartScreenCellCentre(5, 456, 400, x, y);
    EXPECT_EQ(StartScreenIsland(x - 7, y, 456, 400), 4);
}

TEST(StartScreenIsland, BetweenBandsAndAboveTheGridIsNoIsland) {
    EXPECT_EQ(StartScreenIsland(400, 20, 800, 580), -1);
    EXPECT_EQ(StartScreenIsland(5, 200, 800, 580), -1);
    EXPECT_EQ(StartScreenIsland(790, 200, 800, 580), -1);
}

TEST(ScreenAreas, SidePanelBoundsAreStrict) {
    struct Case {
        int x, y, h;
        ScreenArea area;
    } cases[] = {
        {668, 10, 580, ScreenArea::None},       {669, 131, 580, ScreenArea::MiniMap},
        {700, 132, 580, ScreenArea::None},      {700, 257, 580, ScreenArea::PlayersBox},
        {700, 257, 430, ScreenArea::None},      {796, 300, 580, ScreenArea::None},
        {671, 205, 580, ScreenArea::SoldierStack}, {733, 231, 580, ScreenArea::SoldierStack},
        {734, 220, 580, ScreenArea::CastleStack},  {799, 220, 580, ScreenArea::CastleStack},
        {734, 232, 580, ScreenArea::None},      {716, 554, 580, ScreenArea::EndTurnButton},
        {715, 554, 580, ScreenArea::None},      {795, 575, 580, ScreenArea::EndTurnButton},
        {795, 576, 580, ScreenArea::None},
    };
    for (const Case& c : cases) EXPECT_EQ(AreaAt(c.x, c.y, 800, c.h), c.area) << c.x << "," << c.y;
    // The pointer shape leaves out the last two columns of the castle stack.
    EXPECT_EQ(AreaAt(798, 220, 800, 580, true), ScreenArea::None);
    EXPECT_EQ(AreaAt(797, 220, 800, 580, true), ScreenArea::CastleStack);
}

TEST(ScreenAreas, TutorialButton) {
    EXPECT_TRUE(OnTutorialButton(691, 27, 800));
    EXPECT_TRUE(OnTutorialButton(783, 48, 800));
    EXPECT_FALSE(OnTutorialButton(690, 30, 800));
    EXPECT_FALSE(OnTutorialButton(700, 26, 800));
    EXPECT_FALSE(OnTutorialButton(700, 49, 800));
}

} // namespace
} // namespace vell
