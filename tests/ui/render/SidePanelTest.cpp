// The side panel: minimap geometry and marks, purchase stacks of the
// province box, strength bars, the End-turn button's states, the turn timer,
// the start screen's bands, sprites, day digits and mark, and the two
// dialog pictures.
#include "RenderFixture.h"

#include "formats/LanguageFile.h"
#include "ui/render/BuiltinPictures.h"
#include "ui/render/DialogPictures.h"
#include "ui/render/SidePanel.h"
#include "ui/window/BoardInput.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>

namespace vell {
namespace {

using test::CellRgb;
using test::RenderFixture;

// Colours carry a full alpha byte because QRgb comparisons cover all 32 bits, and QImage::pixel()
// on an RGB32 image returns alpha 0xff. A constant written without it would not match a painted
// pixel.
constexpr QRgb BLACK = 0xff000000;
constexpr QRgb WHITE = 0xffffffff;
constexpr QRgb GREY = 0xffc0c0c0;

// The expected phase is clock x 32 / (limit x 60000), rounded down and held at 31. With a 4-minute
// limit a phase lasts 7500 ms, so 7499 gives 0, 7500 gives 1 and 190000 gives 25. The number is
// minutes rounded up while more than 60 seconds remain, then seconds. For 9999 minutes and a clock
// of 200000000, the product with 32 is 6.4 thousand million, beyond a 32-bit int, and the right
// phase is still 10.
TEST(TurnTimer, NumberShownAndPiePhase) {
    struct Case {
        int limit, clock, number, phase;
    };
    const Case cases[] = {
        {4, 0, 4, 0},
        {4, 30000, 4, 4},    // 3 min 30 s left: 4 minutes, rounded up
        {4, 190000, 50, 25}, // 50 seconds left
        {4, 250000, 0, 31},  // past the limit: 0, the last phase
        {4, 7499, 4, 0},
        {4, 7500, 4, 1},
        {2, 59000, 2, 15},  // 61 s left: whole minutes
        {2, 60000, 60, 16}, // 60 s left: seconds
        {1, 0, 60, 0},
        {9999, 200000000, 6666, 10}, // a very long turn does not wrap the phase round
        {9999, INT_MAX, 0, 31},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TimerNumber(c.clock, c.limit), c.number) << c.limit << " " << c.clock;
        EXPECT_EQ(TimerPhase(c.clock, c.limit), c.phase) << c.limit << " " << c.clock;
    }
}

// Takes one frame without a limit and one with it, the clock being equal in both, so that the
// background under the pie is known pixel by pixel. The expected result can then be computed
// exactly instead of being compared with a stored picture.
TEST(TurnTimer, PieCellOfThePhaseAtTheBottomRightOnlyWithALimit) {
    RenderFixture f;
    f.game.iTurnClock = 190000; // phase 25 of a 4-minute limit: column 3, row 1
    f.Draw();
    const QImage without = f.renderer->FrameUnderPointer();
    f.game.rec.iTimeLimit = 4;
    f.renderer->RenderView(RENDER_ALL);
    const QImage with = f.renderer->FrameUnderPointer();
    const QImage& pie = f.renderer->Images().timerImage;
    const QImage& mask = f.renderer->Images().timerMask;
    // Phases run down the columns of the sheet, eight to a column: 25 = 3 x 8 + 1. Cells are 43 x
    // 21 pixels with a one-pixel line between them, hence steps of 44 and 22 and the starting
    // offset of 1, which gives (133, 23).
    const int cx = 44 * 3 + 1, cy = 22 * 1 + 1;
    EXPECT_EQ(TimerRect(800, 580), QRect(800 - 134, 580 - 25, 43, 21));
    // The left columns of the cell, which the number above it leaves alone.
    for (int y = 0; y < TIMER_CELL_HEIGHT; ++y)
        for (int x = 0; x < 10; ++x) {
            const int sx = 800 - 134 + x, sy = 580 - 25 + y;
            // The pie is drawn as a masked sprite: the background is ANDed with the mask, then the
            // picture is ORed in. Where the mask is white and the picture black, the old
            // background shows through unchanged.
            const QRgb expected =
                (without.pixel(sx, sy) & mask.pixel(cx + x, cy + y)) | pie.pixel(cx + x, cy + y);
            ASSERT_EQ(with.pixel(sx, sy), expected) << x << "," << y;
        }
}

// Uses the clock and limit that do draw a pie in the test before, so its absence here comes from
// the game state alone. The frame without a limit is the reference, and the whole timer rectangle,
// number included, has to equal it.
TEST(TurnTimer, NoneOnceTheGameIsOverOrBehindAWaitingRoom) {
    for (int variant = 0; variant < 2; ++variant) {
        RenderFixture f;
        f.game.iTurnClock = 190000;
        f.Draw();
        const QImage without = f.renderer->FrameUnderPointer();
        f.game.rec.iTimeLimit = 4;
        if (variant == 0) f.game.rec.iGameOver = 1;
        if (variant == 1) f.game.iWaitingRoom = 1;
        f.renderer->RenderView(RENDER_ALL);
        const QRect at = TimerRect(800, 580);
        const QImage with = f.renderer->FrameUnderPointer();
        for (int y = at.top(); y <= at.bottom(); ++y)
            for (int x = at.left(); x <= at.right(); ++x)
                ASSERT_EQ(with.pixel(x, y), without.pixel(x, y)) << variant << " " << x << "," << y;
    }
}

// Colour 0 is the one to move in the fixture, so its kind and its taken-over flag decide the
// state. The press flag counts only when a person can end the turn: a pressed button in a
// computer's turn is still Disabled.
TEST(EndTurnButton, StateFollowsWhoIsToMoveAndThePress) {
    struct Case {
        const char* what;
        int kind, takenOver, pressed;
        EndTurnState state;
    };
    const Case cases[] = {
        {"person", KIND_PERSON, 0, 0, EndTurnState::Normal},
        {"person pressing", KIND_PERSON, 0, 1, EndTurnState::Pressed},
        {"computer", KIND_COMPUTER, 0, 0, EndTurnState::Disabled},
        {"computer, pressed", KIND_COMPUTER, 0, 1, EndTurnState::Disabled},
        {"person taken over", KIND_PERSON, 1, 0, EndTurnState::Disabled},
        {"network player", KIND_NETWORK, 0, 0, EndTurnState::Disabled},
    };
    for (const Case& c : cases) {
        RenderFixture f;
        f.game.rec.iKind[0] = c.kind;
        f.game.rec.iTakenOver[0] = c.takenOver;
        f.game.iEndTurnPressed = c.pressed;
        EXPECT_EQ(EndTurnButtonState(f.game), c.state) << c.what;
        f.Draw();
        // The button's edges (the caption stays clear of them) come from the state's row.
        const int stateY = c.state == EndTurnState::Normal    ? 0
                           : c.state == EndTurnState::Pressed ? 23
                                                              : 46;
        const QImage& button = f.renderer->Images().endTurnButton;
        const QRect at = EndTurnButtonRect(800, 580);
        EXPECT_EQ(at, QRect(800 - 85, 580 - 27, 81, 23));
        // Rows 0, 1 and 22 and the left column are compared. Differences are gathered in one flag,
        // so a wrong state is reported once with its case name instead of once for each pixel.
        bool match = true;
        for (int x = 0; x < BUTTON_WIDTH; ++x)
            for (int y : {0, 1, 22})
                if (f.Screen(at.x() + x, at.y() + y) != button.pixel(x, stateY + y)) match = false;
        for (int y = 0; y < BUTTON_HEIGHT; ++y)
            if (f.Screen(at.x(), at.y() + y) != button.pixel(0, stateY + y)) match = false;
        EXPECT_TRUE(match) << c.what;
    }
}

TEST(EndTurnButton, CaptionsKeepAMarginInsideTheBevel) {
    // The shipped languages' captions fit with a margin inside the bevel,
    // released and pressed; one too long even for the smallest font is cut
    // at the bevel and never spills over the button's edges.
    struct Case {
        const char* language; // a shipped language file, or nullptr
        const char* caption;  // the caption otherwise
        bool fits;
    };
    const Case cases[] = {{"English", nullptr, true},
                          {"German", nullptr, true},
                          {nullptr, "Terminer le tour maintenant, s'il vous plait", false}};
    for (const Case& c : cases)
        for (const int pressed : {0, 1}) {
            RenderFixture f;
            if (c.language)
                LoadLanguageFile(f.game.texts, std::string(VELL_SOURCE_DIR) + "/data/", c.language);
            else
                f.game.texts.LoadFromBytes(std::string("1004:") + c.caption + "\n");
            f.game.rec.iKind[0] = KIND_PERSON;
            f.game.iEndTurnPressed = pressed;
            f.Draw();
            const QImage& button = f.renderer->Images().endTurnButton;
            const int stateY = pressed ? BUTTON_PRESSED_Y : BUTTON_NORMAL_Y;
            const QRect at = EndTurnButtonRect(800, 580);
            // The caption span comes in window coordinates. Moving it left by the button's x makes
            // its left edge a margin counted from the button's own left side, comparable with the
            // loop's x.
            const QRect span = EndTurnCaptionSpan(800, 580).translated(-at.x(), 0);
            // A caption that fits has to leave the whole margin before the span free on both
            // sides. One that is too long may use that margin, but the outer 3 columns on each
            // side have to stay untouched.
            const int free = c.fits ? span.left() : 3;
            int outside = 0, inside = 0;
            for (int y = 0; y < BUTTON_HEIGHT; ++y)
                for (int x = 0; x < BUTTON_WIDTH; ++x) {
                    // A pixel that differs from the bare button picture of the same state counts
                    // as caption. This needs no knowledge of the font or the text colour, and it
                    // also catches a shadow or smoothed edge.
                    const bool text =
                        f.Screen(at.x() + x, at.y() + y) != button.pixel(x, stateY + y);
                    if (x < free || x >= BUTTON_WIDTH - free)
                        outside += text;
                    else
                        inside += text;
                }
            const std::string what = std::string(c.language ? c.language : c.caption) +
                                     (pressed ? ", pressed" : ", released");
            EXPECT_EQ(outside, 0) << what;
            EXPECT_GT(inside, 0) << what; // the caption is drawn at all
        }
}

// Column 5, row 2 is half-row 2 x 2 + 1 = 5, which lands at y = 12. Columns 0 and 5 in row 0 show
// the half-row shift of odd columns, 2 pixels here, and column 34, row 23 tests how rounding adds
// up at the far end.
TEST(MiniMap, BlockGeometryInSinglePrecisionConstants) {
    struct Case {
        int column, row, x, y;
    };
    // Half-row = 2 x row, plus 1 in odd columns.
    for (const Case c : {Case{0, 0, 2, 0}, Case{5, 2, 19, 12}, Case{5, 0, 19, 2},
                         Case{10, 3, 37, 15}, Case{30, 22, 109, 114}, Case{34, 23, 124, 119}}) {
        EXPECT_EQ(MiniMapBlock(HexIndex(c.column, c.row)), QPoint(c.x, c.y))
            << c.column << "," << c.row;
    }
}

// A block is 5 pixels wide and 6 high with its four corners left out: here x runs from 19 to 23
// and y from 12 to 17. The sea probes at x = 24 and y = 18 are the first pixels past it, so a
// block one pixel too large fails.
TEST(MiniMap, LandBlocksWithoutCornersInASeaWithABlackFrame) {
    RenderFixture f;
    f.Put(5, 2, LAND, 1); // block at (19, 12)
    f.renderer->DrawMiniMap(0);
    const QImage& base = f.renderer->Images().miniMapBase;
    EXPECT_EQ(base.pixel(19 + 1, 12), f.Side(1));
    EXPECT_EQ(base.pixel(19, 12 + 1), f.Side(1));
    EXPECT_EQ(base.pixel(19 + 4, 12 + 4), f.Side(1));
    for (const QPoint corner : {QPoint(19, 12), QPoint(23, 12), QPoint(19, 17), QPoint(23, 17)})
        EXPECT_EQ(base.pixel(corner), SEA_RGB);
    EXPECT_EQ(base.pixel(24, 14), SEA_RGB);
    EXPECT_EQ(base.pixel(21, 18), SEA_RGB);
    for (int k = 0; k < MINIMAP_SIZE; ++k) {
        EXPECT_EQ(base.pixel(k, 0), BLACK);
        EXPECT_EQ(base.pixel(k, 127), BLACK);
        EXPECT_EQ(base.pixel(0, k), BLACK);
        EXPECT_EQ(base.pixel(127, k), BLACK);
    }
}

// The mark is red unless the colour to move is itself near red, where red marks could not be seen.
// By straight-line distance (160, 60, 60) is about 127 from pure red and gets white, while (120,
// 10, 10) is about 136 away and keeps red, so the two cases sit on either side of the limit of
// 130.
TEST(MiniMap, MarksOnPiecesThatCanStillActRedOrWhiteNearRed) {
    struct Case {
        uint8_t r, g, b;
        QRgb mark;
    };
    // (250, 20, 20) lies within 130 of pure red: white marks.
    for (const Case c : {Case{40, 40, 200, 0xffff0000}, Case{250, 20, 20, WHITE},
                         Case{160, 60, 60, WHITE}, Case{120, 10, 10, 0xffff0000}}) {
        RenderFixture f;
        f.game.rec.bRed[0] = c.r;
        f.game.rec.bGreen[0] = c.g;
        f.game.rec.bBlue[0] = c.b;
        // The five hexes share row 4 and stand two columns apart, so their blocks do not overlap
        // and each can be probed by its column. Treasuries of 10 and 9 lie on either side of the
        // cheapest purchase.
        f.Put(4, 4, MAN1, 0);                  // unmoved: marked
        f.Put(6, 4, MAN1, 0).moved = 1;        // moved: not
        f.Put(8, 4, CAPITAL, 0).treasury = 10; // can buy: marked
        f.Put(10, 4, CAPITAL, 0).treasury = 9; // cannot
        f.Put(12, 4, MAN1, 1);                 // another colour
        f.renderer->DrawMiniMap(0);
        const QImage& marked = f.renderer->Images().miniMapMarked;
        const QImage& plain = f.renderer->Images().miniMap;
        // True when two pixels inside the block have the mark's colour in the marked picture and
        // the plain picture lacks it there. The second half matters because the box blinks by
        // switching between the two pictures, so a mark leaking into the plain one would stop the
        // blinking.
        const auto markAt = [&](int column) {
            const QPoint b = MiniMapBlock(HexIndex(column, 4));
            return marked.pixel(b.x() + 2, b.y() + 2) == c.mark &&
                   marked.pixel(b.x() + 1, b.y() + 1) == c.mark &&
                   plain.pixel(b.x() + 2, b.y() + 2) != c.mark;
        };
        EXPECT_TRUE(markAt(4));
        EXPECT_FALSE(markAt(6));
        EXPECT_TRUE(markAt(8));
        EXPECT_FALSE(markAt(10));
        EXPECT_FALSE(markAt(12));
    }
}

// The marks show on even blink counts and vanish on odd ones. A computer's turn uses blink 0,
// which would show them for a person, so the kind of player is what hides them.
TEST(MiniMap, BoxBlinksTheMarksOnlyForAPersonHere) {
    struct Case {
        int kind, blink;
        bool marked;
    };
    for (const Case c : {Case{KIND_PERSON, 0, true}, Case{KIND_PERSON, 1, false},
                         Case{KIND_PERSON, 2, true}, Case{KIND_COMPUTER, 0, false}}) {
        RenderFixture f;
        f.game.rec.iKind[0] = c.kind;
        f.game.rec.iBlink = c.blink;
        f.Put(4, 4, MAN1, 0);
        f.Draw();
        // The minimap box sits 132 pixels in from the window's right edge and 4 from the top. The
        // probe is one pixel inside the block, past the corner that is left out.
        const QPoint b = MiniMapBlock(HexIndex(4, 4));
        // Colour 0 of the fixture lies close to red: its marks are white.
        EXPECT_EQ(f.Screen(800 - 132 + b.x() + 1, 4 + b.y() + 1) == WHITE, c.marked)
            << c.kind << " " << c.blink;
    }
}

TEST(MiniMap, ViewRectangleOnlyInAClearlySmallerWindow) {
    RenderFixture f;
    f.Draw();
    // Counts white over the whole 128 x 128 box. The board is empty and so has no marks, which
    // means that any white found has to belong to the view rectangle.
    const auto whiteInBox = [&](int W) {
        int n = 0;
        for (int y = 4; y < 132; ++y)
            for (int x = W - 132; x < W - 4; ++x)
                if (f.Screen(x, y) == WHITE) ++n;
        return n;
    };
    EXPECT_EQ(whiteInBox(800), 0);
    f.game.iClientWidth = 456;
    f.game.iClientHeight = 456;
    f.renderer->RenderView(RENDER_ALL);
    // hw = 36, hh = 50: a rectangle from (28, 14) to (100, 114) of the box.
    EXPECT_EQ(f.Screen(456 - 132 + 28, 4 + 14), WHITE);
    EXPECT_EQ(f.Screen(456 - 132 + 99, 4 + 113), WHITE);
    EXPECT_NE(f.Screen(456 - 132 + 100, 4 + 114), WHITE);
    EXPECT_NE(f.Screen(456 - 132 + 60, 4 + 60), WHITE);
}

// A selected province of colour 0 whose capital is (10, 10) holding `treasury`.
void SelectProvince(RenderFixture& f, int treasury) {
    Hex& capital = f.Put(10, 10, CAPITAL, 0);
    capital.province = 1;
    capital.treasury = static_cast<int16_t>(treasury);
    f.Put(10, 11, LAND, 0).province = 1;
    f.game.provinces[1].capital = static_cast<int16_t>(HexIndex(10, 10));
    f.game.provinces[1].count = 2;
    f.game.rec.iSelected = 1;
}

// Width of the run of a colour on row y of the box, between x0 and x1.
int RunWidth(const QImage& box, int y, int x0, int x1, QRgb colour) {
    int first = -1, last = -1;
    for (int x = x0; x < x1; ++x)
        if (box.pixel(x, y) == colour) {
            if (first < 0) first = x;
            last = x;
        }
    return first < 0 ? 0 : last - first + 1;
}

// A soldier costs 10 and a castle 15, and each stack counts what the whole treasury would buy of
// that kind alone, up to 6. With 29 that is 2 soldiers and 1 castle; with 60 it is 6 and 4. The
// 30000 case is close to the top of the 16-bit treasury.
TEST(ProvinceBox, PurchaseStacksShowWhatTheTreasuryAffords) {
    struct Case {
        int treasury, soldiers, castles;
    };
    for (const Case c : {Case{9, 0, 0}, Case{10, 1, 0}, Case{15, 1, 1}, Case{29, 2, 1},
                         Case{60, 6, 4}, Case{90, 6, 6}, Case{30000, 6, 6}}) {
        RenderFixture f;
        SelectProvince(f, c.treasury);
        f.Draw();
        const QImage& box = f.renderer->Images().provincePanel;
        const int y = PURCHASE_ROW_Y + 14;
        const int soldiers = RunWidth(box, y, 0, 64, CellRgb(0, 0));
        const int castles = RunWidth(box, y, 64, 128, CellRgb(SHEET_COLUMN_BUILDINGS, 0));
        // The first sprite shows 18 pixels of its colour on this row and each further one adds 3,
        // so six soldiers make a run of 18 + 15 = 33.
        EXPECT_EQ(soldiers, c.soldiers ? 18 + 3 * (c.soldiers - 1) : 0) << c.treasury;
        EXPECT_EQ(castles, c.castles ? 18 + 3 * (c.castles - 1) : 0) << c.treasury;
        // The stacks start where the layout puts them.
        if (c.soldiers) {
            // The stack moves left as it grows, to stay roughly centred: one soldier starts at x =
            // 28, two at 27 and six at 24. The multiplication has to come before the integer
            // division, since 2 / 3 alone would be 0.
            EXPECT_EQ(box.pixel(28 - c.soldiers * 2 / 3 + 1, y), CellRgb(0, 0));
        }
        // The box itself, copied to (W - 132, 134).
        EXPECT_EQ(f.Screen(800 - 132 + 40, 134 + y), box.pixel(40, y));
    }
}

// Each case after the first breaks one condition for showing the accounts. The last three hold a
// bad capital or selection, where the painter has to fall back to the plain hex without using the
// number as an index.
TEST(ProvinceBox, CurrentColoursHexWhenThereAreNoAccountsToShow) {
    struct Case {
        const char* what;
        int selected, kind, gameOver, capital;
        bool accounts;
    };
    const int capitalHex = HexIndex(10, 10);
    const Case cases[] = {
        {"selected, person", 1, KIND_PERSON, 0, capitalHex, true},
        {"nothing selected", 0, KIND_PERSON, 0, capitalHex, false},
        {"computer to move", 1, KIND_COMPUTER, 0, capitalHex, false},
        {"game over", 1, KIND_PERSON, 1, capitalHex, false},
        {"province table without a capital", 1, KIND_PERSON, 0, 0, false},
        {"capital off the board", 1, KIND_PERSON, 0, 3000, false},
        {"selection beyond the table", 600, KIND_PERSON, 0, capitalHex, false},
    };
    for (const Case& c : cases) {
        RenderFixture f;
        SelectProvince(f, 50);
        // The overrides come after SelectProvince, which writes the selection and the capital
        // itself and would undo them.
        f.game.rec.iSelected = c.selected;
        f.game.rec.iKind[0] = c.kind;
        f.game.rec.iGameOver = c.gameOver;
        f.game.provinces[1].capital = static_cast<int16_t>(c.capital);
        f.Draw();
        const QImage& box = f.renderer->Images().provincePanel;
        // The centre of the box has the current colour exactly when the accounts are missing, so
        // one comparison covers both outcomes. The black frame is expected in either case.
        EXPECT_EQ(box.pixel(64, 60) == f.Side(0), !c.accounts) << c.what;
        EXPECT_EQ(box.pixel(0, 0), BLACK) << c.what;
        EXPECT_EQ(box.pixel(127, 119), BLACK) << c.what;
    }
}

// The middle case has no network but still has names, which shows that a stored name, not the
// network status, decides whether letters appear.
TEST(PlayersBox, NamesInANetworkGameAndInOneThatGoesOnAfterIt) {
    // Pixels of the name area (right of the icons) that are not the bar's
    // colour, the box's grey or the bar's black edge: the letters.
    const auto letters = [](RenderFixture& f) {
        f.Draw();
        const QImage& box = f.renderer->Images().playersPanel;
        int n = 0;
        // The window stays inside the full-length bars of two equally strong colours, which run
        // from x = 24 for 98 pixels. The area behind the letters is therefore known, and what is
        // neither bar, box nor edge can be counted.
        for (int y = 8; y < 60; ++y)
            for (int x = 30; x < 70; ++x) {
                const QRgb p = box.pixel(x, y);
                if (p != f.Side(0) && p != f.Side(1) && p != 0xffc0c0c0 && p != BLACK) ++n;
            }
        return n;
    };
    struct Case {
        int network;
        const char* name;
        bool shown;
    };
    const Case cases[] = {
        {NET_HOST, "Ann", true},
        {NET_NONE, "Ann", true}, // the network stopped, the game goes on
        {NET_NONE, "", false},   // a game of this computer
    };
    for (const Case& c : cases) {
        RenderFixture f;
        // Each colour gets two neighbouring hexes so that both score equally and both bars reach
        // full length behind their names.
        f.Put(4, 4, LAND, 0);
        f.Put(4, 5, LAND, 0);
        f.Put(10, 4, LAND, 1);
        f.Put(10, 5, LAND, 1);
        f.game.iNetworkStatus = c.network;
        std::strcpy(f.game.rec.szName[0], c.name);
        std::strcpy(f.game.rec.szName[1], c.name);
        EXPECT_EQ(letters(f) > 10, c.shown) << c.network << " '" << c.name << "'";
    }
}

// A bar is 98 pixels long for the strongest colour and shorter in proportion for the others, cut
// to whole pixels. Its last column is the black edge, so the coloured run is one less than the
// length: 97 for a score of 6, and 16 - 1 = 15 for a score of 1.
TEST(PlayersBox, BarsScaleToTheStrongestColour) {
    RenderFixture f;
    // Two pairs of equal strength (3 + 3 each) and colour 2 with one lone hex (1).
    f.game.rec.iColours = 3;
    f.game.rec.iKind[2] = KIND_COMPUTER;
    f.Put(4, 4, LAND, 0);
    f.Put(4, 5, LAND, 0);
    f.Put(10, 4, LAND, 1);
    f.Put(10, 5, LAND, 1);
    f.Put(20, 10, LAND, 2);
    const std::array<int, MAX_COLOURS> s = StrengthScores(f.game.board);
    EXPECT_EQ(s[0], 6);
    EXPECT_EQ(s[1], 6);
    EXPECT_EQ(s[2], 1);
    f.Draw();
    const QImage& box = f.renderer->Images().playersPanel;
    // Three bars: tops 5, 50, 95 and bottoms 48, 93, 139.
    const int mids[3] = {(5 + 48) / 2, (50 + 93) / 2, (95 + 139) / 2};
    EXPECT_EQ(RunWidth(box, mids[0], 24, 128, f.Side(0)),
              97); // 98 pixels, the last one its black edge
    EXPECT_EQ(RunWidth(box, mids[1], 24, 128, f.Side(1)), 97);
    EXPECT_EQ(RunWidth(box, mids[2], 24, 128, f.Side(2)), 15); // trunc(1 / 6 x 98) = 16
    EXPECT_EQ(box.pixel(24 + 97, mids[0]), BLACK);
    EXPECT_EQ(box.pixel(24 + 98, mids[0]), GREY);
    // The current colour's icon is framed in white.
    EXPECT_EQ(box.pixel(3, mids[0] - 9), WHITE);
    EXPECT_EQ(box.pixel(21, mids[0] + 9), WHITE);
    EXPECT_NE(box.pixel(3, mids[1] - 9), WHITE);
}

// With an empty board the highest score is 0, so there is no strongest colour to scale by. The
// loops leave out the one-pixel border and expect plain grey everywhere inside.
TEST(PlayersBox, StaysBlankWhenNoColourScores) {
    RenderFixture f;
    f.Draw();
    const QImage& box = f.renderer->Images().playersPanel;
    for (int y = 1; y < PLAYERS_BOX_HEIGHT - 1; ++y)
        for (int x = 1; x < PANEL_WIDTH - 1; ++x)
            ASSERT_EQ(box.pixel(x, y), GREY) << x << "," << y;
}

// For a height of 580, band 0 ends at 510 / 4 + 50 = 177 and band 1 starts at 127 + 74 = 201. The
// 24 pixels between them hold the label, and the last band ends 20 pixels above the window's
// bottom. Multiplying before dividing keeps that gap at 24 for any height.
TEST(StartScreen, BandsAndLabels) {
    for (const int H : {580, 456}) {
        RenderFixture f;
        f.game.iClientHeight = H;
        f.game.rec.iPlaying = 0;
        f.renderer->DrawStartScreen(-1);
        for (int d = 0; d < 4; ++d) {
            const int top = StartBandTop(d, H), bottom = StartBandBottom(d, H);
            EXPECT_EQ(top, d * (H - 70) / 4 + 74);
            EXPECT_EQ(bottom, (H - 70) * (d + 1) / 4 + 50);
            EXPECT_EQ(f.Screen(16, top + 5), qRgb(64, 64, 192)) << d;
            // The bottom is exclusive, so the band's last row is bottom - 1. Together with the
            // probe at its upper left, this fixes the side margins at 16 pixels.
            EXPECT_EQ(f.Screen(800 - 17, bottom - 1), qRgb(64, 64, 192)) << d;
            EXPECT_EQ(f.Screen(17, top - 15), qRgb(0, 0, 128)) << d; // the label's background
        }
    }
}

// Painter and mouse code each work out the island's centre, and both have to agree or a click
// would start another island than the one shown. The centre is also fed back through the hit test.
// The odd size 613 x 517 brings out differences in rounding that even sizes could hide.
TEST(StartScreen, IslandCellsMatchTheClickGrid) {
    for (const QSize size : {QSize(800, 580), QSize(456, 456), QSize(613, 517)})
        for (int n = 0; n < CHALLENGE_ISLANDS; ++n) {
            const QPoint c = StartIslandCentre(n, size.width(), size.height());
            int x = 0, y = 0;
            StartScreenCellCentre(n, size.width(), size.height(), x, y);
            ASSERT_EQ(c, QPoint(x, y)) << n;
            ASSERT_EQ(StartScreenIsland(c.x(), c.y(), size.width(), size.height()), n) << n;
        }
}

// The stored day counts from 0 and the screen shows day + 1, at most 99. Drawing also writes back:
// a day above 98 is lowered to 98 in the score table before 1 is added, so INT_MAX does not
// overflow. Island 1 was never won and shows no digits, and its 999 stays as it is.
TEST(StartScreen, SpriteAndDaysByBestResultAndTheMark) {
    RenderFixture f;
    f.game.rec.iPlaying = 0;
    struct Case {
        int island, best, day;
        QPoint cell;
        int shownDays; // 0: no digits
        int storedDay;
    };
    const Case cases[] = {
        {0, 0, 0, {5, 1}, 0, 0},      // not played: tree
        {1, -1, 999, {6, 1}, 0, 999}, // never won: grave
        {2, 1, 4, {0, 0}, 5, 4},
        {3, 2, 120, {1, 0}, 99, 98}, // more than 99 days shows 99
        {4, 3, 99, {2, 0}, 99, 98},
        {5, 4, 98, {3, 0}, 99, 98},
        {6, 7, 10, {3, 0}, 11, 10}, // any other positive value: the strongest soldier
        // A damaged score file: a huge day is lowered without overflow, a negative one shows 1.
        {7, 2, INT_MAX, {1, 0}, 99, 98},
        {8, 2, -5, {1, 0}, 1, -5},
    };
    for (const Case& c : cases)
        f.game.highScores[c.island] = {c.best, c.day};
    f.renderer->DrawStartScreen(5);
    const QImage& digits = f.renderer->Images().digits;
    // Compares a whole digit cell on the screen, background included, with digit d of the strip,
    // where the digits lie side by side DIGIT_STEP pixels apart.
    const auto digitAt = [&](int d, int x, int y) {
        for (int b = 0; b < DIGITS_HEIGHT; ++b)
            for (int a = 0; a < DIGIT_WIDTH; ++a)
                if (f.Screen(x + a, y + b) != digits.pixel(DIGIT_STEP * d + a, b)) return false;
        return true;
    };
    for (const Case& c : cases) {
        const QPoint p = StartIslandCentre(c.island, 800, 580);
        const QRgb cell = CellRgb(c.cell.x(), c.cell.y());
        // The sprite is 16 columns wide, from 8 left of the centre to 7 right of it, so the pixel
        // at +8 has to be something else.
        EXPECT_EQ(f.Screen(p.x() - 8, p.y() - 13), cell) << c.island;
        EXPECT_EQ(f.Screen(p.x() + 7, p.y() - 13), cell) << c.island;
        EXPECT_NE(f.Screen(p.x() + 8, p.y() - 13), cell) << c.island; // 16 columns only
        EXPECT_EQ(f.game.highScores[c.island].day, c.storedDay) << c.island;
        if (c.shownDays >= 10) {
            // Two digits stand 5 pixels apart and 2 rows lower than a single one, which is placed
            // nearer the middle. A shown day of 11 needs the digit 1 at both places.
            EXPECT_TRUE(digitAt(c.shownDays / 10, p.x() - 4, p.y() + 2)) << c.island;
            EXPECT_TRUE(digitAt(c.shownDays % 10, p.x() + 1, p.y() + 2)) << c.island;
        } else if (c.shownDays > 0) {
            EXPECT_TRUE(digitAt(c.shownDays, p.x() - 2, p.y())) << c.island;
        }
    }
    const QPoint m = StartIslandCentre(5, 800, 580);
    // The mark is a white frame 19 pixels wide and 29 high around the island's centre. Island 4 is
    // its neighbour and has to stay without one.
    EXPECT_EQ(f.Screen(m.x() - 9, m.y() - 14), WHITE);
    EXPECT_EQ(f.Screen(m.x() + 9, m.y() + 14), WHITE);
    EXPECT_NE(f.Screen(m.x() + 10, m.y() + 15), WHITE);
    const QPoint other = StartIslandCentre(4, 800, 580);
    EXPECT_NE(f.Screen(other.x() - 9, other.y() - 14), WHITE);
}

// The preview places its blocks like the minimap: hex (5, 2) starts at (19, 12), so (20, 14) is
// inside it. Hex (10, 3) would start at (37, 15), and (39, 17) would be land if the flag 2 counted
// as such.
TEST(DialogPictures, IslandPreviewBlocksAndItsFrame) {
    LandFlags land{};
    land[HexIndex(5, 2)] = 1;
    land[HexIndex(10, 3)] = 2; // anything but 1 is sea
    QImage image;              // made to size by the painter
    DrawIslandPreview(image, land);
    ASSERT_EQ(image.size(), QSize(128, 128));
    EXPECT_EQ(image.pixel(20, 14), PREVIEW_LAND_RGB);
    EXPECT_EQ(image.pixel(19, 12), SEA_RGB); // a corner of the block
    EXPECT_EQ(image.pixel(39, 17), SEA_RGB);
    // The right side of the frame stands at x = 118, not at the picture's edge, while the top and
    // bottom lines run the full 128 pixels. Sea is painted to the right of it too.
    for (int k = 0; k < 128; ++k) {
        EXPECT_EQ(image.pixel(0, k), BLACK);
        EXPECT_EQ(image.pixel(118, k), BLACK);
        EXPECT_EQ(image.pixel(k, 0), BLACK);
        EXPECT_EQ(image.pixel(k, 127), BLACK);
    }
    EXPECT_EQ(image.pixel(127, 60), SEA_RGB);
}

// The surface is filled with white before each call, so grey at (5, 5) and in the middle proves
// that the background is repainted. The hex is centred on x = 100, with its black outline at y =
// 22 and the winner's colour at y = 34.
TEST(DialogPictures, VictoryPictureShowsTheWinnersHexOnGrey) {
    RenderFixture f;
    QImage surface(200, 150, QImage::Format_RGB32);
    surface.fill(WHITE);
    DrawVictoryPicture(surface, surface.rect(), f.game, 3);
    EXPECT_EQ(surface.pixel(100, 34), f.Side(3));
    EXPECT_EQ(surface.pixel(100, 22), BLACK);
    EXPECT_EQ(surface.pixel(5, 5), GREY);
    surface.fill(WHITE);
    DrawVictoryPicture(surface, surface.rect(), f.game, 99); // no such colour: no hex
    EXPECT_EQ(surface.pixel(100, 34), GREY);
}

} // namespace
} // namespace vell
