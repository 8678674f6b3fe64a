// The colour chooser dialog and its arithmetic; see ColourChooser.h.
#include "ui/dialogs/ColourChooser.h"

#include "formats/OptionsFile.h"
#include "model/Game.h"
#include "ui/dialogs/MessageBoxes.h"
#include "ui/render/FontFit.h"
#include "ui/render/ImageSet.h"

#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vell {

namespace {

// Where the controls stand: the four labels down the left side, the number
// fields right of the red, green and blue strips, the HTML field in the
// bottom left corner and the two buttons in the bottom right one.
constexpr int LABEL_LEFT = 6;
constexpr int LABEL_TOP_FIRST = 24;
// Label tops fall at 24, 62, 100 and 138. StripTop derives the strips from the labels, so a strip
// and the pointer below it have to fit within this pitch.
constexpr int LABEL_PITCH = 38;
constexpr int LABEL_HEIGHT = 16;
constexpr int LABEL_GAP = 4;   // between a label and its strip
constexpr int NUMBER_GAP = 10; // between a strip's end and its number field
constexpr int NUMBER_WIDTH = 46;
constexpr int FIELD_HEIGHT = 22;
constexpr int HTML_LABEL_TOP = 416;
constexpr int HTML_LABEL_WIDTH = 150;
constexpr int HTML_FIELD_TOP = 438;
constexpr int HASH_LEFT = 8;
constexpr int HASH_WIDTH = 10;
constexpr int HTML_FIELD_LEFT = 20;
constexpr int HTML_FIELD_WIDTH = 70;
// The same top as the HTML field, which puts the field and both buttons in one row.
constexpr int BUTTON_TOP = 438;
constexpr int BUTTON_WIDTH_PX = 76;
constexpr int BUTTON_HEIGHT_PX = 24;
constexpr int OK_LEFT = 226;
constexpr int CANCEL_LEFT = 308;
constexpr int HEX_BASE = 16;

// The direction of swatch k: which components its step is added to (+1),
// taken from (-1) or left alone (0).
constexpr int SWATCH_DIRECTIONS[SWATCHES][3] = {
    {1, 0, 0},  {1, 1, 0},   {0, 1, 0},  {0, 1, 1},   {0, 0, 1},  {1, 0, 1},   {1, 1, 1},
    {-1, 0, 0}, {-1, -1, 0}, {0, -1, 0}, {0, -1, -1}, {0, 0, -1}, {-1, 0, -1}, {-1, -1, -1},
};

// Keeps a colour component within 0 to COMPONENT_MAX.
int Clamp(int v) {
    return std::clamp(v, 0, COMPONENT_MAX);
}

// A label whose text is wider than its place gets a smaller font, down to
// this size, so that long words of a translation stay readable.
constexpr qreal SMALLEST_LABEL_POINTS = 6.0;
constexpr qreal LABEL_POINT_STEP = 0.5;

// The test compares the text with the label's present width, so both the text and the geometry
// must be set before this is called.
void FitLabel(QLabel* label) {
    label->setFont(ShrinkToFit(
        label->font(), SMALLEST_LABEL_POINTS, LABEL_POINT_STEP, [label](const QFont& f) {
            return QFontMetrics(f).horizontalAdvance(label->text()) <= label->width();
        }));
}

// Returns a reference, so assigning to the result changes the colour. Every k other than 0 and 1
// means blue; callers keep k within 0 to 2.
int& Component(Rgb& c, int k) {
    return k == 0 ? c.red : k == 1 ? c.green : c.blue;
}
int ComponentOf(const Rgb& c, int k) {
    return k == 0 ? c.red : k == 1 ? c.green : c.blue;
}

// Any character that is not a hex digit counts as 0 instead of raising an error, so a half-typed
// HTML field still gives a colour.
int HexDigit(QChar ch) {
    const char16_t u = ch.unicode();
    if (u >= u'0' && u <= u'9') return u - u'0';
    if (u >= u'a' && u <= u'f') return u - u'a' + 10;
    if (u >= u'A' && u <= u'F') return u - u'A' + 10;
    return 0;
}

} // namespace

