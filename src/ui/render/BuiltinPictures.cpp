// Drawing of the built-in pictures (see BuiltinPictures.h). Shapes with a
// mask are painted antialiased onto a transparent layer and then split into
// picture and mask by the layer's coverage, so picture and mask always agree
// pixel for pixel. Nothing here reads a file.
#include "ui/render/BuiltinPictures.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace vell {
namespace {

// A layer pixel counts as part of the shape from this coverage (0..255) on;
// lighter edge pixels are left out of both the picture and the mask.
constexpr int COVERAGE_THRESHOLD = 96;

const QRgb BLACK = qRgb(0, 0, 0);
const QRgb WHITE = qRgb(255, 255, 255);
const QColor OUTLINE(34, 30, 28); // dark outline of the icons
const QColor FACE(192, 192, 192); // the light grey of the boxes and dialogs

QImage Blank(int w, int h, QRgb fill) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(fill);
    return img;
}

QImage Layer(int w, int h) {
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    return img;
}

// Copies a painted layer into a picture at picAt (composited over black)
// and its coverage into a mask at maskAt (black where covered).
void SplitLayer(const QImage& layer, QImage& picture, QPoint picAt, QImage& mask, QPoint maskAt) {
    for (int y = 0; y < layer.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(layer.constScanLine(y));
        for (int x = 0; x < layer.width(); ++x) {
            const QRgb p = row[x];
            if (qAlpha(p) < COVERAGE_THRESHOLD) continue;
            // Premultiplied colour is the colour over black.
            picture.setPixel(picAt.x() + x, picAt.y() + y, qRgb(qRed(p), qGreen(p), qBlue(p)));
            mask.setPixel(maskAt.x() + x, maskAt.y() + y, BLACK);
        }
    }
}

// Pictures whose masks live in their own lower part: copies the mask rows
// from maskTop down into the picture.
QImage LowerHalfIsMask(QImage picture, const QImage& mask, int maskTop) {
    for (int y = maskTop; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, mask.pixel(x, y));
    return picture;
}

// ---- hex ----------------------------------------------------------------

// Half width of the full hex on row dy (-12..12) from its centre: the
// sloping edges run 7 pixels across over 12 rows.
int HexHalfWidth(int dy) {
    const int a = dy < 0 ? -dy : dy;
    return 14 - static_cast<int>(std::lround(7.0 * a / 12.0));
}

bool InFullHex(int x, int y) {
    if (x < 0 || y < 0 || x >= HEX_PICTURE_WIDTH || y >= HEX_PICTURE_HEIGHT) return false;
    const int dx = x - HEX_CENTRE_X, dy = y - HEX_CENTRE_Y;
    return (dx < 0 ? -dx : dx) <= HexHalfWidth(dy);
}

QImage DrawHexMask() {
    QImage img = Blank(HEX_PICTURE_WIDTH, HEX_PICTURE_HEIGHT, WHITE);
    for (int y = 0; y < HEX_PICTURE_HEIGHT; ++y)
        for (int x = 0; x < HEX_PICTURE_WIDTH; ++x)
            if (InFullHex(x, y)) img.setPixel(x, y, BLACK);
    return img;
}

QImage DrawHexFill() {
    QImage img(HEX_PICTURE_WIDTH, HEX_PICTURE_HEIGHT, QImage::Format_Mono);
    img.setColorCount(2);
    img.setColor(0, BLACK);
    img.setColor(1, WHITE);
    img.fill(0);
    // One pixel smaller on every side: the full hex with its border removed.
    for (int y = 0; y < HEX_PICTURE_HEIGHT; ++y)
        for (int x = 0; x < HEX_PICTURE_WIDTH; ++x)
            if (InFullHex(x, y) && InFullHex(x - 1, y) && InFullHex(x + 1, y) &&
                InFullHex(x, y - 1) && InFullHex(x, y + 1))
                img.setPixel(x, y, 1);
    return img;
}

// ---- refusal marker -----------------------------------------------------

