// The side panel's boxes, the End-turn button and timer, the game-over
// banner and the challenge score list; see SidePanel.h.
#include "ui/render/SidePanel.h"

#include "model/Board.h"
#include "model/Game.h"
#include "model/Limits.h"
#include "ui/render/BoardRenderer.h"
#include "ui/render/BuiltinPictures.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>

namespace vell {

namespace {

// Minimap geometry: block x = trunc(column x 3.6 + 2), y = trunc(half-row x
// 2.6), with the constants held in single precision and the products taken
// in double, so that column 5 gives 19 and half-row 5 gives 12.
constexpr float MINIMAP_COLUMN_STEP = 3.6f;
constexpr float MINIMAP_HALF_ROW_STEP = 2.6f;
constexpr int MINIMAP_LEFT = 2;
constexpr int MINIMAP_BLOCK_WIDTH = 5;
constexpr int MINIMAP_BLOCK_HEIGHT = 6;
constexpr int MINIMAP_MARK_SIZE = 3;
constexpr QRgb MARK_RED_RGB = 0xffff0000;

// The province box: labels at x 8, numbers right-aligned at x 120.
constexpr int ACCOUNT_LEFT = 8;
constexpr int ACCOUNT_RIGHT = 120;
constexpr int ACCOUNT_ROWS[5] = {2, 18, 34, 50, 102}; // texts 3100..3104
constexpr int ACCOUNT_FIRST_TEXT = 3100;
// These rules enclose the fourth row, the balance: its text cell starts at 50 and is 16 pixels
// high.
constexpr int ACCOUNT_LINES[2] = {50, 66};
constexpr int SOLDIER_STACK_X = 28;
constexpr int CASTLE_STACK_X = 71;
constexpr int STACK_STEP = 3;
constexpr int PROVINCE_NAME_Y = 16;
constexpr int PROVINCE_HEX_Y = 60;

// The players box: bars from x 24, at most 98 pixels, over 136 pixels of height.
constexpr int BAR_LEFT = 24;
constexpr int BAR_LENGTH = 98;
constexpr int BAR_SPACE = 136;
constexpr int BAR_TOP = 5;
constexpr int BAR_BOTTOM = 3;
constexpr int SCORE_LAND = 1;
// A hex with at least one neighbour of its colour is worth 1 + 2 = 3, a lone hex 1. The bonus is
// given once per hex, however many neighbours match.
constexpr int SCORE_NEIGHBOURED = 2; // more when a neighbour has the same colour
constexpr int ICON_X = 4;
constexpr int NAME_X = 28;
// 3 r² + 6 g² + b² above this: a light colour, black names.
constexpr int LIGHT_COLOUR_LIMIT = 90749;
constexpr QRgb NAME_GREY_RGB = 0xffcccccc;
constexpr int CURRENT_FRAME_LEFT = 3, CURRENT_FRAME_RIGHT = 21, CURRENT_FRAME_HALF = 9;

// The legend: four soldiers with their wages.
constexpr int LEGEND_SPRITES[4][2] = {{10, 8}, {69, 8}, {10, 44}, {69, 44}};
constexpr int LEGEND_TEXT_DX = 20;
constexpr int LEGEND_TEXT_DY = 6;

// End-turn caption and timer.
constexpr int END_TURN_TEXT = 1004;
constexpr int CAPTION_NORMAL_RIGHT = 45, CAPTION_NORMAL_BOTTOM = 23;
// Distances from the window's right and bottom edges, so the smaller numbers put this caption one
// pixel right of and one pixel below the normal one.
constexpr int CAPTION_DOWN_RIGHT = 44, CAPTION_DOWN_BOTTOM = 22;
// The button's frame and bevel are at most this wide on either side; the
// caption keeps CAPTION_MARGIN free pixels inside them in every state.
constexpr int CAPTION_BEVEL = 3;
constexpr int CAPTION_MARGIN = 3;
constexpr QRgb DISABLED_TEXT_RGB = 0xff808080;
constexpr int SHOW_SECONDS_BELOW = 61;
constexpr int TIMER_NUMBER_RIGHT = 111, TIMER_NUMBER_BOTTOM = 31;

// The game-over banner.
constexpr int BANNER_TEXT = 3110;
constexpr int BANNER_SHADOW_X = 4, BANNER_SHADOW_Y = 18, BANNER_Y = 22;
// The banner's middle line while a waiting dialog is open: the 44-pixel
// text then ends about 70 pixels down, above the top of the tallest waiting
// dialog (250 pixels) centred on the smallest window (456 pixels outside).
constexpr int BANNER_WAITING_MIDDLE = 40;

// The start screen.
constexpr int TITLE_TEXT = 2001;
constexpr int TITLE_Y = 22, TITLE_SHADOW = 2;
constexpr int TUTORIAL_TEXT = 1003;
constexpr int TUTORIAL_TEXT_RIGHT = 63, TUTORIAL_TEXT_Y = 28;
constexpr int BAND_FIRST_TEXT = 2002;
constexpr int BAND_MARGIN = 16;      // band frames 16 pixels inside the window
constexpr int BAND_LABEL_ABOVE = 16; // label 16 pixels above the band
constexpr int BAND_TITLE_SPACE = 70;
constexpr int BAND_TOP = 74, BAND_BOTTOM = 50;
constexpr int GRID_MARGIN = 48, GRID_LEFT = 32, GRID_ROW_SPACE = 22, GRID_ROW_TOP = 25;
constexpr QRgb BAND_FRAME_RGB = 0xff4040c0; // RGB(64, 64, 192)
constexpr QRgb BAND_LABEL_RGB = 0xff000080; // RGB(0, 0, 128)
constexpr int START_SPRITE_WIDTH = 16;
constexpr int START_SPRITE_LEFT = 8, START_SPRITE_TOP = 14;
constexpr int MARK_LEFT = 9, MARK_TOP = 14, MARK_RIGHT = 10, MARK_BOTTOM = 15;

// Returns -1 for a colour outside the table, so that a caller can test the result once before it
// indexes the colour arrays.
int ColourIndex(int c) {
    return c >= 0 && c < MAX_COLOURS ? c : -1;
}

// A w x h block of one colour, clipped to the image (32-bit images only).
void SetPixels(QImage& image, int x, int y, int w, int h, QRgb colour) {
    // The rows below are written as 32-bit pixels, so another depth would be overrun. A null image
    // has depth 0 and also ends here.
    if (image.depth() != 32) return;
    const QRect block = QRect(x, y, w, h).intersected(image.rect());
    // When the block lies wholly outside the image the intersection is empty, its bottom is above
    // its top, and nothing is written.
    for (int b = block.top(); b <= block.bottom(); ++b) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(b));
        // QRect::right() is the last column inside the rectangle, while std::fill wants one past
        // the end, hence the + 1.
        std::fill(row + block.left(), row + block.right() + 1, colour);
    }
}

