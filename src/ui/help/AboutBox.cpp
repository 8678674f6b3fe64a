// The About box and its scrolling credits; see AboutBox.h.
#include "ui/help/AboutBox.h"

#include "model/Game.h"
#include "ui/help/TutorialDialog.h"
#include "ui/render/BuiltinPictures.h"
#include "ui/render/ImageSet.h"
#include "ui/render/SoundPlayer.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QTimer>

#include <cstring>
#include <string>

namespace vell {

namespace {

// Credits and the translator line: white over a black copy one pixel to
// the right and down.
constexpr int CREDIT_CELL_HEIGHT = 15;
constexpr int CREDIT_WEIGHT = 700;
constexpr int TRANSLATOR_CELL_HEIGHT = 14;
constexpr int TRANSLATOR_WEIGHT = 400;

// Line 1 of the credits is the game's motto, text 5101 of the language file.
constexpr int CREDIT_MOTTO_LINE = 1;
constexpr int TEXT_MOTTO = 5101;

// The table needs all 47 entries: one too many does not compile, and one too few leaves a null
// pointer that stops CreditsFit from being evaluated at compile time. The blank lines at the end
// separate the last credit from the first when the list comes round again.
constexpr std::array<const char*, CREDIT_LINES> CREDITS = {
    "Vell",
    "Conquer the island, one hex at a time",
    "",
    "Game design",
    "the Vell team",
    "",
    "Rules and game flow",
    "the Vell team",
    "",
    "Computer players",
    "the Vell team",
    "",
    "Island generator",
    "the Vell team",
    "",
    "Pictures and themes",
    "drawn by the program itself",
    "",
    "Sounds",
    "synthesised by the program itself",
    "",
    "Translations",
    "English and German: the Vell team",
    "",
    "Network play and the lobby",
    "the Vell team",
    "",
    "Built with",
    "C++20 and Qt 6",
    "GoogleTest and Google Benchmark",
    "the Liberation fonts",
    "",
    "Thanks to everyone",
    "who tried the first islands",
    "and told us what went wrong",
    "",
    "Draw your own islands",
    "in the map editor",
    "",
    "Press Rules for the tutorial",
    "",
    "Thank you for playing!",
    "",
    "",
    "",
    "",
    "",
};

constexpr bool CreditsFit() {
    for (const char* line : CREDITS)
        if (std::char_traits<char>::length(line) > static_cast<size_t>(CREDIT_LINE_CHARS))
            return false;
    return true;
}
static_assert(CreditsFit(), "a credit line is longer than the table allows");

// x is the middle of the text and y its top. The black copy must come first, or it would cover
// part of the white one.
void ShadowedText(QPainter& p, int x, int y, const QString& text) {
    p.setPen(Qt::black);
    DrawTextTop(p, x + 1, y + 1, text, TextAlign::Centre);
    p.setPen(Qt::white);
    DrawTextTop(p, x, y, text, TextAlign::Centre);
}

} // namespace

const std::array<const char*, CREDIT_LINES>& Credits() {
    return CREDITS;
}

void AboutScroll::Tick() {
    counter = (counter + 1) % ABOUT_SCROLL_PERIOD;
    if (hold && counter >= ABOUT_HOLD_TICKS) {
        hold = false;
        counter = 0;
    }
}

QString TranslatorLine(const Game& game) {
    // The length is bounded by the array's size, so a name that fills the array without a closing
    // zero is not read past its end.
    const std::string name(game.options.languageName,
                           strnlen(game.options.languageName, sizeof game.options.languageName));
    if (name.empty() || name == ENGLISH_LANGUAGE) return {};
    // Both texts go in with one arg call, so a "%2" inside the language name would not be
    // replaced.
    return QString::fromUtf8(ABOUT_TRANSLATOR_FORMAT)
        .arg(QString::fromStdString(name), TextString(game.TextOf(TEXT_TRANSLATOR)));
}

// game, sounds and spriteSheet are kept by reference and must outlive the box. The pictures are
// loaded before DrawPicture uses them.
AboutBox::AboutBox(const Game& game, SoundPlayer& sounds, const QImage& spriteSheet,
                   QWidget* parent)
    : QDialog(parent), game_(game), sounds_(sounds), sheet_(spriteSheet) {
    setWindowTitle(TextString(game.TextOf(TEXT_ABOUT_CAPTION)));
    setFixedSize(ABOUT_CLIENT_WIDTH, ABOUT_CLIENT_HEIGHT);
    background_ = BuiltinPicture(BuiltinId::AboutBackground);
    title_ = BuiltinPicture(BuiltinId::AboutTitle);
    titleMask_ = BuiltinPicture(BuiltinId::AboutTitleMask);
    picture_ = QImage(ABOUT_CLIENT_WIDTH, ABOUT_CLIENT_HEIGHT, QImage::Format_RGB32);
    band_ = QImage(ABOUT_CLIENT_WIDTH, CREDIT_BAND_HEIGHT, QImage::Format_RGB32);

    PlaySoundFile(sounds_, game.programFolder, SoundFolder::Program, SOUND_VICTORY,
                  game.options.gameSounds, false);

    const int w = ABOUT_CLIENT_WIDTH, y = ABOUT_CLIENT_HEIGHT - ABOUT_BUTTON_FROM_BOTTOM;
    ok_ = new QPushButton(TextString(game.TextOf(TEXT_ABOUT_OK)), this);
    // With a width of 350, OK starts at x 235 and Rules at x 135, both at y 249.
    ok_->setGeometry(w / 2 + ABOUT_OK_FROM_MIDDLE, y, ABOUT_BUTTON_WIDTH, ABOUT_BUTTON_HEIGHT);
    ok_->setDefault(true);
    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
    rules_ = new QPushButton(TextString(game.TextOf(TEXT_ABOUT_RULES)), this);
    rules_->setGeometry(w / 2 + ABOUT_RULES_FROM_MIDDLE, y, ABOUT_BUTTON_WIDTH,
                        ABOUT_BUTTON_HEIGHT);
    // Enter stays with OK even when Rules has the focus.
    rules_->setAutoDefault(false);
    // The tutorial runs its own event loop inside this call, so the credits go on scrolling behind
    // it.
    connect(rules_, &QPushButton::clicked, this, [this] { OpenTutorial(this, game_, sheet_); });

    // A Qt timer cannot run out, so the warning for a missing clock is never due.
    timer_ = new QTimer(this);
    timer_->setInterval(ABOUT_TICK_MS);
    connect(timer_, &QTimer::timeout, this, &AboutBox::Tick);
    timer_->start();
    DrawPicture();
}

// Paints from back to front: background, title shadow, title, translator line, credits. The shadow
// is the title's mask ANDed in 4 pixels right and down, so it has to come before the title. The
// translator line starts at y 207, below the credit band (rows 77 to 161), so the redrawing of the
// band on each tick leaves it alone.
void AboutBox::DrawPicture() {
    picture_.fill(BLACK_RGB);
    BlitCopy(picture_, 0, 0, background_, QRect(0, 0, ABOUT_WIDTH, ABOUT_HEIGHT));
    const int x = (ABOUT_CLIENT_WIDTH - ABOUT_TITLE_WIDTH) / 2;
    const QRect title(0, 0, ABOUT_TITLE_WIDTH, ABOUT_TITLE_HEIGHT);
    BlitAnd(picture_, x + ABOUT_TITLE_SHADOW, ABOUT_TITLE_TOP + ABOUT_TITLE_SHADOW, titleMask_,
            title);
    BlitMasked(picture_, x, ABOUT_TITLE_TOP, title_, title, titleMask_, title);
    const QString translator = TranslatorLine(game_);
    if (!translator.isEmpty()) {
        QPainter p(&picture_);
        p.setFont(MakeFont(TRANSLATOR_CELL_HEIGHT, TRANSLATOR_WEIGHT));
        ShadowedText(p, ABOUT_CLIENT_WIDTH / 2, ABOUT_CLIENT_HEIGHT - ABOUT_TRANSLATOR_FROM_BOTTOM,
                     translator);
    }
    DrawCredits();
}

void AboutBox::DrawCredits() {
    band_.fill(BLACK_RGB);
    BlitCopy(band_, 0, 0, background_,
             QRect(0, CREDIT_BAND_TOP, ABOUT_CLIENT_WIDTH, CREDIT_BAND_HEIGHT));
    {
        // The inner block ends the painter before band_ is copied.
        QPainter p(&band_);
        p.setFont(MakeFont(CREDIT_CELL_HEIGHT, CREDIT_WEIGHT));
        const int first = scroll_.FirstLine(), shift = scroll_.Shift();
        for (int k = 0; k < CREDIT_LINES_SHOWN; ++k) {
            const int line = (first + k) % CREDIT_LINES;
            // The motto of the game is the language file's, when it has one.
            const QString text = line == CREDIT_MOTTO_LINE && game_.texts.Has(TEXT_MOTTO)
                                     ? TextString(game_.TextOf(TEXT_MOTTO))
                                     : QString::fromUtf8(CREDITS[static_cast<size_t>(line)]);
            ShadowedText(p, ABOUT_CLIENT_WIDTH / 2, CREDIT_LINE_PITCH * k - shift, text);
        }
    }
    BlitCopy(picture_, 0, CREDIT_BAND_TOP, band_, band_.rect());
}

void AboutBox::Tick() {
    scroll_.Tick();
    DrawCredits();
    // Only the band has changed, so only its rows are painted again.
    update(QRect(0, CREDIT_BAND_TOP, ABOUT_CLIENT_WIDTH, CREDIT_BAND_HEIGHT));
}

void AboutBox::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    // picture_ has the size of the client area, so the same rectangle serves as source and target.
    const QRect r = event ? event->rect() : rect();
    p.drawImage(r.topLeft(), picture_, r);
}

// Every way of closing the box comes through here, so the fanfare does not play on after it. The
// sound is stopped only when the game's sounds are on.
void AboutBox::done(int result) {
    if (game_.options.gameSounds == 1) sounds_.Stop();
    timer_->stop();
    QDialog::done(result);
}

void OpenAboutBox(QWidget* parent, const Game& game, SoundPlayer& sounds,
                  const QImage& spriteSheet) {
    // The box lives on the stack and exec() returns only when it is closed, so the references it
    // holds need to last just for this call.
    AboutBox box(game, sounds, spriteSheet, parent);
    if (parent) {
        const QPoint centre = parent->frameGeometry().center();
        // A main window centred at (800, 600) puts the box's top left corner at (625, 438).
        box.move(centre.x() - ABOUT_LEFT_FROM_CENTRE, centre.y() - ABOUT_TOP_FROM_CENTRE);
    }
    box.exec();
}

} // namespace vell