QImage MarkerLayer() {
    QImage layer = Layer(MARKER_WIDTH, MARKER_HEIGHT);
    QPainter p(&layer);
    p.setRenderHint(QPainter::Antialiasing);
    // A drop: round head, sides tapering to a point on the bottom row.
    QPainterPath drop;
    const double cx = 7.5, cy = 7.5, r = 7.0;
    drop.moveTo(cx, 27.6);
    drop.cubicTo(cx - 2.0, 21.0, cx - r, 14.0, cx - r, cy);
    drop.arcTo(QRectF(cx - r, cy - r, 2 * r, 2 * r), 180.0, -180.0);
    drop.cubicTo(cx + r, 14.0, cx + 2.0, 21.0, cx, 27.6);
    drop.closeSubpath();
    QLinearGradient shade(0, 0, 16, 0);
    shade.setColorAt(0.0, QColor(255, 255, 255));
    shade.setColorAt(1.0, QColor(214, 214, 222));
    p.setPen(QPen(QColor(70, 70, 80), 1.0));
    p.setBrush(shade);
    p.drawPath(drop);
    // The exclamation mark.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(220, 20, 20));
    p.drawRoundedRect(QRectF(6.0, 2.5, 3.0, 9.0), 1.2, 1.2);
    p.drawEllipse(QRectF(6.0, 13.0, 3.0, 3.0));
    return layer;
}

// ---- icons --------------------------------------------------------------

void PaintPerson(QPainter& p) {
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(OUTLINE, 1.0));
    // Shoulders and body.
    QLinearGradient shirt(0, 9, 0, 16);
    shirt.setColorAt(0.0, QColor(80, 140, 230));
    shirt.setColorAt(1.0, QColor(40, 80, 170));
    p.setBrush(shirt);
    QPainterPath body;
    body.moveTo(1.5, 15.5);
    body.cubicTo(1.5, 10.5, 4.0, 9.5, 8.0, 9.5);
    body.cubicTo(12.0, 9.5, 14.5, 10.5, 14.5, 15.5);
    body.closeSubpath();
    p.drawPath(body);
    // Head.
    QRadialGradient skin(7.0, 4.0, 5.0);
    skin.setColorAt(0.0, QColor(255, 224, 190));
    skin.setColorAt(1.0, QColor(222, 170, 120));
    p.setBrush(skin);
    p.drawEllipse(QRectF(4.5, 1.0, 7.0, 7.5));
}

void PaintComputer(QPainter& p) {
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(OUTLINE, 1.0));
    // Stand.
    p.setBrush(QColor(150, 150, 158));
    p.drawRect(QRectF(6.5, 11.5, 3.0, 2.0));
    p.drawRoundedRect(QRectF(3.5, 13.5, 9.0, 2.0), 0.8, 0.8);
    // Monitor.
    p.setBrush(QColor(200, 200, 206));
    p.drawRoundedRect(QRectF(0.5, 1.5, 15.0, 10.5), 1.5, 1.5);
    QLinearGradient screen(0, 3, 0, 10);
    screen.setColorAt(0.0, QColor(90, 190, 255));
    screen.setColorAt(1.0, QColor(20, 90, 190));
    p.setPen(Qt::NoPen);
    p.setBrush(screen);
    p.drawRect(QRectF(2.5, 3.5, 11.0, 6.5));
    p.setBrush(QColor(230, 250, 255));
    p.drawRect(QRectF(4.0, 5.0, 5.0, 1.0));
    p.drawRect(QRectF(4.0, 7.0, 3.0, 1.0));
}

void PaintStrike(QPainter& p) {
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath bar;
    bar.moveTo(1.0, 13.0);
    bar.lineTo(13.0, 1.0);
    bar.lineTo(15.0, 3.0);
    bar.lineTo(3.0, 15.0);
    bar.closeSubpath();
    p.setPen(QPen(QColor(90, 0, 0), 1.0));
    p.setBrush(QColor(235, 30, 30));
    p.drawPath(bar);
}

template <class F> QImage IconLayer(F paint) {
    QImage layer = Layer(ICON_SIZE, ICON_SIZE);
    QPainter p(&layer);
    paint(p);
    return layer;
}

// Icons in cells at x = 1 + 17 k, y 1, masks at y 18, on a picture of w x h.
QImage IconStrip(int w, int h, const std::array<void (*)(QPainter&), 3>& painters, int count) {
    QImage img = Blank(w, h, BLACK);
    QImage mask = Blank(w, h, WHITE);
    for (int k = 0; k < count; ++k) {
        const QImage layer = IconLayer(painters[static_cast<size_t>(k)]);
        const int x = 1 + ICON_STEP * k;
        SplitLayer(layer, img, QPoint(x, 1), mask, QPoint(x, ICON_MASK_Y));
    }
    // The masks live in the lower half of the same picture.
    return LowerHalfIsMask(img, mask, ICON_MASK_Y - 1);
}

QImage DrawPlayerIcons() {
    return IconStrip(PLAYER_ICONS_WIDTH, PLAYER_ICONS_HEIGHT,
                     {PaintPerson, PaintComputer, PaintStrike}, 3);
}