// Brightness is not stored anywhere: it is the mean of the three components, rounded down, so
// (100, 50, 1) gives 50. The pointer's place and its hit test both start from this value.
int SliderValue(const Rgb& colour, int slider) {
    if (slider == BRIGHTNESS_SLIDER) return (colour.red + colour.green + colour.blue) / 3;
    return ComponentOf(colour, slider);
}

// Turns a mouse position into a slider value, where w is the width of the whole dialog and not of
// the strip, as in the scaling that places the pointers. When w equals CHOOSER_BASE_WIDTH, one
// pixel is one step. The lower bound of 1 for w avoids a division by zero.
int SliderValueAt(int x, int x0, int w) {
    const int v = (x - x0 + POINTER_BAND_LEFT) * CHOOSER_BASE_WIDTH / std::max(1, w);
    // Dragging past either end of the strip holds the value at 0 or COMPONENT_MAX.
    if (v < 1) return 0;
    if (v > COMPONENT_MAX - 1) return COMPONENT_MAX;
    return v;
}

// Expresses each component as a share of the brightness, scaled by COMPONENT_MAX to stay in whole
// numbers. For (100, 50, 0) the brightness is 50, so the ratios are 2 * COMPONENT_MAX,
// COMPONENT_MAX and 0.
std::array<int, 3> BrightnessRatios(const Rgb& colour) {
    const int m = SliderValue(colour, BRIGHTNESS_SLIDER);
    // The mean also rounds down to 0 for near-black colours such as (1, 1, 0). Equal ratios avoid
    // the division by zero and make a drag up from black run through the greys.
    if (m == 0) return {COMPONENT_MAX, COMPONENT_MAX, COMPONENT_MAX};
    return {colour.red * COMPONENT_MAX / m, colour.green * COMPONENT_MAX / m,
            colour.blue * COMPONENT_MAX / m};
}

// Rebuilds the colour for brightness v from the stored ratios. With those of (100, 50, 0), a v of
// 60 gives (120, 60, 0). If a component would pass COMPONENT_MAX, the move is refused, since
// cutting off that component alone would change the hue.
bool BrightnessDrag(const std::array<int, 3>& ratios, int v, Rgb& colour) {
    Rgb next;
    for (int k = 0; k < 3; ++k) {
        const int c = v * ratios[k] / COMPONENT_MAX;
        if (c > COMPONENT_MAX) return false;
        Component(next, k) = c;
    }
    // Assigned only after all three components fit, so a refused move leaves the colour whole.
    colour = next;
    return true;
}

// Gives the colour a swatch shows and a press on it selects. Swatches k and k + 7 go in opposite
// directions, such as more red and less red. Each component is clamped by itself, so with red
// already at 0 the swatch for less red equals the present colour. A ring or k out of range returns
// the colour unchanged.
Rgb SwatchColour(const Rgb& colour, int ring, int k) {
    if (ring < 0 || ring >= SWATCH_RINGS || k < 0 || k >= SWATCHES) return colour;
    Rgb c = colour;
    for (int j = 0; j < 3; ++j)
        Component(c, j) = Clamp(ComponentOf(colour, j) + SWATCH_DIRECTIONS[k][j] * RING_STEP[ring]);
    return c;
}

QPoint DiscCentre(int w, int h) {
    return {w / 2, static_cast<int>(static_cast<float>(h) * DISC_CENTRE_Y_FACTOR)};
}

// The angle is measured from straight down: sine gives x and cosine gives y, and y grows downwards
// on the screen, so 0 degrees lies below the disc and 90 degrees to its right. Painting and hit
// testing both take their centres from here, which keeps them in step.
QPoint SwatchCentre(int ring, int k, int w, int h) {
    const double degrees = k * SWATCH_ANGLE_STEP + SWATCH_ANGLE_FIRST;
    const double a = degrees * std::numbers::pi / 180.0;
    const double d = RING_DISTANCE[std::clamp(ring, 0, SWATCH_RINGS - 1)];
    const QPoint centre = DiscCentre(w, h);
    return {w / 2 + static_cast<int>(std::sin(a) * d),
            static_cast<int>(std::cos(a) * d) + centre.y()};
}

