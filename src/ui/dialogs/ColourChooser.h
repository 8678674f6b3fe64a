// The colour chooser: a modal dialog that edits one colour (the player's own
// colour of network games, `ownColour` in the options) with four gradient
// sliders (red, green, blue and brightness), two rings of swatches around a
// disc of the colour, three number fields and an HTML colour field. The
// arithmetic of the sliders, swatches and fields is given as plain
// functions so that it can be checked without a screen. The colour schemes
// themselves are in model/ColourSchemes.h.
#pragma once

#include <QDialog>
#include <QImage>
#include <QPoint>
#include <QString>

#include <array>
#include <cstdint>

class QLabel;
class QLineEdit;
class QPushButton;

namespace vell {

struct Game;

// The client area: 261 x 294 dialog units of the 8-point dialog font.
constexpr int CHOOSER_WIDTH = 392;
constexpr int CHOOSER_HEIGHT = 478;
// The sliders' geometry is given in parts of a 392 x 478 client area:
// length 256, height 22, left edge 70 (each times W / 392 or H / 478).
constexpr int CHOOSER_BASE_WIDTH = 392;
constexpr int CHOOSER_BASE_HEIGHT = 478;
constexpr int SLIDER_LENGTH_PARTS = 256;
constexpr int SLIDER_HEIGHT_PARTS = 22;
constexpr int SLIDER_LEFT_PARTS = 70;
// A strip's top lies this far above the top of its label.
constexpr int SLIDER_ABOVE_LABEL = 6;
// The pointer: an 11 x 6 triangle from the 13 x 15 pointer picture, at
// (1, 1), on a 6-pixel band that starts 5 pixels left of the strip.
constexpr int POINTER_PICTURE_WIDTH = 13;
constexpr int POINTER_PICTURE_HEIGHT = 15;
constexpr int POINTER_WIDTH = 11;
constexpr int POINTER_HEIGHT = 6;
constexpr int POINTER_BAND_LEFT = 5;
// A press hits a pointer strictly within this many pixels of its middle
// across, and strictly between these distances below the strip's top + T.
constexpr int POINTER_HIT_HALF_WIDTH = 8;
constexpr int POINTER_HIT_ABOVE = 3;
constexpr int POINTER_HIT_BELOW = 9;
// The disc of the colour and its two rings of 14 swatches.
constexpr int DISC_RADIUS = 46;
constexpr float DISC_CENTRE_Y_FACTOR = 0.65f; // of the client height
constexpr int SWATCH_RADIUS = 16;
constexpr int SWATCHES = 14;
constexpr int SWATCH_RINGS = 2;
constexpr int RING_DISTANCE[SWATCH_RINGS] = {70, 105};
constexpr int RING_STEP[SWATCH_RINGS] = {25, 50};
constexpr double SWATCH_ANGLE_STEP = 25.714285;  // degrees between swatches
constexpr double SWATCH_ANGLE_FIRST = 12.857142; // degrees from straight down
// A colour component.
constexpr int COMPONENT_MAX = 255;
// The HTML field: six hexadecimal digits, red, green, blue.
constexpr int HTML_DIGITS = 6;

// Texts of the dialog.
constexpr int TEXT_CHOOSER_CAPTION = 5350;
constexpr int TEXT_CHOOSER_RED = 5360; // green, blue and brightness follow
constexpr int TEXT_CHOOSER_HTML = 5370;

struct Rgb {
    int red = 0, green = 0, blue = 0;
    bool operator==(const Rgb&) const = default;
};

// The sliders: 0 red, 1 green, 2 blue, 3 brightness.
constexpr int SLIDERS = 4;
constexpr int BRIGHTNESS_SLIDER = 3;

// What a slider shows for a colour: the component, or the mean of the three
// for brightness.
int SliderValue(const Rgb& colour, int slider);
// The value a drag to x gives (x0 the sliders' left edge, w the client width):
// (x - x0 + 5) x 392 / w, 0 below 1 and 255 above 254.
int SliderValueAt(int x, int x0, int w);
// The brightness ratios remembered when its drag starts: each component
// times 255 over the mean, or 255 each for black.
std::array<int, 3> BrightnessRatios(const Rgb& colour);
// The colour a brightness drag to value v gives; false (colour unchanged)
// when a component would pass 255.
bool BrightnessDrag(const std::array<int, 3>& ratios, int v, Rgb& colour);
// Swatch k (0..13) of ring 0 or 1: its colour for the working colour, and
// its centre in a w x h client area.
Rgb SwatchColour(const Rgb& colour, int ring, int k);
QPoint SwatchCentre(int ring, int k, int w, int h);
QPoint DiscCentre(int w, int h);
// A number field: a decimal number at the start, limited to 0..255;
// anything below 1, and a text that is not a number, gives 0.
int ParseComponent(const QString& text);
// The HTML field: the first six characters as three hexadecimal pairs;
// characters that are not hexadecimal digits, and characters missing from a
// shorter text, count as 0.
Rgb ParseHtmlColour(const QString& text);
// Six upper-case hexadecimal digits, red then green then blue.
QString HtmlColourText(const Rgb& colour);
// The built-in pointer picture: a black triangle pointing up at (1, 1) on white.
QImage PointerPicture();

class ColourChooserDialog : public QDialog {
    Q_OBJECT
  public:
    ColourChooserDialog(const Game& game, const Rgb& start, QWidget* parent = nullptr);

    const Rgb& Colour() const { return colour_; }
    // Geometry, for painting, the mouse and tests.
    int SliderLeft() const;
    int SliderLength() const;
    int SliderHeight() const;
    int StripTop(int slider) const;
    // The middle of slider s's pointer, at the height where it is hit best.
    QPoint PointerCentre(int slider) const;
    // The slider being dragged, or -1.
    int Dragging() const { return dragging_; }
    QLineEdit* NumberField(int component) const { return numbers_[component]; }
    QLineEdit* HtmlField() const { return html_; }
    QPushButton* OkButton() const { return ok_; }
    QPushButton* CancelButton() const { return cancel_; }

    // The mouse (client coordinates), as the events deliver it.
    void Press(int x, int y);
    void MoveTo(int x, int y);
    void ReleaseButton();

  protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    void BuildControls(const Game& game);
    void MakeStrips();
    void FillNumbers();
    void FillHtml();
    void NumberEdited(int component);
    void HtmlEdited();
    int PointerHit(int x, int y) const;
    int SwatchHit(int x, int y, int& ring) const;

    Rgb colour_;
    int dragging_ = -1;
    std::array<int, 3> ratios_{COMPONENT_MAX, COMPONENT_MAX, COMPONENT_MAX};
    std::array<QImage, SLIDERS> strips_;
    QImage pointer_;
    std::array<QLabel*, SLIDERS> labels_{};
    std::array<QLineEdit*, 3> numbers_{};
    QLineEdit* html_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
};

// The chooser over `parent`, starting from (red, green, blue); on OK the
// three bytes hold the chosen colour and the result is true.
bool ChooseColour(QWidget* parent, const Game& game, uint8_t& red, uint8_t& green, uint8_t& blue);
// The chooser on the player's own colour of network games; on OK it is
// stored in the options and the options file is written.
bool ChooseOwnColour(QWidget* parent, Game& game);

} // namespace vell