QImage DrawNetworkIcons() {
    return IconStrip(NETWORK_ICONS_SIZE, NETWORK_ICONS_SIZE, {PaintComputer, PaintPerson, nullptr},
                     2);
}

// ---- hand ---------------------------------------------------------------

QImage DrawHand() {
    QImage layer = Layer(HAND_SIZE, HAND_SIZE);
    {
        QPainter p(&layer);
        p.setRenderHint(QPainter::Antialiasing);
        // Sleeve cuff.
        p.setPen(QPen(OUTLINE, 1.0));
        p.setBrush(QColor(60, 100, 200));
        p.drawRoundedRect(QRectF(7.5, 26.5, 15.0, 5.0), 1.0, 1.0);
        // The hand: pointing finger up at (5, 2), three folded fingers,
        // thumb, palm; one outline round the union.
        QPainterPath hand;
        hand.addRoundedRect(QRectF(3.0, 1.0, 5.0, 16.0), 2.5, 2.5);   // index finger
        hand.addRoundedRect(QRectF(7.5, 9.0, 5.0, 10.0), 2.4, 2.4);   // middle
        hand.addRoundedRect(QRectF(12.0, 10.0, 5.0, 9.0), 2.4, 2.4);  // ring
        hand.addRoundedRect(QRectF(16.5, 11.5, 4.5, 8.0), 2.2, 2.2);  // little
        hand.addRoundedRect(QRectF(5.0, 14.0, 16.0, 13.5), 4.0, 4.0); // palm
        QPainterPath thumb;
        thumb.moveTo(5.5, 22.0);
        thumb.cubicTo(3.0, 20.0, 0.0, 17.5, 1.0, 15.5);
        thumb.cubicTo(2.0, 13.5, 4.5, 15.0, 6.5, 17.0);
        thumb.closeSubpath();
        hand.addPath(thumb);
        hand.setFillRule(Qt::WindingFill); // overlapping parts add up, no holes
        hand = hand.simplified();
        QLinearGradient glove(0, 0, 22, 0);
        glove.setColorAt(0.0, QColor(255, 255, 255));
        glove.setColorAt(1.0, QColor(222, 222, 230));
        p.setBrush(glove);
        p.drawPath(hand);
        // Creases between the folded fingers.
        p.setPen(QPen(QColor(120, 120, 130), 1.0));
        p.drawLine(QPointF(12.0, 13.0), QPointF(12.0, 17.5));
        p.drawLine(QPointF(16.5, 13.5), QPointF(16.5, 17.5));
    }
    QImage img = Blank(HAND_SIZE, HAND_IMAGE_HEIGHT, BLACK);
    QImage mask = Blank(HAND_SIZE, HAND_IMAGE_HEIGHT, WHITE);
    SplitLayer(layer, img, QPoint(0, 0), mask, QPoint(0, HAND_SIZE));
    return LowerHalfIsMask(img, mask, HAND_SIZE);
}

// ---- turn timer ---------------------------------------------------------

// Colour of the part of the pie still left at phase f: green, then yellow,
// then red as the time runs out.
QColor PieColour(int f) {
    const double t = f / double(TIMER_PHASES - 1);
    if (t < 0.5) return QColor::fromRgbF(float(0.25 + 1.3 * t), 0.80f, 0.25f);
    return QColor::fromRgbF(0.90f, float(0.80 - 1.3 * (t - 0.5)), 0.20f);
}

// One cell: a flat dial seen at an angle (an ellipse with a little depth)
// whose remaining slice shrinks clockwise from the top.
QImage TimerCellLayer(int f) {
    QImage layer = Layer(TIMER_CELL_WIDTH, TIMER_CELL_HEIGHT);
    QPainter p(&layer);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF face(1.0, 1.0, 41.0, 16.5);
    const double depth = 2.5;
    // The dial's side.
    p.setPen(QPen(OUTLINE, 1.0));
    p.setBrush(QColor(40, 44, 60));
    p.drawEllipse(face.translated(0, depth));
    p.setPen(Qt::NoPen);
    p.drawRect(QRectF(face.left() + 0.5, face.center().y(), face.width() - 1.0, depth));
    // The face, empty part dark.
    QRadialGradient dark(face.center(), 22);
    dark.setColorAt(0.0, QColor(70, 76, 100));
    dark.setColorAt(1.0, QColor(46, 50, 70));
    p.setPen(QPen(OUTLINE, 1.0));
    p.setBrush(dark);
    p.drawEllipse(face);
    // What is left of the time.
    // The time used is swept clockwise from the top, like a clock hand;
    // the rest of the turn runs on clockwise from the hand to the top.
    const int left = TIMER_PHASES - f;
    const int hand = 90 * 16 - 360 * 16 * f / TIMER_PHASES;
    const int span = -360 * 16 * left / TIMER_PHASES;
    const QColor c = PieColour(f);
    QRadialGradient lit(face.center() - QPointF(6, 3), 26);
    lit.setColorAt(0.0, c.lighter(125));
    lit.setColorAt(1.0, c.darker(115));
    p.setPen(QPen(c.darker(170), 0.8));
    p.setBrush(lit);
    if (left == TIMER_PHASES)
        p.drawEllipse(face.adjusted(1.5, 1.2, -1.5, -1.2));
    else
        p.drawPie(face.adjusted(1.5, 1.2, -1.5, -1.2), hand, span);
    return layer;
}