// The outline of (left, top) .. (right, bottom), the right and bottom edges
// excluded, one pixel wide.
void FrameRect(QImage& image, int left, int top, int right, int bottom, QRgb colour) {
    // An empty or inverted rectangle draws nothing. The clamped minimap view frame can come to
    // this when the view lies off the edge.
    if (right - left < 1 || bottom - top < 1) return;
    SetPixels(image, left, top, right - left, 1, colour);
    SetPixels(image, left, bottom - 1, right - left, 1, colour);
    SetPixels(image, left, top, 1, bottom - top, colour);
    SetPixels(image, right - 1, top, 1, bottom - top, colour);
}

// A horizontal or vertical line from (x0, y0) toward (x1, y1), the end point
// excluded, as the platform's line drawing does.
void OpenLine(QImage& image, int x0, int y0, int x1, int y1, QRgb colour) {
    // Direction matters because the end point is left out: from x 30 to 24 the pixels 25..30 are
    // set, from 24 to 30 the pixels 24..29. Equal points and slanted lines draw nothing.
    if (y0 == y1 && x0 != x1)
        SetPixels(image, std::min(x0, x1 + 1), y0, std::abs(x1 - x0), 1, colour);
    else if (x0 == x1 && y0 != y1)
        SetPixels(image, x0, std::min(y0, y1 + 1), 1, std::abs(y1 - y0), colour);
}

// A colour outside the table gives mid grey instead of reading past the record's arrays.
QRgb SideRgb(const GameRecord& rec, int colour) {
    const int c = ColourIndex(colour);
    return c < 0 ? 0xff808080 : qRgb(rec.bRed[c], rec.bGreen[c], rec.bBlue[c]);
}

// A name of the record, which holds at most 63 characters and a zero.
QString NameOf(const GameRecord& rec, int colour) {
    // The index is not checked here; callers pass a colour already known to lie in 0..MAX_COLOURS
    // - 1.
    const char* name = rec.szName[colour];
    // strnlen stops after NAME_CHARS bytes even when a name has no closing zero.
    return QString::fromUtf8(name, static_cast<int>(strnlen(name, NAME_CHARS)));
}

} // namespace

// The button hangs on the bottom right corner of a W x H window, so it moves with both edges and
// keeps its size.
QRect EndTurnButtonRect(int W, int H) {
    return {W - END_TURN_RIGHT, H - END_TURN_BOTTOM, BUTTON_WIDTH, BUTTON_HEIGHT};
}

// The columns the caption may fill: bevel and margin take 3 + 3 = 6 pixels off each side, and the
// height is left whole.
QRect EndTurnCaptionSpan(int W, int H) {
    constexpr int inset = CAPTION_BEVEL + CAPTION_MARGIN;
    return EndTurnButtonRect(W, H).adjusted(inset, 0, -inset, 0);
}

// The widest caption that stays inside the span around either of its two centres. The nearest edge
// counts double: a centre 30 pixels from the left edge and 28 from the right allows 56. The result
// does not depend on the window size, since span and centres move together.
int EndTurnCaptionRoom(int W, int H) {
    const QRect span = EndTurnCaptionSpan(W, H);
    int half = span.width();
    for (const int centre : {W - CAPTION_NORMAL_RIGHT, W - CAPTION_DOWN_RIGHT})
        half = std::min({half, centre - span.left(), span.right() + 1 - centre});
    // A span too narrow to hold a centre gives 0, not a negative width.
    return 2 * std::max(0, half);
}

QRect TimerRect(int W, int H) {
    return {W - TIMER_RIGHT, H - TIMER_BOTTOM, TIMER_CELL_WIDTH, TIMER_CELL_HEIGHT};
}

// Bands share the height below the title evenly. Multiplying before dividing keeps rounding from
// adding up over the bands, and StartBandBottom must use the same formula to stay in step.
int StartBandTop(int band, int H) {
    return band * (H - BAND_TITLE_SPACE) / START_SCREEN_BANDS + BAND_TOP;
}