// Reads a number field without ever failing: "+12" gives 12, while "-5", "12a" and an empty text
// give 0, and a number too large gives COMPONENT_MAX.
int ParseComponent(const QString& text) {
    const QString t = text.trimmed();
    int i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == u'+' || t[i] == u'-')) negative = t[i++] == u'-';
    if (i >= t.size()) return 0;
    int value = 0;
    for (; i < t.size(); ++i) {
        const char16_t u = t[i].unicode();
        if (u < u'0' || u > u'9') return 0; // not a number
        // Held at one above the maximum, so a long row of digits cannot overflow the int, yet the
        // loop still reads on to find a character that is not a digit.
        value = std::min(value * 10 + (u - u'0'), COMPONENT_MAX + 1);
    }
    if (negative || value < 1) return 0;
    return std::min(value, COMPONENT_MAX);
}

// Digits not typed yet stay 0 and characters after the last digit place are ignored: "FF8" is read
// as FF, 80, 00, which is (255, 128, 0). A "#" is not skipped, as the dialog shows it in a label
// outside the field.
Rgb ParseHtmlColour(const QString& text) {
    int digits[HTML_DIGITS] = {};
    for (int i = 0; i < HTML_DIGITS && i < text.size(); ++i)
        digits[i] = HexDigit(text[i]);
    return {digits[0] * HEX_BASE + digits[1], digits[2] * HEX_BASE + digits[3],
            digits[4] * HEX_BASE + digits[5]};
}

// Pads each component to two digits, so every digit keeps the place ParseHtmlColour expects: (10,
// 128, 0) gives "0A8000".
QString HtmlColourText(const Rgb& c) {
    return QStringLiteral("%1%2%3")
        .arg(Clamp(c.red), 2, HEX_BASE, QLatin1Char('0'))
        .arg(Clamp(c.green), 2, HEX_BASE, QLatin1Char('0'))
        .arg(Clamp(c.blue), 2, HEX_BASE, QLatin1Char('0'))
        .toUpper();
}

// A black triangle with its tip up on white, set one pixel in from the top and left; paintEvent
// takes its source rectangle from (1, 1) to match.
QImage PointerPicture() {
    QImage picture(POINTER_PICTURE_WIDTH, POINTER_PICTURE_HEIGHT, QImage::Format_RGB32);
    picture.fill(WHITE_RGB);
    // Row r of the triangle (0 at its tip) is 2r + 1 pixels wide, centred.
    const int middle = 1 + POINTER_WIDTH / 2;
    for (int r = 0; r < POINTER_HEIGHT; ++r)
        for (int x = middle - r; x <= middle + r; ++x)
            picture.setPixel(x, 1 + r, BLACK_RGB);
    return picture;
}

// ---- The dialog ----

ColourChooserDialog::ColourChooserDialog(const Game& game, const Rgb& start, QWidget* parent)
    : QDialog(parent), colour_{Clamp(start.red), Clamp(start.green), Clamp(start.blue)} {
    setWindowTitle(TextString(game.TextOf(TEXT_CHOOSER_CAPTION)));
    // The size must be fixed before the controls and strips are made, because both compute their
    // places from width() and height().
    setFixedSize(CHOOSER_WIDTH, CHOOSER_HEIGHT);
    // Without tracking, Qt reports moves only while a button is down, and MoveTo could not change
    // the cursor over a pointer or swatch.
    setMouseTracking(true);
    BuildControls(game);
    MakeStrips();
    pointer_ = PointerPicture();
    FillNumbers();
    FillHtml();
}

int ColourChooserDialog::SliderLeft() const {
    return width() * SLIDER_LEFT_PARTS / CHOOSER_BASE_WIDTH;
}
int ColourChooserDialog::SliderLength() const {
    return width() * SLIDER_LENGTH_PARTS / CHOOSER_BASE_WIDTH;
}
int ColourChooserDialog::SliderHeight() const {
    return height() * SLIDER_HEIGHT_PARTS / CHOOSER_BASE_HEIGHT;
}
// Reads the label's actual geometry, so it works only after BuildControls has made the labels.
// Painting and hit testing both follow a label that is moved.
int ColourChooserDialog::StripTop(int slider) const {
    return labels_[slider]->geometry().top() - SLIDER_ABOVE_LABEL;
}