void DrawTimer(QImage& picture, QImage& mask) {
    picture = Blank(TIMER_IMAGE_SIZE, TIMER_IMAGE_SIZE, BLACK);
    mask = Blank(TIMER_IMAGE_SIZE, TIMER_IMAGE_SIZE, WHITE);
    for (int f = 0; f < TIMER_PHASES; ++f) {
        const QPoint at(TIMER_CELL_STEP_X * (f / TIMER_ROWS) + 1,
                        TIMER_CELL_STEP_Y * (f % TIMER_ROWS) + 1);
        SplitLayer(TimerCellLayer(f), picture, at, mask, at);
    }
}

// ---- digits -------------------------------------------------------------

// 3 x 5 glyphs, one string of 15 cells per digit, row by row.
constexpr const char* DIGIT_GLYPHS[10] = {
    "###"
    "#.#"
    "#.#"
    "#.#"
    "###",
    ".#."
    "##."
    ".#."
    ".#."
    "###",
    "###"
    "..#"
    "###"
    "#.."
    "###",
    "###"
    "..#"
    ".##"
    "..#"
    "###",
    "#.#"
    "#.#"
    "###"
    "..#"
    "..#",
    "###"
    "#.."
    "###"
    "..#"
    "###",
    "###"
    "#.."
    "###"
    "#.#"
    "###",
    "###"
    "..#"
    ".#."
    ".#."
    ".#.",
    "###"
    "#.#"
    "###"
    "#.#"
    "###",
    "###"
    "#.#"
    "###"
    "..#"
    "###",
};
constexpr int GLYPH_WIDTH = 3;
constexpr int GLYPH_HEIGHT = 5;

QImage DrawDigits() {
    // Each 5 x 7 cell keeps a black border round its 3 x 5 glyph, so that a
    // cell copied on its own never shows a piece of its neighbour.
    QImage img = Blank(DIGITS_WIDTH, DIGITS_HEIGHT, BLACK);
    const QRgb yellow = qRgb(255, 255, 0);
    for (int d = 0; d < 10; ++d)
        for (int gy = 0; gy < GLYPH_HEIGHT; ++gy)
            for (int gx = 0; gx < GLYPH_WIDTH; ++gx)
                if (DIGIT_GLYPHS[d][gy * GLYPH_WIDTH + gx] == '#')
                    img.setPixel(DIGIT_STEP * d + 1 + gx, 1 + gy, yellow);
    return img;
}

// ---- buttons ------------------------------------------------------------

enum class ButtonState { Normal, Pressed, Disabled };

// A bevelled button filling the rectangle r of img.
void PaintButton(QImage& img, const QRect& r, ButtonState state) {
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, false);
    const QRect inner = r.adjusted(1, 1, -1, -1);
    if (state == ButtonState::Disabled) {
        p.fillRect(r, QColor(120, 120, 120));
        p.fillRect(inner, QColor(206, 204, 198));
        return;
    }
    p.fillRect(r, BLACK);
    QLinearGradient face(inner.topLeft(), inner.bottomLeft());
    if (state == ButtonState::Normal) {
        face.setColorAt(0.0, QColor(250, 242, 220));
        face.setColorAt(1.0, QColor(206, 190, 150));
    } else {
        face.setColorAt(0.0, QColor(196, 180, 140));
        face.setColorAt(1.0, QColor(222, 208, 172));
    }
    p.fillRect(inner, face);
    const QColor light(255, 255, 248), shadow(132, 112, 76);
    const QColor tl = state == ButtonState::Normal ? light : shadow;
    const QColor br = state == ButtonState::Normal ? shadow : light;
    p.setPen(tl);
    p.drawLine(inner.topLeft(), inner.topRight() - QPoint(1, 0));
    p.drawLine(inner.topLeft(), inner.bottomLeft() - QPoint(0, 1));
    p.setPen(br);
    p.drawLine(inner.bottomLeft(), inner.bottomRight());
    p.drawLine(inner.topRight(), inner.bottomRight());
    if (state == ButtonState::Normal) {
        // A second, softer shadow line gives the raised look some depth.
        p.setPen(QColor(176, 158, 118));
        p.drawLine(inner.bottomLeft() + QPoint(1, -1), inner.bottomRight() - QPoint(1, 1));
        p.drawLine(inner.topRight() + QPoint(-1, 1), inner.bottomRight() - QPoint(1, 1));
    }
}

