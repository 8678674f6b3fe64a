// The board's hit tests: window points to hexes on the full-size grid and
// with a smaller, scrolled client area; points below the last row; the
// start screen's island cells against the centres the score list is drawn at;
// and the press rules: who may act with the mouse, and when a press on a man
// who has moved starts a view drag.
#include "ui/window/BoardInput.h"
#include "flow/Moves.h"
#include "model/Board.h"
#include "model/FrontEnd.h"
#include "model/Game.h"
#include "model/Provinces.h"
#include "support/BoardPicture.h"
#include "support/RecordingFrontEnd.h"
#include "ui/render/BoardRenderer.h"
#include "ui/render/SidePanel.h"

#include <gtest/gtest.h>

namespace vell {
namespace {

TEST(HitTestHex, GridPointsOfEveryColumnAndRow) {
    for (int k = 0; k < BOARD_COLUMNS; ++k)
        for (int r = 0; r < BOARD_ROWS; ++r) {
            // Even columns at (21 k, 24 r - 4); odd ones half a row lower.
            const int y = k % 2 == 0 ? 24 * r - 4 : 24 * r + 8;
            EXPECT_EQ(HitTestHex(21 * k, y, 0, 0, 800, 580), HexIndex(k, r))
                << "column " << k << " row " << r;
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
    struct Case {
        int w, h, viewX, viewY;
    };
    const Case cases[] = {{800, 580, 0, 0},    {799, 579, 0, 0},     {601, 457, 0, 0},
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
            EXPECT_NE(HitTestHex(p.x() + 11, p.y(), c.viewX, c.viewY, c.w, c.h), hex)
                << c.w << " x " << c.h;
        }
    }
}

TEST(HitTestHex, PointsBelowTheLastRowGiveHexZero) {
    for (int x : {0, 21, 400, 700})
        for (int y : {24 * 24, 24 * 24 + 30, 2000})
            EXPECT_EQ(HitTestHex(x, y, 0, 0, 800, 580), 0);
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
        {668, 10, 580, ScreenArea::None},          {669, 131, 580, ScreenArea::MiniMap},
        {700, 132, 580, ScreenArea::None},         {700, 257, 580, ScreenArea::PlayersBox},
        {700, 257, 430, ScreenArea::None},         {796, 300, 580, ScreenArea::None},
        {671, 205, 580, ScreenArea::SoldierStack}, {733, 231, 580, ScreenArea::SoldierStack},
        {734, 220, 580, ScreenArea::CastleStack},  {799, 220, 580, ScreenArea::CastleStack},
        {734, 232, 580, ScreenArea::None},         {716, 554, 580, ScreenArea::EndTurnButton},
        {715, 554, 580, ScreenArea::None},         {795, 575, 580, ScreenArea::EndTurnButton},
        {795, 576, 580, ScreenArea::None},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AreaAt(c.x, c.y, 800, c.h), c.area) << c.x << "," << c.y;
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

// The press and release rules on a small island: colour 0 holds a man1 on
// (11, 10) and a province whose capital has 30; colour 1 lies beside it.
class QuietSurface : public BoardSurface {
  public:
    void SetPointerPos(int, int) override {}
    void RenderView(int) override {}
    bool GraphsOpen() const override { return false; }
};

struct MouseFixture {
    Game game;
    QuietSurface surface;
    BoardPointer pointer;
    int man = HexIndex(11, 10), capital = 0;