QPoint ColourChooserDialog::PointerCentre(int slider) const {
    const int v = SliderValue(colour_, slider);
    return {SliderLeft() + v * width() / CHOOSER_BASE_WIDTH,
            StripTop(slider) + SliderHeight() + POINTER_HEIGHT / 2};
}

// Creates the child widgets with the dialog as parent, which deletes them with it. The labels rely
// on the text numbers from TEXT_CHOOSER_RED on being consecutive and in slider order, with
// brightness last.
void ColourChooserDialog::BuildControls(const Game& game) {
    const int x0 = width() * SLIDER_LEFT_PARTS / CHOOSER_BASE_WIDTH;
    const int length = width() * SLIDER_LENGTH_PARTS / CHOOSER_BASE_WIDTH;
    for (int s = 0; s < SLIDERS; ++s) {
        labels_[s] = new QLabel(TextString(game.TextOf(TEXT_CHOOSER_RED + s)), this);
        labels_[s]->setGeometry(LABEL_LEFT, LABEL_TOP_FIRST + s * LABEL_PITCH,
                                x0 - LABEL_LEFT - LABEL_GAP, LABEL_HEIGHT);
        FitLabel(labels_[s]);
    }
    // Only red, green and blue get a number field; brightness is set by its slider alone.
    for (int c = 0; c < 3; ++c) {
        numbers_[c] = new QLineEdit(this);
        numbers_[c]->setGeometry(x0 + length + NUMBER_GAP,
                                 LABEL_TOP_FIRST + c * LABEL_PITCH - SLIDER_ABOVE_LABEL,
                                 NUMBER_WIDTH, FIELD_HEIGHT);
        // textEdited is sent for typing but not for setText, so FillNumbers and FillHtml can write
        // to the fields without starting another round of updates.
        connect(numbers_[c], &QLineEdit::textEdited, this, [this, c] { NumberEdited(c); });
    }
    auto* htmlLabel = new QLabel(TextString(game.TextOf(TEXT_CHOOSER_HTML)), this);
    htmlLabel->setGeometry(HASH_LEFT, HTML_LABEL_TOP, HTML_LABEL_WIDTH, LABEL_HEIGHT);
    FitLabel(htmlLabel);
    auto* hash = new QLabel(QStringLiteral("#"), this);
    hash->setGeometry(HASH_LEFT, HTML_FIELD_TOP, HASH_WIDTH, FIELD_HEIGHT);
    html_ = new QLineEdit(this);
    html_->setGeometry(HTML_FIELD_LEFT, HTML_FIELD_TOP, HTML_FIELD_WIDTH, FIELD_HEIGHT);
    connect(html_, &QLineEdit::textEdited, this, &ColourChooserDialog::HtmlEdited);
    ok_ = new QPushButton(TextString(game.TextOf(TEXT_BUTTON_OK)), this);
    ok_->setGeometry(OK_LEFT, BUTTON_TOP, BUTTON_WIDTH_PX, BUTTON_HEIGHT_PX);
    ok_->setDefault(true);
    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
    cancel_ = new QPushButton(TextString(game.TextOf(TEXT_BUTTON_CANCEL)), this);
    cancel_->setGeometry(CANCEL_LEFT, BUTTON_TOP, BUTTON_WIDTH_PX, BUTTON_HEIGHT_PX);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
}

// The strips depend only on the dialog's size, which is fixed, so they are drawn once and reused
// by each paint.
void ColourChooserDialog::MakeStrips() {
    const int length = std::max(1, SliderLength()), height = std::max(1, SliderHeight());
    for (int s = 0; s < SLIDERS; ++s) {
        strips_[s] = QImage(length, height, QImage::Format_RGB32);
        for (int k = 0; k < length; ++k) {
            // Spreads the values over the columns from 0 at the left. k stops at length - 1, so
            // the last column stays just short of COMPONENT_MAX.
            const int v = k * COMPONENT_MAX / length;
            const QRgb rgb = s == 0   ? qRgb(v, 0, 0)
                             : s == 1 ? qRgb(0, v, 0)
                             : s == 2 ? qRgb(0, 0, v)
                                      : qRgb(v, v, v);
            for (int y = 0; y < height; ++y)
                strips_[s].setPixel(k, y, rgb);
        }
    }
}