// The bottom of band d and the top of band d + 1 have the same quotient, so the gap between them
// is exactly 74 - 50 = 24 pixels, enough for the 16-pixel label strip above each band. The last
// band ends at H - 70 + 50 = H - 20.
int StartBandBottom(int band, int H) {
    return (H - BAND_TITLE_SPACE) * (band + 1) / START_SCREEN_BANDS + BAND_BOTTOM;
}

// Splits the island number into its band d and its place j in the band, then j into a column
// (remainder) and a row (quotient). The first island of a band lands at x 32, 25 pixels below the
// band's top; rows are a third of the usable band height apart. The number must not be negative.
QPoint StartIslandCentre(int island, int W, int H) {
    const int d = island / START_SCREEN_BAND_ISLANDS, j = island % START_SCREEN_BAND_ISLANDS;
    const int top = StartBandTop(d, H), bottom = StartBandBottom(d, H);
    return {
        (j % START_SCREEN_ROW_ISLANDS) * (W - GRID_MARGIN) / START_SCREEN_ROW_ISLANDS + GRID_LEFT,
        top + (j / START_SCREEN_ROW_ISLANDS) * (bottom - top - GRID_ROW_SPACE) / 3 + GRID_ROW_TOP};
}

// Gives the sheet cell as (column, row). Results 1, 2 and 3 map to columns 0, 1 and 2 of row 0, so
// a best of 2 gives (1, 0).
QPoint StartIslandCell(int best) {
    if (best == 0) return {SHEET_COLUMN_STILL, 1};      // not yet played: a tree
    if (best == -1) return {SHEET_COLUMN_BUILDINGS, 1}; // never won: a grave
    if (best >= 1 && best <= 3) return {best - 1, 0};
    return {3, 0}; // 4 or any other value
}

// Top left corner of a hex's block on the minimap. FillMiniMapBlock and MarkMiniMap both place
// their pixels from it, so marks stay on their land.
QPoint MiniMapBlock(int hex) {
    const int column = HexColumn(hex);
    // Slots from 18 on sit half a hex lower, which is why rows are counted in halves: row 2 with
    // such a slot is half-row 2 x 2 + 1 = 5.
    const int halfRow = 2 * HexRow(hex) + (HexSlot(hex) >= 18 ? 1 : 0);
    // The casts to double keep 5 x 3.6f just below 18, so the sum truncates to 19. In single
    // precision the product would round up to 18 and the block would move to 20.
    return {static_cast<int>(column * static_cast<double>(MINIMAP_COLUMN_STEP) + MINIMAP_LEFT),
            static_cast<int>(halfRow * static_cast<double>(MINIMAP_HALF_ROW_STEP))};
}

// Paints the 5 x 6 block without its four corners. Columns are only 3.6 pixels apart and whole
// rows 5.2, so blocks of adjacent hexes overlap and the one painted later keeps the shared pixels.
void FillMiniMapBlock(QImage& image, int hex, QRgb colour) {
    const QPoint at = MiniMapBlock(hex);
    for (int b = 0; b < MINIMAP_BLOCK_HEIGHT; ++b)
        for (int a = 0; a < MINIMAP_BLOCK_WIDTH; ++a) {
            const bool corner = (a == 0 || a == MINIMAP_BLOCK_WIDTH - 1) &&
                                (b == 0 || b == MINIMAP_BLOCK_HEIGHT - 1);
            if (!corner && image.valid(at.x() + a, at.y() + b))
                image.setPixel(at.x() + a, at.y() + b, colour);
        }
}

// Adds up a land score for each colour; DrawPlayersBox turns the scores into bar lengths. Two
// adjacent hexes of one colour give 3 + 3 = 6, two separate ones 1 + 1 = 2. Money and men do not
// count.
std::array<int, MAX_COLOURS> StrengthScores(const Board& board) {
    std::array<int, MAX_COLOURS> score{};
    for (int i = 0; i < BOARD_SIZE; ++i) {
        const int c = ColourIndex(board[i].colour);
        if (board[i].content == SEA || c < 0) continue;
        score[c] += SCORE_LAND;
        for (int off : NEIGHBOUR_OFFSETS) {
            // Offsets from a hex on the edge can lead off the board, so the index is checked
            // before the neighbour is read.
            const int n = i + off;
            if (IsValidIndex(n) && board[n].content != SEA && board[n].colour == c) {
                score[c] += SCORE_NEIGHBOURED;
                break;
            }
        }
    }
    return score;
}

// Picks the clock picture from the share of the turn used: turnClock is in milliseconds, timeLimit
// in minutes. With a limit of 2 minutes, 60000 ms gives half of TIMER_PHASES.
int TimerPhase(int turnClock, int timeLimit) {
    // No limit means no clock, and the check also keeps the divisor below from being zero.
    if (timeLimit <= 0) return 0;
    // 64-bit: a long turn must not wrap the product round to an early phase.
    const uint64_t clock = static_cast<uint64_t>(std::max(turnClock, 0));
    const uint64_t f = clock * TIMER_PHASES / (static_cast<uint64_t>(timeLimit) * MS_PER_MINUTE);
    // At or past the limit the quotient reaches TIMER_PHASES, one beyond the last picture, so it
    // is held at the last.
    return static_cast<int>(std::min<uint64_t>(f, TIMER_PHASES - 1));
}