QImage DrawEndTurnButton() {
    QImage img = Blank(BUTTON_WIDTH, BUTTON_HEIGHT * BUTTON_STATES, BLACK);
    PaintButton(img, QRect(0, BUTTON_NORMAL_Y, BUTTON_WIDTH, BUTTON_HEIGHT), ButtonState::Normal);
    PaintButton(img, QRect(0, BUTTON_PRESSED_Y, BUTTON_WIDTH, BUTTON_HEIGHT), ButtonState::Pressed);
    PaintButton(img, QRect(0, BUTTON_DISABLED_Y, BUTTON_WIDTH, BUTTON_HEIGHT),
                ButtonState::Disabled);
    return img;
}

QImage DrawStartButton() {
    QImage img = Blank(START_BUTTON_WIDTH, START_BUTTON_HEIGHT, BLACK);
    PaintButton(img, img.rect(), ButtonState::Normal);
    return img;
}

// ---- dots ---------------------------------------------------------------

QImage DotLayer(QColor highlight, QColor body) {
    QImage layer = Layer(DOT_SIZE, DOT_SIZE);
    QPainter p(&layer);
    p.setRenderHint(QPainter::Antialiasing);
    QRadialGradient g(QPointF(3.5, 3.2), 7.0);
    g.setColorAt(0.0, highlight);
    g.setColorAt(1.0, body);
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawEllipse(QRectF(0.0, 0.0, DOT_SIZE, DOT_SIZE));
    return layer;
}

QImage DrawDots() {
    QImage img = Blank(DOTS_SIZE, DOTS_SIZE, BLACK);
    QImage mask = Blank(DOTS_SIZE, DOTS_SIZE, WHITE);
    SplitLayer(DotLayer(QColor(110, 110, 120), QColor(0, 0, 0)), img, QPoint(DOT_BLACK_X, 1), mask,
               QPoint(DOT_BLACK_X, DOT_MASK_Y));
    SplitLayer(DotLayer(QColor(240, 240, 240), QColor(150, 150, 150)), img, QPoint(DOT_GREY_X, 1),
               mask, QPoint(DOT_GREY_X, DOT_MASK_Y));
    return LowerHalfIsMask(img, mask, DOT_MASK_Y);
}

// ---- graph tabs ---------------------------------------------------------

constexpr int TAB_COUNT = 4;
constexpr int TAB_WIDTH = GRAPH_TAB_WIDTH; // tab i covers x 57 i + 1 .. 57 i + 56
constexpr int TAB_LOWERED_TOP = 3;         // tabs behind the raised one start lower
constexpr int TAB_RAISED_SPREAD = 2;       // the raised tab is this much wider on each side

void PaintTab(QPainter& p, int left, int right, int top, int bottom, bool raised) {
    const QColor light(255, 255, 255), dark(128, 128, 128);
    p.fillRect(QRect(QPoint(left, top), QPoint(right, bottom)),
               raised ? FACE : QColor(178, 178, 178));
    p.setPen(light);
    p.drawLine(left, top + 2, left, bottom);
    p.drawLine(left + 1, top + 1, left + 1, top + 1);
    p.drawLine(left + 2, top, right - 2, top);
    p.setPen(dark);
    p.drawLine(right - 1, top + 1, right - 1, bottom);
    p.setPen(BLACK);
    p.drawLine(right, top + 2, right, bottom);
    p.drawLine(right - 1, top + 1, right - 1, top + 1);
}

