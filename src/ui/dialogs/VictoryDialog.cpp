// The Victory dialog and its two animated figures.
#include "ui/dialogs/VictoryDialog.h"

#include "model/Game.h"
#include "ui/dialogs/MessageBoxes.h"
#include "ui/render/DialogPictures.h"
#include "ui/render/ImageSet.h"

#include <QPainter>
#include <QPushButton>
#include <QTimer>

namespace vell {

namespace {
// The OK button: 80 x 24, centred, 6 pixels above the bottom.
constexpr int OK_WIDTH = 80;
constexpr int OK_HEIGHT = 24;
constexpr int OK_BOTTOM_MARGIN = 6;
} // namespace

// The second modulo keeps the result in 0..3 for a negative frame too: -3 gives -2, then 2. Frame
// 3 wraps to 0.
int NextVictoryFrame(int frame) {
    return (((frame + 1) % VICTORY_FRAMES) + VICTORY_FRAMES) % VICTORY_FRAMES;
}

QString VictoryCaption(const Game& game) {
    // One pass over the pattern: a "%" inside a translated text stays as it is.
    return QStringLiteral("%1 %2 %3")
        .arg(QString::fromUtf8(game.TextOf(TEXT_VICTORY_WON_IN)),
             QString::number(static_cast<long long>(game.rec.iDay) + 1),
             QString::fromUtf8(game.TextOf(TEXT_VICTORY_DAYS)));
}

// Each frame has its own row in the sheet: for frame 2 the mask is read from y 2 * 29 + 117 = 175
// and the picture from y 59. Without a sheet the figure is a plain grey cell.
QImage VictoryFigure(const QImage& spriteSheet, int frame) {
    QImage figure(VICTORY_FIGURE_WIDTH, VICTORY_FIGURE_HEIGHT, QImage::Format_RGB32);
    figure.fill(PANEL_GREY_RGB);
    if (spriteSheet.isNull()) return figure;
    const QImage sheet = spriteSheet.format() == QImage::Format_RGB32
                             ? spriteSheet
                             : spriteSheet.convertToFormat(QImage::Format_RGB32);
    BlitAnd(figure, 0, 0, sheet,
            QRect(VICTORY_FIGURE_X, VICTORY_FIGURE_PITCH * frame + VICTORY_FIGURE_MASK_Y,
                  VICTORY_FIGURE_WIDTH, VICTORY_FIGURE_HEIGHT));
    // The picture goes in after the mask; in the other order the mask would act on the picture's
    // pixels too.
    BlitOr(figure, 0, 0, sheet,
           QRect(VICTORY_FIGURE_X, VICTORY_FIGURE_PITCH * frame + VICTORY_FIGURE_PICTURE_Y,
                 VICTORY_FIGURE_WIDTH, VICTORY_FIGURE_HEIGHT));
    return figure;
}

// game, spriteSheet and frame are held by reference, so they must outlive the dialog.
VictoryDialog::VictoryDialog(const Game& game, int winner, const QImage& spriteSheet, int& frame,
                             QWidget* parent)
    : QDialog(parent), game_(game), winner_(winner), sheet_(spriteSheet), frame_(frame) {
    setWindowTitle(VictoryCaption(game));
    setFixedSize(VICTORY_CLIENT_WIDTH, VICTORY_CLIENT_HEIGHT);
    auto* ok = new QPushButton(QString::fromUtf8(game.TextOf(TEXT_BUTTON_OK)), this);
    ok->setGeometry((VICTORY_CLIENT_WIDTH - OK_WIDTH) / 2,
                    VICTORY_CLIENT_HEIGHT - OK_HEIGHT - OK_BOTTOM_MARGIN, OK_WIDTH, OK_HEIGHT);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    timer_ = new QTimer(this);
    timer_->setInterval(VICTORY_FRAME_MS);
    connect(timer_, &QTimer::timeout, this, &VictoryDialog::Tick);
    timer_->start();
    // One tick at once, so the figures show without delay.
    QTimer::singleShot(0, this, &VictoryDialog::Tick);
    // The posted tick waits for the event loop, so picture_ is ready before Tick draws into it.
    DrawPicture();
}

void VictoryDialog::DrawPicture() {
    picture_ = QImage(width(), height(), QImage::Format_RGB32);
    DrawVictoryPicture(picture_, picture_.rect(), game_, winner_);
}

void VictoryDialog::Tick() {
    // The tick posted at opening may still arrive after done() has stopped the timer; it must not
    // step the caller's frame.
    if (!timer_->isActive()) return;
    frame_ = NextVictoryFrame(frame_);
    const QImage figure = VictoryFigure(sheet_, frame_);
    const int w = picture_.width();
    // The figures are centred at one and two thirds of the width: for 186 pixels they start at x
    // 54 and 116. Each is an opaque cell, so it covers the frame before it.
    BlitCopy(picture_, w / 3 - VICTORY_FIGURE_WIDTH / 2, VICTORY_FIGURE_TOP, figure, figure.rect());
    BlitCopy(picture_, 2 * w / 3 - VICTORY_FIGURE_WIDTH / 2, VICTORY_FIGURE_TOP, figure,
             figure.rect());
    update();
}

void VictoryDialog::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawImage(0, 0, picture_);
}

// OK, Escape and the close button all end here, so the timer stops whichever way the dialog
// closes.
void VictoryDialog::done(int result) {
    timer_->stop();
    QDialog::done(result);
}

} // namespace vell