void ColourChooserDialog::FillNumbers() {
    for (int c = 0; c < 3; ++c)
        numbers_[c]->setText(QString::number(ComponentOf(colour_, c)));
}

void ColourChooserDialog::FillHtml() {
    html_->setText(HtmlColourText(colour_));
}

// Updates the colour and the HTML field but leaves the field being typed in alone, since rewriting
// it would disturb the text and the cursor. An entry that is too large therefore stays visible
// while the colour already uses the maximum.
void ColourChooserDialog::NumberEdited(int component) {
    const int v = ParseComponent(numbers_[component]->text());
    if (v == ComponentOf(colour_, component)) return;
    Component(colour_, component) = v;
    FillHtml();
    update();
}

// The counterpart of NumberEdited: the number fields follow, but the HTML text is not rewritten,
// or "FF8" would become "FF8000" in the middle of typing.
void ColourChooserDialog::HtmlEdited() {
    const Rgb c = ParseHtmlColour(html_->text());
    if (c == colour_) return;
    colour_ = c;
    FillNumbers();
    update();
}

// Returns the slider whose pointer is at (x, y), or -1. The area is centred on the pointer and
// measured from the lower edge of the strip, so a press elsewhere along the strip does not move
// the value there.
int ColourChooserDialog::PointerHit(int x, int y) const {
    const int t = SliderHeight();
    for (int s = 0; s < SLIDERS; ++s) {
        const int middle = SliderLeft() + SliderValue(colour_, s) * width() / CHOOSER_BASE_WIDTH;
        const int top = StripTop(s) + t;
        if (std::abs(x - middle) < POINTER_HIT_HALF_WIDTH && y > top - POINTER_HIT_ABOVE &&
            y < top + POINTER_HIT_BELOW)
            return s;
    }
    return -1;
}

// Compares squared distances, which needs no square root. ring is written only on a hit; with no
// swatch under the point the result is -1. The large disc in the middle is not a target.
int ColourChooserDialog::SwatchHit(int x, int y, int& ring) const {
    for (int r = 0; r < SWATCH_RINGS; ++r)
        for (int k = 0; k < SWATCHES; ++k) {
            const QPoint c = SwatchCentre(r, k, width(), height());
            const int dx = x - c.x(), dy = y - c.y();
            if (dx * dx + dy * dy < SWATCH_RADIUS * SWATCH_RADIUS) {
                ring = r;
                return k;
            }
        }
    return -1;
}

// A pointer takes precedence over a swatch. Grabbing one starts a drag that MoveTo carries on,
// while a swatch changes the colour at once, and the swatches are then drawn around the new
// colour, so repeated presses go further in that direction.
void ColourChooserDialog::Press(int x, int y) {
    const int slider = PointerHit(x, y);
    if (slider >= 0) {
        dragging_ = slider;
        // Taken once at the start of the drag and kept. Worked out again on each move, the ratios
        // would gather rounding errors, and a drag down to 0 would forget the hue on the way back
        // up.
        if (slider == BRIGHTNESS_SLIDER) ratios_ = BrightnessRatios(colour_);
        setCursor(Qt::PointingHandCursor);
    } else {
        int ring = 0;
        const int k = SwatchHit(x, y, ring);
        if (k >= 0) colour_ = SwatchColour(colour_, ring, k);
    }
    // The fields are filled even when the press hit nothing, which completes a half-typed entry:
    // "FF8" then reads "FF8000".
    FillNumbers();
    FillHtml();
    update();
}