// The number beside the clock: minutes rounded up while more than a minute is left, then seconds.
// With a limit of 3, a fresh turn shows 3, 119 seconds left show (119 + 59) / 60 = 2, 61 still
// show 2, and 60 show 60. Past the limit it stays at 0.
int TimerNumber(int turnClock, int timeLimit) {
    const int64_t s =
        static_cast<int64_t>(timeLimit) * SECONDS_PER_MINUTE - turnClock / MS_PER_SECOND;
    if (s < SHOW_SECONDS_BELOW) return static_cast<int>(std::max<int64_t>(s, 0));
    return static_cast<int>((s + SECONDS_PER_MINUTE - 1) / SECONDS_PER_MINUTE);
}

// The check for a person comes first, so a press left in iEndTurnPressed does not show while the
// current colour is not played here.
EndTurnState EndTurnButtonState(const Game& game) {
    if (!game.IsPersonHere(game.rec.iCurrentColour)) return EndTurnState::Disabled;
    return game.iEndTurnPressed == 1 ? EndTurnState::Pressed : EndTurnState::Normal;
}

// The marks blink: they show on even counts of iBlink, and only while a person at this computer
// has the turn.
bool MiniMapMarksShown(const Game& game) {
    return game.rec.iBlink % 2 == 0 && game.IsPersonHere(game.rec.iCurrentColour);
}

SidePanel::SidePanel(Game& game, ImageSet& images, const FontSet& fonts, const DrawingTools& tools)
    : game_(game), images_(images), fonts_(fonts), tools_(tools) {}

// Repaints the land from the board and then rebuilds both shown pictures through MarkMiniMap.
// Needed whenever land changes colour, since MarkMiniMap alone starts from the stored base.
void SidePanel::DrawMiniMap(int colour) {
    QImage& base = images_.miniMapBase;
    if (base.isNull()) return;
    base.fill(SEA_RGB);
    for (int i = 0; i < BOARD_SIZE; ++i) {
        const Hex& h = game_.board[i];
        if (h.content == SEA) continue;
        FillMiniMapBlock(base, i, SideRgb(game_.rec, h.colour));
    }
    // The border comes after the land because the blocks of half-row 0 start at y 0 and would
    // cover it.
    SetPixels(base, 0, 0, MINIMAP_SIZE, 1, BLACK_RGB);
    SetPixels(base, 0, MINIMAP_SIZE - 1, MINIMAP_SIZE, 1, BLACK_RGB);
    SetPixels(base, 0, 0, 1, MINIMAP_SIZE, BLACK_RGB);
    SetPixels(base, MINIMAP_SIZE - 1, 0, 1, MINIMAP_SIZE, BLACK_RGB);
    MarkMiniMap(colour);
}

// Makes the plain and the marked minimap from the base picture; DrawMiniMapBox alternates between
// them. When only men or money have changed this is enough, without repainting the land.
void SidePanel::MarkMiniMap(int colour) {
    images_.miniMap = images_.miniMapBase.copy();
    images_.miniMapMarked = images_.miniMapBase.copy();
    const int k = ColourIndex(colour);
    // Both copies are already made, so a colour outside the table leaves two equal pictures and
    // nothing seems to blink.
    if (k < 0 || images_.miniMapMarked.isNull()) return;
    const GameRecord& rec = game_.rec;
    // Distance of the side's colour from pure red (255, 0, 0). A colour too close to red gets
    // white marks, as red ones would not stand out on it. For (200, 30, 30) the distance is the
    // root of 55² + 30² + 30², about 69.
    const double dr = rec.bRed[k] - 255.0, dg = rec.bGreen[k], db = rec.bBlue[k];
    const QRgb mark =
        std::sqrt(dg * dg + db * db + dr * dr) >= MARK_RED_DISTANCE ? MARK_RED_RGB : WHITE_RGB;
    for (int i = 0; i < BOARD_SIZE; ++i) {
        const Hex& h = game_.board[i];
        if (h.colour != k) continue;
        // Marks what can still act: a man that has not moved, or a capital that can pay for a new
        // man.
        const bool active =
            (IsMan(h.content) && h.moved == 0) || (h.content == CAPITAL && h.treasury >= MAN_PRICE);
        if (!active) continue;
        const QPoint at = MiniMapBlock(i);
        SetPixels(images_.miniMapMarked, at.x(), at.y(), MINIMAP_MARK_SIZE, MINIMAP_MARK_SIZE,
                  mark);
    }
}

void SidePanel::DrawMiniMapBox(QImage& target, int W, int H) {
    const QRect box = MiniMapBoxRect(W);
    const QImage& shown = MiniMapMarksShown(game_) ? images_.miniMapMarked : images_.miniMap;
    BlitCopy(target, box.x(), box.y(), shown, QRect(0, 0, MINIMAP_SIZE, MINIMAP_SIZE));
    // Half the window's size in minimap pixels: a width of 600 gives 600 x 128 / 800 = 96, halved
    // to 48.
    const int hw = (W * MINIMAP_SIZE / VIEW_WIDTH) / 2, hh = (H * MINIMAP_SIZE / VIEW_HEIGHT) / 2;
    // When the window shows enough of the board both ways the frame would say nothing, so it is
    // left out.
    if (hw >= MINIMAP_VIEW_MIN_HALF && hh >= MINIMAP_VIEW_MIN_HALF) return;
    const int half = MINIMAP_SIZE / 2;
    // The view position counts from the middle of the board, so 0 lands on minimap pixel 64 once
    // half is added. With iViewX 100 and W 600 the frame runs from 16 - 48 + 64 = 32 to 16 + 48 +
    // 64 = 128, then is clamped to the box.
    const int cx = game_.rec.iViewX * MINIMAP_SIZE / VIEW_WIDTH;
    const int cy = game_.rec.iViewY * MINIMAP_SIZE / VIEW_HEIGHT;
    FrameRect(target, box.x() + std::max(0, cx - hw + half), box.y() + std::max(0, cy - hh + half),
              box.x() + std::min(MINIMAP_SIZE, cx + hw + half),
              box.y() + std::min(MINIMAP_SIZE, cy + hh + half), WHITE_RGB);
}