    MouseFixture() {
        game.options.showTips = 0;
        game.board = test::MakeBoard({});
        test::FillRect(game.board, 10, 12, 10, 11, LAND, 0);
        test::FillRect(game.board, 13, 15, 10, 11, LAND, 1);
        game.board[man].content = MAN1;
        game.rec.iColours = 2;
        game.rec.iKind[0] = KIND_PERSON;
        game.rec.iKind[1] = KIND_COMPUTER;
        game.rec.iPlaying = 1;
        game.rec.iCurrentColour = 0;
        game.rec.iDay = 1;
        game.iClientWidth = 800;
        game.iClientHeight = 580;
        FindProvinces(game, 0);
        capital = game.provinces[game.board[man].province].capital;
        game.board[capital].treasury = 30;
        game.rec.iSelected = game.board[man].province;
        TakeTurnStartSnapshot(game);
    }
    // The window point of a hex's centre on the full-size, unscrolled board.
    static int X(int hex) { return 21 * HexColumn(hex); }
    static int Y(int hex) { return 24 * HexRow(hex) - 4 + (HexColumn(hex) % 2 ? 12 : 0); }
};

TEST(BoardMouse, OnlyAPersonHereActsWithTheMouse) {
    struct Case {
        const char* who;
        int kind, takenOver;
        bool acts;
    } cases[] = {
        {"a person here", KIND_PERSON, 0, true},
        {"a person's colour the computer took over", KIND_PERSON, 1, false},
        {"the computer", KIND_COMPUTER, 0, false},
    };
    for (const Case& c : cases) {
        // A press on the man lifts him only for a person who still plays.
        MouseFixture f;
        f.game.rec.iKind[0] = c.kind;
        f.game.rec.iTakenOver[0] = c.takenOver;
        const int x = MouseFixture::X(f.man), y = MouseFixture::Y(f.man);
        ASSERT_EQ(HitTestHex(x, y, 0, 0, 800, 580), f.man);
        LeftButtonDown(f.game, f.surface, f.pointer, x, y);
        EXPECT_EQ(f.game.rec.iInHand != 0, c.acts) << c.who;
        EXPECT_EQ(f.pointer.draggingView == 1, !c.acts) << c.who;
        LeftButtonUp(f.game, f.surface, f.pointer, x, y);

        // A right click buys a man only for him, too.
        MouseFixture r;
        r.game.rec.iKind[0] = c.kind;
        r.game.rec.iTakenOver[0] = c.takenOver;
        const InputResult result = RightButtonUp(r.game, r.surface, r.pointer, 300, 300);
        EXPECT_EQ(r.game.rec.iInHand == MAN1, c.acts) << c.who;
        EXPECT_EQ(r.game.board[r.capital].treasury, c.acts ? 20 : 30) << c.who;
        EXPECT_EQ(result.defaultHandling, !c.acts) << c.who;
    }
}

TEST(BoardMouse, APressOnAManWhoHasMovedDragsTheViewOnlyWithTipsOff) {
    struct Case {
        const char* what;
        int showTips;
        Answer answer; // to "keep showing tips?"
        bool asked, drags;
    } cases[] = {
        {"tips off", 0, Answer::Yes, false, true},
        {"tip shown, tips kept", 1, Answer::Yes, true, false},
        // The question took the release with it: no drag may start after it.
        {"tip shown, tips turned off", 1, Answer::No, true, false},
    };
    for (const Case& c : cases) {
        MouseFixture f;
        RecordingFrontEnd front;
        front.answers = {c.answer};
        f.game.front = &front;
        f.game.rec.iDay = 0; // the tip comes at once on day 0
        f.game.options.showTips = c.showTips;
        f.game.board[f.man].moved = 1;
        f.game.rec.iSelected = 0;
        LeftButtonDown(f.game, f.surface, f.pointer, MouseFixture::X(f.man),
                       MouseFixture::Y(f.man));
        EXPECT_EQ(f.game.rec.iInHand, 0) << c.what;
        EXPECT_EQ(f.game.rec.iSelected, f.game.board[f.man].province) << c.what;
        EXPECT_EQ(!front.questions.empty(), c.asked) << c.what;
        EXPECT_EQ(f.pointer.buttonDown, 0) << c.what;
        EXPECT_EQ(f.pointer.draggingView == 1, c.drags) << c.what;
    }
}

} // namespace
} // namespace vell