// With no drag in progress this only chooses the cursor. During a drag only x counts, so the mouse
// may stray above or below the strip.
void ColourChooserDialog::MoveTo(int x, int y) {
    if (dragging_ < 0) {
        int ring = 0;
        const bool over = PointerHit(x, y) >= 0 || SwatchHit(x, y, ring) >= 0;
        setCursor(over ? Qt::PointingHandCursor : Qt::ArrowCursor);
        return;
    }
    const int v = SliderValueAt(x, SliderLeft(), width());
    if (dragging_ == BRIGHTNESS_SLIDER) {
        // When the brightness cannot rise further without changing the hue, the colour and its
        // pointer stay at the last value that fitted.
        if (!BrightnessDrag(ratios_, v, colour_)) return;
    } else {
        Component(colour_, dragging_) = v;
    }
    FillNumbers();
    FillHtml();
    update();
}

void ColourChooserDialog::ReleaseButton() {
    dragging_ = -1;
}

void ColourChooserDialog::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const QPoint p = event->position().toPoint();
    Press(p.x(), p.y());
}

// Qt sends the second press of a quick pair as a double click, so passing it on lets fast clicking
// on a swatch count every press.
void ColourChooserDialog::mouseDoubleClickEvent(QMouseEvent* event) {
    mousePressEvent(event);
}

void ColourChooserDialog::mouseMoveEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    MoveTo(p.x(), p.y());
}

void ColourChooserDialog::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) ReleaseButton();
}

void ColourChooserDialog::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const int x0 = SliderLeft(), t = SliderHeight(), w = width(), h = height();
    const QColor face = palette().color(QPalette::Window);
    for (int s = 0; s < SLIDERS; ++s) {
        const int top = StripTop(s);
        p.drawImage(x0, top, strips_[s]);
        // Wider than the strip by one pointer, so the triangle fits whole at both ends. Its
        // background is the window colour, and it is drawn POINTER_BAND_LEFT before the strip, the
        // same offset SliderValueAt adds back.
        QImage band(SliderLength() + POINTER_WIDTH, POINTER_HEIGHT, QImage::Format_RGB32);
        band.fill(face.rgb());
        BlitAnd(band, SliderValue(colour_, s) * w / CHOOSER_BASE_WIDTH, 0, pointer_,
                QRect(1, 1, POINTER_WIDTH, POINTER_HEIGHT));
        p.drawImage(x0 - POINTER_BAND_LEFT, top + t, band);
    }
    // Switched on only after the strips and pointers are drawn, for the round shapes that follow.
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const QPoint centre = DiscCentre(w, h);
    p.setBrush(QColor(colour_.red, colour_.green, colour_.blue));
    p.drawEllipse(centre, DISC_RADIUS, DISC_RADIUS);
    for (int r = 0; r < SWATCH_RINGS; ++r)
        for (int k = 0; k < SWATCHES; ++k) {
            // Computed from the present colour on each paint, with the same function Press uses,
            // so a swatch shows exactly what pressing it will give.
            const Rgb c = SwatchColour(colour_, r, k);
            p.setBrush(QColor(c.red, c.green, c.blue));
            p.drawEllipse(SwatchCentre(r, k, w, h), SWATCH_RADIUS, SWATCH_RADIUS);
        }
}

// Runs the dialog and waits for it to close. Unless OK was chosen it returns false and leaves the
// three references untouched.
bool ChooseColour(QWidget* parent, const Game& game, uint8_t& red, uint8_t& green, uint8_t& blue) {
    ColourChooserDialog dialog(game, Rgb{red, green, blue}, parent);
    if (dialog.exec() != QDialog::Accepted) return false;
    const Rgb c = dialog.Colour();
    red = static_cast<uint8_t>(c.red);
    green = static_cast<uint8_t>(c.green);
    blue = static_cast<uint8_t>(c.blue);
    return true;
}

// Edits the options in place through references and writes them out only after OK, so cancelling
// changes neither the game nor the file.
bool ChooseOwnColour(QWidget* parent, Game& game) {
    Options& o = game.options;
    if (!ChooseColour(parent, game, o.ownRed, o.ownGreen, o.ownBlue)) return false;
    WriteOptions(game);
    return true;
}

} // namespace vell