// Redraws the box from scratch at each call: the accounts and affordable purchases of the selected
// province, or else the current colour's hex, with a name above it in a network game.
void SidePanel::DrawProvinceBox(QImage& target, int W) {
    QImage& box = images_.provincePanel;
    if (box.isNull()) return;
    const GameRecord& rec = game_.rec;
    const int current = rec.iCurrentColour;
    box.fill(PANEL_GREY_RGB);
    FrameRect(box, 0, 0, PANEL_WIDTH, PROVINCE_BOX_HEIGHT, BLACK_RGB);
    // 0 stands for no capital, so hex 0 is not accepted as one below. The table is read only when
    // iSelected lies inside it.
    int capital = 0;
    if (rec.iSelected > 0 && rec.iSelected < PROVINCE_TABLE_SIZE)
        capital = game_.provinces[rec.iSelected].capital;
    // A selected province always has a capital; a table that says otherwise
    // (or points off the board) shows the current colour instead of accounts.
    const bool accounts = game_.IsPersonHere(current) && rec.iSelected != 0 && rec.iGameOver == 0 &&
                          capital > 0 && IsValidIndex(capital);
    if (accounts) {
        const Hex& h = game_.board[capital];
        {
            // The painter has its own block so that it has ended before OpenLine writes into the
            // image's pixels directly.
            QPainter p(&box);
            p.setFont(fonts_.fontDefault);
            p.setPen(QColor::fromRgb(BLACK_RGB));
            for (int k = 0; k < 5; ++k)
                DrawTextTop(p, ACCOUNT_LEFT, ACCOUNT_ROWS[k], UiText(game_, ACCOUNT_FIRST_TEXT + k),
                            TextAlign::Left);
            // In the order of the labels: the money at the start of the turn, income, wages, the
            // balance of these three, and the money there is now. A start of 20 with income 8 and
            // wages 6 shows 20, +8, -6 and 22. Zero income or wages show as a dash.
            const QString values[5] = {
                QString::number(h.startTreasury),
                h.income == 0 ? QStringLiteral("- ") : QStringLiteral("+%1").arg(h.income),
                h.wages == 0 ? QStringLiteral("- ") : QStringLiteral("-%1").arg(h.wages),
                QString::number(h.startTreasury + h.income - h.wages), QString::number(h.treasury)};
            for (int k = 0; k < 5; ++k)
                DrawTextTop(p, ACCOUNT_RIGHT, ACCOUNT_ROWS[k], values[k], TextAlign::Right);
        }
        for (int y : ACCOUNT_LINES)
            OpenLine(box, ACCOUNT_LEFT, y, ACCOUNT_RIGHT, y, BLACK_RGB);
        if (h.treasury >= MAN_PRICE) {
            // One soldier for each man the treasury can pay for, up to STACK_MAX, overlapping at
            // 3-pixel steps. The stack starts further left as it grows: three soldiers stand at 28
            // - 2 = 26, 29 and 32.
            const int n = std::min(h.treasury / MAN_PRICE, STACK_MAX);
            for (int k = 0; k < n; ++k)
                DrawSprite(box, SOLDIER_STACK_X - n * 2 / 3 + STACK_STEP * k, PURCHASE_ROW_Y,
                           images_.spriteSheet, 0, 0);
        }
        if (h.treasury >= CASTLE_PRICE) {
            // Counted from the whole treasury, not from what the soldiers leave over: the two
            // stacks are alternatives, not a joint purchase.
            const int m = std::min(h.treasury / CASTLE_PRICE, STACK_MAX);
            for (int k = 0; k < m; ++k)
                DrawSprite(box, CASTLE_STACK_X - m * 2 / 3 + STACK_STEP * k, PURCHASE_ROW_Y,
                           images_.spriteSheet, SHEET_COLUMN_BUILDINGS, 0);
        }
    } else {
        const int c = ColourIndex(current);
        // Only a colour that is not played by the computer has its name shown, and the name is cut
        // to PANEL_NAME_CHARS to fit the box.
        if (game_.Networked() && c >= 0 && rec.iKind[c] != KIND_COMPUTER) {
            QPainter p(&box);
            p.setFont(fonts_.fontDefault);
            p.setPen(QColor::fromRgb(BLACK_RGB));
            DrawTextTop(p, PANEL_WIDTH / 2, PROVINCE_NAME_Y, NameOf(rec, c).left(PANEL_NAME_CHARS),
                        TextAlign::Centre);
        }
        if (c >= 0)
            PaintHex(box, PANEL_WIDTH / 2, PROVINCE_HEX_Y, rec.bRed[c], rec.bGreen[c],
                     rec.bBlue[c]);
    }
    const QRect at = ProvinceBoxRect(W);
    BlitCopy(target, at.x(), at.y(), box, box.rect());
}