QImage DrawGraphTabs() {
    QImage img = Blank(GRAPH_TABS_WIDTH, GRAPH_TABS_HEIGHT, FACE.rgb());
    QPainter p(&img);
    for (int k = 0; k < GRAPH_TAB_STRIPS; ++k) {
        const int top = GRAPH_TAB_STRIP_STEP * k;
        const int bottom = top + GRAPH_TAB_STRIP_HEIGHT - 1;
        p.fillRect(QRect(0, top, GRAPH_TABS_WIDTH, GRAPH_TAB_STRIP_HEIGHT), FACE);
        for (int i = 0; i < TAB_COUNT; ++i) {
            if (i == k) continue;
            const int left = GRAPH_TAB_STEP * i + 1;
            PaintTab(p, left, left + TAB_WIDTH - 1, top + TAB_LOWERED_TOP, bottom - 1, false);
        }
        // The base line under the tabs, broken under the raised one.
        p.setPen(QColor(255, 255, 255));
        p.drawLine(0, bottom, GRAPH_TABS_WIDTH - 1, bottom);
        const int left = std::max(0, GRAPH_TAB_STEP * k + 1 - TAB_RAISED_SPREAD);
        PaintTab(p, left, GRAPH_TAB_STEP * k + TAB_WIDTH + TAB_RAISED_SPREAD, top, bottom, true);
        p.setPen(QColor(255, 255, 255));
        p.drawPoint(left, bottom);
    }
    return img;
}

// ---- About box ----------------------------------------------------------

// Flat-top hex corners round (cx, cy) with radius r (a full board hex has 14).
QPolygonF HexPolygon(double cx, double cy, double r) {
    const double h = r * 12.0 / 14.0;
    return QPolygonF({QPointF(cx - r / 2, cy - h), QPointF(cx + r / 2, cy - h), QPointF(cx + r, cy),
                      QPointF(cx + r / 2, cy + h), QPointF(cx - r / 2, cy + h),
                      QPointF(cx - r, cy)});
}

QImage DrawAboutBackground() {
    QImage img = Blank(ABOUT_WIDTH, ABOUT_HEIGHT, BLACK);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // Evening sea: deep blue at the top, lighter towards the island.
    QLinearGradient sea(0, 0, 0, ABOUT_HEIGHT);
    sea.setColorAt(0.0, QColor(10, 24, 70));
    sea.setColorAt(0.55, QColor(22, 64, 130));
    sea.setColorAt(1.0, QColor(40, 110, 165));
    p.fillRect(img.rect(), sea);
    // A soft light behind the title.
    QRadialGradient glow(QPointF(ABOUT_WIDTH / 2.0, 46.0), 150.0);
    glow.setColorAt(0.0, QColor(120, 160, 230, 120));
    glow.setColorAt(1.0, QColor(120, 160, 230, 0));
    p.fillRect(img.rect(), glow);
    // Wave glints in a fixed pattern (a small generator of its own, so the
    // picture is the same on every run and draws nothing from the game's).
    uint32_t state = 12345;
    auto next = [&state](int bound) {
        state = state * 1103515245u + 12345u;
        return static_cast<int>((state >> 16) % static_cast<uint32_t>(bound));
    };
    for (int i = 0; i < 170; ++i) {
        const int x = next(ABOUT_WIDTH), y = next(ABOUT_HEIGHT);
        const int len = 4 + next(8);
        const double t = y / double(ABOUT_HEIGHT);
        QColor c = QColor::fromRgbF(float(0.45 + 0.3 * t), float(0.6 + 0.3 * t), 1.0f,
                                    float(0.25 + 0.35 * t));
        p.setPen(QPen(c, 1.0));
        QPainterPath wave;
        wave.moveTo(x, y);
        wave.quadTo(x + len / 2.0, y - 2.0, x + len, y);
        p.drawPath(wave);
    }
    // An island of hexes along the bottom, sides in six colours.
    const QColor sides[] = {QColor(110, 190, 80),  QColor(230, 205, 100), QColor(205, 100, 80),
                            QColor(110, 160, 220), QColor(170, 120, 190), QColor(225, 225, 210)};
    const double r = 14.0;
    for (int pass = 0; pass < 2; ++pass) { // all shadows first, then the hexes
        for (int col = 0; col < 18; ++col) {
            for (int row = 0; row < 4; ++row) {
                const double cx = col * 21.0 - 4.0;
                const double cy = 206.0 + row * 24.0 + (col % 2 ? 12.0 : 0.0);
                // A ragged coast: the top row only where a smooth curve allows.
                const double coast = 218.0 + 16.0 * std::sin(col * 0.7) + 8.0 * std::cos(col * 1.9);
                if (cy < coast) continue;
                if (pass == 0) {
                    p.setPen(Qt::NoPen);
                    p.setBrush(QColor(0, 0, 0, 130));
                    p.drawPolygon(HexPolygon(cx + 4, cy + 4, r));
                    continue;
                }
                const QColor side = sides[(col / 3 + row * 2 + (col * 7 + row) % 3) % 6];
                p.setPen(QPen(Qt::black, 1.0));
                QLinearGradient g(cx, cy - r, cx, cy + r);
                g.setColorAt(0.0, side.lighter(112));
                g.setColorAt(1.0, side.darker(110));
                p.setBrush(g);
                p.drawPolygon(HexPolygon(cx, cy, r));
            }
        }
    }
    // Darken the edges a little so the middle, where the credits run, stays calm.
    QRadialGradient vignette(QPointF(ABOUT_WIDTH / 2.0, 120.0), 260.0);
    vignette.setColorAt(0.0, QColor(0, 0, 0, 0));
    vignette.setColorAt(1.0, QColor(0, 0, 0, 110));
    p.fillRect(img.rect(), vignette);
    return img;
}

