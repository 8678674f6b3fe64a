// The About box: the title picture over the background picture, the
// translator of the current language, a slowly scrolling list of credits
// and the victory fanfare, with OK and a Rules button that opens the
// tutorial. The artwork itself is drawn in view/BuiltinPictures.
#pragma once

#include <QDialog>
#include <QImage>

#include <array>

class QPushButton;
class QTimer;

namespace vell {

struct Game;
class SoundPlayer;

// The client area and where the box stands against the main window's centre.
constexpr int ABOUT_CLIENT_WIDTH = 350;
constexpr int ABOUT_CLIENT_HEIGHT = 285;
constexpr int ABOUT_LEFT_FROM_CENTRE = 175;
constexpr int ABOUT_TOP_FROM_CENTRE = 162;
// The credits: 47 lines of at most 99 characters, seven shown at a time,
// 17 pixels apart, in a band of 85 rows of the background from row 77.
constexpr int CREDIT_LINES = 47;
constexpr int CREDIT_LINE_CHARS = 99;
constexpr int CREDIT_LINES_SHOWN = 7;
constexpr int CREDIT_LINE_PITCH = 17;
constexpr int CREDIT_BAND_TOP = 77;
constexpr int CREDIT_BAND_HEIGHT = 85;
// The scroll: one pixel a 100 ms tick, starting again after 799 ticks,
// after a hold of 30 ticks when the box opens.
constexpr int ABOUT_TICK_MS = 100;
constexpr int ABOUT_SCROLL_PERIOD = 799;
constexpr int ABOUT_HOLD_TICKS = 30;
// The title picture: its shadow 4 pixels right and down, the picture
// itself 20 pixels from the top.
constexpr int ABOUT_TITLE_TOP = 20;
constexpr int ABOUT_TITLE_SHADOW = 4;
// The translator's line stands 78 pixels above the bottom.
constexpr int ABOUT_TRANSLATOR_FROM_BOTTOM = 78;
inline constexpr const char* ABOUT_TRANSLATOR_FORMAT = "%1 translation by %2";
inline constexpr const char* ENGLISH_LANGUAGE = "English";
// The buttons: 80 x 24, 36 pixels above the bottom; OK 60 pixels right of
// the middle, Rules 40 pixels left of it.
constexpr int ABOUT_BUTTON_WIDTH = 80;
constexpr int ABOUT_BUTTON_HEIGHT = 24;
constexpr int ABOUT_BUTTON_FROM_BOTTOM = 36;
constexpr int ABOUT_OK_FROM_MIDDLE = 60;
constexpr int ABOUT_RULES_FROM_MIDDLE = -40;
// Texts: caption, OK, Rules, and the translator (text 0).
constexpr int TEXT_ABOUT_CAPTION = 5100;
constexpr int TEXT_ABOUT_OK = 1000;
constexpr int TEXT_ABOUT_RULES = 1003;
constexpr int TEXT_TRANSLATOR = 0;

// The credits table.
const std::array<const char*, CREDIT_LINES>& Credits();

// The scroll counter and its hold.
struct AboutScroll {
    int counter = 0;
    bool hold = true;
    // One tick of the 100 ms timer.
    void Tick();
    // How many pixels the list has moved up.
    int Offset() const { return hold ? 0 : counter; }
    // The first credit line shown and how far it is moved up.
    int FirstLine() const { return Offset() / CREDIT_LINE_PITCH; }
    int Shift() const { return Offset() % CREDIT_LINE_PITCH; }
};

// The translator line for the language in use, or "" for English.
QString TranslatorLine(const Game& game);

class AboutBox : public QDialog {
    Q_OBJECT
  public:
    AboutBox(const Game& game, SoundPlayer& sounds, const QImage& spriteSheet,
             QWidget* parent = nullptr);

    const AboutScroll& Scroll() const { return scroll_; }
    // The whole client picture as painted now.
    const QImage& Picture() const { return picture_; }
    void Tick();
    QPushButton* OkButton() const { return ok_; }
    QPushButton* RulesButton() const { return rules_; }

    void done(int result) override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    void DrawPicture();
    void DrawCredits();

    const Game& game_;
    SoundPlayer& sounds_;
    const QImage& sheet_;
    AboutScroll scroll_;
    QImage background_, title_, titleMask_, picture_, band_;
    QTimer* timer_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* rules_ = nullptr;
};

// The About box over `parent` (the main window), playing the victory
// fanfare through `sounds`; returns when it is closed. The Rules button
// opens the tutorial, whose pictures use the sprite sheet.
void OpenAboutBox(QWidget* parent, const Game& game, SoundPlayer& sounds,
                  const QImage& spriteSheet);

} // namespace vell