// Draws one bar for each colour in play, scaled against the strongest, with its icon and name. The
// bars come first and the names in a second pass, which reuses the middles kept in mids.
void SidePanel::DrawPlayersBox(QImage& target, int W) {
    QImage& box = images_.playersPanel;
    if (box.isNull()) return;
    const GameRecord& rec = game_.rec;
    box.fill(PANEL_GREY_RGB);
    FrameRect(box, 0, 0, PANEL_WIDTH, PLAYERS_BOX_HEIGHT, BLACK_RGB);
    const std::array<int, MAX_COLOURS> score = StrengthScores(game_.board);
    int best = 0;
    for (int s : score)
        best = std::max(best, s);
    int inPlay = 0;
    for (int i = 0; i < MAX_COLOURS; ++i)
        if (rec.iKind[i] != KIND_NONE) ++inPlay;
    // Both numbers are divisors below. Without land or players only the empty framed box is shown.
    if (best > 0 && inPlay > 0) {
        int mids[MAX_COLOURS] = {};
        // Counts the colours drawn so far. Unused colours take no place, so the bars always fill
        // the height.
        int x = 0;
        for (int i = 0; i < MAX_COLOURS; ++i) {
            if (rec.iKind[i] == KIND_NONE) continue;
            // With two colours in play the bars run from 5 to 71 and from 73 to 139, two pixels
            // apart.
            const int top = BAR_SPACE * x / inPlay + BAR_TOP;
            const int bottom = BAR_SPACE * (x + 1) / inPlay + BAR_BOTTOM;
            ++x;
            // The strongest colour gets the full 98 pixels and one with half its score 49, ending
            // at x 73. A score of 0 gives right = 24: no fill, just a black stroke at x 23.
            const int right =
                BAR_LEFT + static_cast<int>(static_cast<double>(score[i]) / best * BAR_LENGTH);
            if (right > BAR_LEFT)
                SetPixels(box, BAR_LEFT, top, right - BAR_LEFT, bottom - top, SideRgb(rec, i));
            // These two lines form a dark edge on the right and below. The first leaves out its
            // end point, which is where the second starts, so the corner is set once.
            OpenLine(box, right - 1, top, right - 1, bottom, BLACK_RGB);
            OpenLine(box, right - 1, bottom, BAR_LEFT, bottom, BLACK_RGB);
            const int mid = mids[i] = (top + bottom) / 2;

            // -1 means no icon, as for a network player after the network game has stopped.
            int iconX = -1;
            if (rec.iKind[i] == KIND_PERSON || (rec.iKind[i] == KIND_NETWORK && game_.Networked()))
                iconX = PLAYER_ICON_PERSON_X;
            else if (rec.iKind[i] == KIND_COMPUTER)
                iconX = PLAYER_ICON_COMPUTER_X;
            // Picture and mask come from the same image, the mask at ICON_MASK_Y in the same
            // column.
            const auto icon = [&](int sx) {
                BlitMasked(box, ICON_X, mid - ICON_SIZE / 2, images_.playerIcons,
                           QRect(sx, 1, ICON_SIZE, ICON_SIZE), images_.playerIcons,
                           QRect(sx, ICON_MASK_Y, ICON_SIZE, ICON_SIZE));
            };
            if (iconX >= 0) icon(iconX);
            // Drawn over the icon just placed, so it has to come second.
            if (rec.iTakenOver[i] != 0) icon(PLAYER_ICON_STRIKE_X);
            // The current colour's icon framed through (3, mid - 9) and (21, mid + 9).
            if (i == rec.iCurrentColour)
                FrameRect(box, CURRENT_FRAME_LEFT, mid - CURRENT_FRAME_HALF,
                          CURRENT_FRAME_RIGHT + 1, mid + CURRENT_FRAME_HALF + 1, WHITE_RGB);
        }
        // Names, right of the icons and over the bars: in a network game,
        // and in a game that goes on here after its network game stopped
        // (its players' names stay in the record; a game of this computer
        // has none).
        {
            QPainter p(&box);
            p.setFont(fonts_.fontSmall);
            for (int i = 0; i < MAX_COLOURS; ++i) {
                if (rec.iKind[i] == KIND_NONE) continue;
                const QString name = NameOf(rec, i);
                if (!game_.Networked() && name.isEmpty()) continue;
                const int r = rec.bRed[i], g = rec.bGreen[i], b = rec.bBlue[i];
                // Green weighs most and blue least, roughly as the eye sees them. Pure red gives 3
                // x 255² = 195075 and takes a black name; pure blue gives 65025 and takes a grey
                // one.
                if (3 * r * r + 6 * g * g + b * b > LIGHT_COLOUR_LIMIT) {
                    p.setPen(QColor::fromRgb(BLACK_RGB));
                    DrawTextTop(p, NAME_X, mids[i] - 7, name, TextAlign::Left);
                } else {
                    // A black copy one pixel right and down goes under the grey name, so that it
                    // stays readable past the bar's end on the grey box.
                    p.setPen(QColor::fromRgb(BLACK_RGB));
                    DrawTextTop(p, NAME_X + 1, mids[i] - 6, name, TextAlign::Left);
                    p.setPen(QColor::fromRgb(NAME_GREY_RGB));
                    DrawTextTop(p, NAME_X, mids[i] - 7, name, TextAlign::Left);
                }
            }
        }
    }
    const QRect at = PlayersBoxRect(W);
    BlitCopy(target, at.x(), at.y(), box, box.rect());
}