QPainterPath TitlePath() {
    QFont font(QStringLiteral("Liberation Serif"));
    font.setStyleHint(QFont::Serif);
    font.setPixelSize(46);
    font.setBold(true);
    QPainterPath text;
    text.addText(0, 0, font, QStringLiteral("Vell"));
    // Fit the word into the picture with a margin for the outline.
    const QRectF b = text.boundingRect();
    const double scale =
        std::min((ABOUT_TITLE_WIDTH - 6.0) / b.width(), (ABOUT_TITLE_HEIGHT - 6.0) / b.height());
    QTransform t;
    t.translate(ABOUT_TITLE_WIDTH / 2.0, ABOUT_TITLE_HEIGHT / 2.0);
    t.scale(scale, scale);
    t.translate(-b.center().x(), -b.center().y());
    return t.map(text);
}

void DrawAboutTitle(QImage& picture, QImage& mask) {
    QImage layer = Layer(ABOUT_TITLE_WIDTH, ABOUT_TITLE_HEIGHT);
    {
        QPainter p(&layer);
        p.setRenderHint(QPainter::Antialiasing);
        const QPainterPath word = TitlePath();
        QLinearGradient gold(0, 4, 0, ABOUT_TITLE_HEIGHT - 4);
        gold.setColorAt(0.0, QColor(255, 246, 170));
        gold.setColorAt(0.45, QColor(240, 190, 60));
        gold.setColorAt(0.55, QColor(200, 140, 30));
        gold.setColorAt(1.0, QColor(250, 210, 90));
        p.setPen(QPen(QColor(70, 40, 10), 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(gold);
        p.drawPath(word);
        p.setPen(Qt::NoPen);
        p.drawPath(word); // fill again over the inner half of the outline
    }
    picture = Blank(ABOUT_TITLE_WIDTH, ABOUT_TITLE_HEIGHT, BLACK);
    mask = Blank(ABOUT_TITLE_WIDTH, ABOUT_TITLE_HEIGHT, WHITE);
    SplitLayer(layer, picture, QPoint(0, 0), mask, QPoint(0, 0));
}

// ---- colour chooser pointer ---------------------------------------------

// A small black triangle pointing up at the value above it; white round it,
// so that combined by AND only the triangle shows.
QImage DrawSliderPointer() {
    QImage img = Blank(SLIDER_POINTER_WIDTH, SLIDER_POINTER_HEIGHT, WHITE);
    const int tip = 1 + SLIDER_TRIANGLE_WIDTH / 2;
    for (int row = 0; row < SLIDER_TRIANGLE_HEIGHT; ++row) {
        const int half = row; // one pixel wider on each side per row
        for (int x = tip - half; x <= tip + half; ++x)
            if (x >= 1 && x <= SLIDER_TRIANGLE_WIDTH) img.setPixel(x, 1 + row, BLACK);
    }
    return img;
}

} // namespace

QImage AppIconImage(int size) {
    QImage img(size, size, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 64.0, size / 64.0);
    // Drawn on a 64 x 64 grid. The hex of land, with a little depth.
    const double thin = std::max(1.0, 64.0 / size); // about one screen pixel
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(20, 60, 20));
    p.drawPolygon(HexPolygon(32.0, 39.5, 29.0));
    QLinearGradient land(0, 20, 0, 62);
    land.setColorAt(0.0, QColor(140, 220, 90));
    land.setColorAt(1.0, QColor(60, 150, 50));
    p.setPen(QPen(QColor(20, 50, 20), 2.0 * thin));
    p.setBrush(land);
    p.drawPolygon(HexPolygon(32.0, 37.0, 29.0));
    // Flag pole.
    p.setPen(QPen(QColor(50, 34, 20), 3.0 * thin, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(22.0, 44.0), QPointF(22.0, 4.0));
    // A waving flag.
    QPainterPath flag;
    flag.moveTo(23.0, 5.0);
    flag.cubicTo(32.0, 1.0, 38.0, 10.0, 50.0, 6.0);
    flag.lineTo(50.0, 24.0);
    flag.cubicTo(38.0, 28.0, 32.0, 19.0, 23.0, 23.0);
    flag.closeSubpath();
    QLinearGradient red(23, 0, 50, 0);
    red.setColorAt(0.0, QColor(240, 50, 40));
    red.setColorAt(0.5, QColor(200, 20, 20));
    red.setColorAt(1.0, QColor(250, 70, 50));
    p.setPen(QPen(QColor(90, 10, 10), 1.5 * thin, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(red);
    p.drawPath(flag);
    // Pole knob.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(250, 210, 60));
    p.drawEllipse(QPointF(22.0, 4.0), 3.0, 3.0);
    return img;
}

QSize BuiltinPictureSize(BuiltinId id) {
    switch (id) {
    case BuiltinId::HexFill:
    case BuiltinId::HexMask:
        return {HEX_PICTURE_WIDTH, HEX_PICTURE_HEIGHT};
    case BuiltinId::MarkerImage:
    case BuiltinId::MarkerMask:
        return {MARKER_WIDTH, MARKER_HEIGHT};
    case BuiltinId::PlayerIcons:
        return {PLAYER_ICONS_WIDTH, PLAYER_ICONS_HEIGHT};
    case BuiltinId::HandImage:
        return {HAND_SIZE, HAND_IMAGE_HEIGHT};
    case BuiltinId::TimerImage:
    case BuiltinId::TimerMask:
        return {TIMER_IMAGE_SIZE, TIMER_IMAGE_SIZE};
    case BuiltinId::Digits:
        return {DIGITS_WIDTH, DIGITS_HEIGHT};
    case BuiltinId::EndTurnButton:
        return {BUTTON_WIDTH, BUTTON_HEIGHT * BUTTON_STATES};
    case BuiltinId::StartButton:
        return {START_BUTTON_WIDTH, START_BUTTON_HEIGHT};
    case BuiltinId::NetworkIcons:
        return {NETWORK_ICONS_SIZE, NETWORK_ICONS_SIZE};
    case BuiltinId::Dots:
        return {DOTS_SIZE, DOTS_SIZE};
    case BuiltinId::GraphTabs:
        return {GRAPH_TABS_WIDTH, GRAPH_TABS_HEIGHT};
    case BuiltinId::AboutBackground:
        return {ABOUT_WIDTH, ABOUT_HEIGHT};
    case BuiltinId::AboutTitle:
    case BuiltinId::AboutTitleMask:
        return {ABOUT_TITLE_WIDTH, ABOUT_TITLE_HEIGHT};
    case BuiltinId::SliderPointer:
        return {SLIDER_POINTER_WIDTH, SLIDER_POINTER_HEIGHT};
    }
    return {};
}

QImage BuiltinPicture(BuiltinId id) {
    switch (id) {
    case BuiltinId::HexFill:
        return DrawHexFill();
    case BuiltinId::HexMask:
        return DrawHexMask();
    case BuiltinId::MarkerImage:
    case BuiltinId::MarkerMask: {
        QImage picture = Blank(MARKER_WIDTH, MARKER_HEIGHT, BLACK);
        QImage mask = Blank(MARKER_WIDTH, MARKER_HEIGHT, WHITE);
        SplitLayer(MarkerLayer(), picture, QPoint(0, 0), mask, QPoint(0, 0));
        return id == BuiltinId::MarkerImage ? picture : mask;
    }
    case BuiltinId::PlayerIcons:
        return DrawPlayerIcons();
    case BuiltinId::HandImage:
        return DrawHand();
    case BuiltinId::TimerImage:
    case BuiltinId::TimerMask: {
        QImage picture, mask;
        DrawTimer(picture, mask);
        return id == BuiltinId::TimerImage ? picture : mask;
    }
    case BuiltinId::Digits:
        return DrawDigits();
    case BuiltinId::EndTurnButton:
        return DrawEndTurnButton();
    case BuiltinId::StartButton:
        return DrawStartButton();
    case BuiltinId::NetworkIcons:
        return DrawNetworkIcons();
    case BuiltinId::Dots:
        return DrawDots();
    case BuiltinId::GraphTabs:
        return DrawGraphTabs();
    case BuiltinId::AboutBackground:
        return DrawAboutBackground();
    case BuiltinId::AboutTitle:
    case BuiltinId::AboutTitleMask: {
        QImage picture, mask;
        DrawAboutTitle(picture, mask);
        return id == BuiltinId::AboutTitle ? picture : mask;
    }
    case BuiltinId::SliderPointer:
        return DrawSliderPointer();
    }
    return {};
}

} // namespace vell