void SidePanel::DrawLegendBox(QImage& target, int W) {
    QImage& box = images_.legendPanel;
    // This return comes before legendDrawn_ is set, so a later call can still draw the legend once
    // the image exists.
    if (box.isNull()) return;
    const QRect at = LegendBoxRect(W);
    // The legend is painted once and then only copied. A changed sprite sheet shows here only when
    // legendDrawn_ is false again.
    if (legendDrawn_) {
        BlitCopy(target, at.x(), at.y(), box, box.rect());
        return;
    }
    legendDrawn_ = true;
    box.fill(PANEL_GREY_RGB);
    // Column s of the sheet holds the soldier of strength s + 1, which is why the wage is read
    // from WAGE[s + 1]. LEGEND_SPRITES has four places, so MAX_STRENGTH must not exceed 4.
    for (int s = 0; s < MAX_STRENGTH; ++s)
        DrawSprite(box, LEGEND_SPRITES[s][0], LEGEND_SPRITES[s][1], images_.spriteSheet, s, 0);
    FrameRect(box, 0, 0, PANEL_WIDTH, LEGEND_BOX_HEIGHT, BLACK_RGB);
    {
        QPainter p(&box);
        p.setClipRect(box.rect());
        p.setFont(fonts_.fontButton);
        p.setPen(QColor::fromRgb(BLACK_RGB));
        for (int s = 0; s < MAX_STRENGTH; ++s)
            DrawTextTop(p, LEGEND_SPRITES[s][0] + LEGEND_TEXT_DX,
                        LEGEND_SPRITES[s][1] + LEGEND_TEXT_DY,
                        QStringLiteral("= %1").arg(WAGE[s + 1]), TextAlign::Left);
    }
    BlitCopy(target, at.x(), at.y(), box, box.rect());
}

// Draws straight into the target, button picture first and caption over it, then the clock and its
// number if a timed turn is running.
void SidePanel::DrawEndTurnAndTimer(QImage& target, int W, int H) {
    const EndTurnState state = EndTurnButtonState(game_);
    const int stateY = state == EndTurnState::Disabled  ? BUTTON_DISABLED_Y
                       : state == EndTurnState::Pressed ? BUTTON_PRESSED_Y
                                                        : BUTTON_NORMAL_Y;
    const QRect button = EndTurnButtonRect(W, H);
    BlitCopy(target, button.x(), button.y(), images_.endTurnButton,
             QRect(0, stateY, BUTTON_WIDTH, BUTTON_HEIGHT));
    {
        QPainter p(&target);
        const QString caption = UiText(game_, END_TURN_TEXT);
        // A caption too wide for the button (a long translation) is fitted
        // to the room left and right of its centre, the same in every state
        // (the pressed caption sits one pixel to the right).
        p.setFont(FitFontToWidth(fonts_.fontSmall, caption, EndTurnCaptionRoom(W, H)));
        // One that is too wide even then is cut at the bevel.
        p.setClipRect(button.adjusted(CAPTION_BEVEL, 0, -CAPTION_BEVEL, 0));
        if (state == EndTurnState::Normal) {
            p.setPen(QColor::fromRgb(BLACK_RGB));
            DrawTextTop(p, W - CAPTION_NORMAL_RIGHT, H - CAPTION_NORMAL_BOTTOM, caption,
                        TextAlign::Centre);
        } else {
            // The disabled button shares the pressed caption's position and differs from it only
            // in the grey text.
            p.setPen(
                QColor::fromRgb(state == EndTurnState::Pressed ? BLACK_RGB : DISABLED_TEXT_RGB));
            DrawTextTop(p, W - CAPTION_DOWN_RIGHT, H - CAPTION_DOWN_BOTTOM, caption,
                        TextAlign::Centre);
        }
    }
    // The turn timer runs only while the game is played: a finished game,
    // or one behind a waiting room, shows none rather than a frozen one.
    const int limit = game_.rec.iTimeLimit;
    if (limit <= 0 || game_.rec.iGameOver != 0 || game_.InWaitingRoom()) return;
    const int f = TimerPhase(game_.iTurnClock, limit);
    // The phases run down each column and then on to the next: phase TIMER_ROWS is the top cell of
    // the second column. The + 1 steps over the sheet's one-pixel border, and the mask uses the
    // same cell.
    const QRect cell(TIMER_CELL_STEP_X * (f / TIMER_ROWS) + 1,
                     TIMER_CELL_STEP_Y * (f % TIMER_ROWS) + 1, TIMER_CELL_WIDTH, TIMER_CELL_HEIGHT);
    const QRect at = TimerRect(W, H);
    BlitMasked(target, at.x(), at.y(), images_.timerImage, cell, images_.timerMask, cell);
    // A new painter, since the earlier one had to end before the blit and carried the button's
    // clip, which would cut the number away.
    QPainter p(&target);
    p.setFont(fonts_.fontButton);
    p.setPen(QColor::fromRgb(WHITE_RGB));
    DrawTextTop(p, W - TIMER_NUMBER_RIGHT, H - TIMER_NUMBER_BOTTOM,
                QString::number(TimerNumber(game_.iTurnClock, limit)), TextAlign::Centre);
}

void SidePanel::DrawGameOverBanner(QImage& target, int W, int H) {
    QPainter p(&target);
    p.setFont(fonts_.fontBanner);
    const QString text = UiText(game_, BANNER_TEXT);
    // Centred on the board's part of the window, left of the side panel: 336 for a width of 800.
    const int x = (W - PANEL_WIDTH) / 2;
    // A waiting dialog stands in the middle of the window: the banner goes
    // to the top of the board then, clear of it.
    const int middle = game_.InWaitingRoom() ? BANNER_WAITING_MIDDLE : H / 2;
    p.setPen(QColor::fromRgb(BLACK_RGB));
    // The black copy lies 4 pixels right of and 22 - 18 = 4 pixels below the white text, and is
    // drawn first so that the white covers it.
    DrawTextTop(p, x + BANNER_SHADOW_X, middle - BANNER_SHADOW_Y, text, TextAlign::Centre);
    p.setPen(QColor::fromRgb(WHITE_RGB));
    DrawTextTop(p, x, middle - BANNER_Y, text, TextAlign::Centre);
}

// Draws the whole start screen from the back to the front: sea, title, button, band frames,
// labels, islands and last the mark.
void SidePanel::DrawStartScreen(QImage& screen, int W, int H, int markIsland) {
    if (screen.isNull()) return;
    // This reseeds the game's shared generator and draws from it, so random numbers needed
    // afterwards do not continue the earlier sequence.
    DrawSea(screen, images_.spriteSheet, game_.random);
    {
        QPainter p(&screen);
        p.setFont(fonts_.fontTitle);
        const QString title = UiText(game_, TITLE_TEXT);
        p.setPen(QColor::fromRgb(BLACK_RGB));
        DrawTextTop(p, W / 2 + TITLE_SHADOW, TITLE_Y + TITLE_SHADOW, title, TextAlign::Centre);
        p.setPen(QColor::fromRgb(WHITE_RGB));
        DrawTextTop(p, W / 2, TITLE_Y, title, TextAlign::Centre);
    }
    BlitCopy(screen, W - START_BUTTON_RIGHT, START_BUTTON_Y, images_.startButton,
             QRect(0, 0, START_BUTTON_WIDTH, START_BUTTON_HEIGHT));
    for (int d = 0; d < START_SCREEN_BANDS; ++d)
        FrameRect(screen, BAND_MARGIN, StartBandTop(d, H), W - BAND_MARGIN, StartBandBottom(d, H),
                  BAND_FRAME_RGB);
    {
        QPainter p(&screen);
        p.setFont(fonts_.fontButton);
        p.setPen(QColor::fromRgb(BLACK_RGB));
        DrawTextTop(p, W - TUTORIAL_TEXT_RIGHT, TUTORIAL_TEXT_Y, UiText(game_, TUTORIAL_TEXT),
                    TextAlign::Centre);
        for (int d = 0; d < START_SCREEN_BANDS; ++d) {
            const int top = StartBandTop(d, H);
            // The spaces widen the measured text, so the blue strip reaches past the words on both
            // sides.
            const QString label = QStringLiteral(" %1 ").arg(UiText(game_, BAND_FIRST_TEXT + d));
            const QFontMetrics fm(p.font());
            p.fillRect(BAND_MARGIN, top - BAND_LABEL_ABOVE, fm.horizontalAdvance(label),
                       fm.height(), QColor::fromRgb(BAND_LABEL_RGB));
            p.setPen(QColor::fromRgb(WHITE_RGB));
            DrawTextTop(p, BAND_MARGIN, top - BAND_LABEL_ABOVE, label, TextAlign::Left);
            p.setPen(QColor::fromRgb(BLACK_RGB));
        }
    }
    for (int n = 0; n < CHALLENGE_ISLANDS; ++n) {
        const QPoint c = StartIslandCentre(n, W, H);
        // A reference to the stored score, not a copy, because the day may be lowered below.
        HighScore& score = game_.highScores[n];
        const QPoint cell = StartIslandCell(score.best);
        // Only 16 of the cell's 18 columns are drawn, from 8 left of the centre, so the sprite
        // lies inside the mark's side edges.
        DrawSprite(screen, c.x() - START_SPRITE_LEFT, c.y() - START_SPRITE_TOP, images_.spriteSheet,
                   cell.x(), cell.y(), START_SPRITE_WIDTH);
        // An island not yet won keeps its tree or grave without a number.
        if (score.best <= 0) continue;
        // Changes the score held by the game, not only the number drawn. There is room for just
        // two digits below.
        if (score.day >= START_SCREEN_DAY_LIMIT - 1) score.day = START_SCREEN_DAY_LOWERED;
        // A negative day (a damaged score file) shows as day 1.
        const int v = std::max(score.day, 0) + 1;
        // The digits lie side by side in one picture, DIGIT_STEP apart, so d must be 0..9.
        const auto digit = [&](int d, int x, int y) {
            BlitCopy(screen, x, y, images_.digits,
                     QRect(DIGIT_STEP * d, 0, DIGIT_WIDTH, DIGITS_HEIGHT));
        };
        if (v < 10) {
            digit(v, c.x() - 2, c.y());
        } else {
            // Two digits stand 5 pixels apart around the centre and 2 pixels lower than a single
            // one.
            digit(v / 10, c.x() - 4, c.y() + 2);
            digit(v % 10, c.x() + 1, c.y() + 2);
        }
    }
    // A number outside the list, such as -1, means that no island is marked.
    if (markIsland >= 0 && markIsland < CHALLENGE_ISLANDS) {
        const QPoint c = StartIslandCentre(markIsland, W, H);
        // Drawn after the sprites because its top edge falls on the sprite's first row, 14 above
        // the centre. The excluded edges make it 19 x 29 pixels.
        FrameRect(screen, c.x() - MARK_LEFT, c.y() - MARK_TOP, c.x() + MARK_RIGHT,
                  c.y() + MARK_BOTTOM, WHITE_RGB);
    }
}

} // namespace vell
