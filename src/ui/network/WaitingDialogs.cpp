// The waiting dialogs; see WaitingDialogs.h.
#include "ui/network/WaitingDialogs.h"

#include "model/Game.h"
#include "ui/network/NetworkPlay.h"
#include "ui/render/BuiltinPictures.h"
#include "ui/render/ImageSet.h"

#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

namespace vell {

namespace {

// Layout of "Waiting for other players" (pixels of its client area).
constexpr int MARGIN = 8;
// With MARGIN this fixes where the group box starts: 8 + 44 + 4 = 56 pixels from the top.
constexpr int TEXT_HEIGHT = 44;
constexpr int NAME_HEIGHT = 18;
constexpr int PUSH_BUTTON_WIDTH = 80;
constexpr int PUSH_BUTTON_HEIGHT = 26;
// Kept free inside the group box so that its title does not run into the first name.
constexpr int GROUP_TITLE_ROOM = 20;
// Layout of "Waiting for Server".
constexpr int JOIN_TEXT_TOP = 14;
// The text ends at 14 + 36 = 50, clear of the dots, whose tops are at 132 - 68 = 64.
constexpr int JOIN_TEXT_HEIGHT = 36;
// The dots stand in the top row of their picture.
constexpr int DOT_PICTURE_Y = 1;

} // namespace

// Both sizes include the window frame, which suits move(), as that places a top-level window by
// its frame's corner. With no window the dialog keeps its position.
void CentreOver(QWidget& dialog, const QWidget* window) {
    if (!window) return;
    const QRect outer = window->frameGeometry();
    const QRect mine = dialog.frameGeometry();
    dialog.move(outer.center() - QPoint(mine.width() / 2, mine.height() / 2));
}

// ---- Waiting for other players ----

HostWaitingDialog::HostWaitingDialog(Game& game, NetworkPlay& play, QWidget* parent)
    : QDialog(parent), game_(game), play_(play), permanent_(game.iNetworkStatus == NET_PERMANENT) {
    setModal(false);
    // Everything below is placed by hand without a layout, so the size must not change.
    setFixedSize(HOST_WAITING_WIDTH, HOST_WAITING_HEIGHT);
    const QString address = QString::fromStdString(game_.networkAddress);
    setWindowTitle(UiText(game_, TEXT_NETWORK_WORD) + QLatin1Char(' ') + address);
    const int W = HOST_WAITING_WIDTH, H = HOST_WAITING_HEIGHT;

    text_ =
        new QLabel(UiText(game_, permanent_ ? TEXT_PERMANENT_WAITING : TEXT_HOST_WAITING), this);
    text_->setWordWrap(true);
    text_->setGeometry(MARGIN, MARGIN, W - 2 * MARGIN, TEXT_HEIGHT);

    const int groupTop = MARGIN + TEXT_HEIGHT + MARGIN / 2;
    // 20 + 6 * 18 + 8 = 136, so the group ends at 192, above either arrangement of the buttons
    // (tops at 214 or 216).
    const int groupHeight = GROUP_TITLE_ROOM + WAITING_NAME_LABELS * NAME_HEIGHT + MARGIN;
    auto* group = new QGroupBox(UiText(game_, TEXT_PLAYERS_GROUP), this);
    group->setGeometry(MARGIN, groupTop, W - 2 * MARGIN, groupHeight);
    for (int k = 0; k < WAITING_NAME_LABELS; ++k) {
        QLabel* label = new QLabel(group);
        label->setAlignment(Qt::AlignCenter);
        // Label positions are relative to the group, which is W - 2 * MARGIN wide; a margin on
        // each side inside it leaves W - 4 * MARGIN = 188.
        label->setGeometry(MARGIN, GROUP_TITLE_ROOM + k * NAME_HEIGHT, W - 4 * MARGIN, NAME_HEIGHT);
        names_[static_cast<size_t>(k)] = label;
    }

    begin_ = new QPushButton(UiText(game_, TEXT_BEGIN_BUTTON), this);
    cancel_ = new QPushButton(UiText(game_, TEXT_WAITING_CANCEL), this);
    connect(begin_, &QPushButton::clicked, this, &HostWaitingDialog::accept);
    connect(cancel_, &QPushButton::clicked, this, &HostWaitingDialog::reject);
    if (permanent_) {
        // Begin is out of sight; Enter (the dialog's OK) still starts a game.
        begin_->hide();
        cancel_->setGeometry((W - PERMANENT_CANCEL_WIDTH) / 2, H - PERMANENT_CANCEL_FROM_BOTTOM,
                             PERMANENT_CANCEL_WIDTH, PERMANENT_CANCEL_HEIGHT);
    } else {
        const int y = H - MARGIN - PUSH_BUTTON_HEIGHT;
        // The two buttons stand either side of the middle with MARGIN between them: Begin covers
        // 26 to 106, Cancel starts at 114.
        begin_->setGeometry(W / 2 - MARGIN / 2 - PUSH_BUTTON_WIDTH, y, PUSH_BUTTON_WIDTH,
                            PUSH_BUTTON_HEIGHT);
        cancel_->setGeometry(W / 2 + MARGIN / 2, y, PUSH_BUTTON_WIDTH, PUSH_BUTTON_HEIGHT);
        begin_->setDefault(true);
    }
    // The signal reports only later changes, so the names already present need the direct call
    // that follows.
    connect(&play_, &NetworkPlay::connectionsChanged, this, &HostWaitingDialog::Refresh);
    Refresh();
}

// Rewrites every label on each call, so a player who left does not linger: with two names, labels
// 2 to 5 are emptied. Names past the sixth are not shown.
void HostWaitingDialog::Refresh() {
    const std::vector<std::string> names = play_.WaitingNames();
    for (int k = 0; k < WAITING_NAME_LABELS; ++k) {
        const size_t i = static_cast<size_t>(k);
        names_[i]->setText(i < names.size() ? QString::fromStdString(names[i]) : QString());
    }
}

// QDialog::accept is deliberately not called, since it would hide the dialog at once.
void HostWaitingDialog::accept() {
    play_.Begin();
}

// QDialog also routes Escape and a close() of the visible dialog through here, so closing it that
// way calls CancelHosting too.
void HostWaitingDialog::reject() {
    play_.CancelHosting();
}

void HostWaitingDialog::keyPressEvent(QKeyEvent* event) {
    // Qt reports the main Return key and the keypad's Enter as different keys. Other keys go on to
    // QDialog, which turns Escape into reject().
    if (permanent_ && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// ---- Waiting for Server ----

JoinWaitingDialog::JoinWaitingDialog(Game& game, NetworkPlay& play, QWidget* parent)
    : QDialog(parent), play_(play) {
    setModal(false);
    setFixedSize(JOIN_WAITING_WIDTH, JOIN_WAITING_HEIGHT);
    setWindowTitle(UiText(game, TEXT_JOIN_WAITING_CAPTION));
    auto* text = new QLabel(UiText(game, TEXT_JOIN_WAITING), this);
    text->setWordWrap(true);
    text->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    text->setGeometry(MARGIN, JOIN_TEXT_TOP, JOIN_WAITING_WIDTH - 2 * MARGIN, JOIN_TEXT_HEIGHT);
    cancel_ = new QPushButton(UiText(game, TEXT_JOIN_CANCEL), this);
    cancel_->setGeometry((JOIN_WAITING_WIDTH - PUSH_BUTTON_WIDTH) / 2,
                         JOIN_WAITING_HEIGHT - MARGIN - PUSH_BUTTON_HEIGHT, PUSH_BUTTON_WIDTH,
                         PUSH_BUTTON_HEIGHT);
    connect(cancel_, &QPushButton::clicked, this, &JoinWaitingDialog::reject);
    dots_ = BuiltinPicture(BuiltinId::Dots);
    timer_.setInterval(DOT_STEP_MS);
    connect(&timer_, &QTimer::timeout, this, &JoinWaitingDialog::Step);
    // Runs from construction, whether or not the dialog is shown yet, until reject() stops it.
    timer_.start();
}

void JoinWaitingDialog::Step() {
    // Wraps from 6 to 0, so one lap takes 7 * 142 = 994 ms. update() only schedules the repaint;
    // paintEvent reads the new counter.
    counter_ = (counter_ + 1) % WAITING_DOTS;
    update();
}

QPoint JoinWaitingDialog::DotAt(int i) const {
    // In the 279 x 132 client area dot 0 is at (139 - 42, 132 - 68) = (97, 64) and dot 6 at (181,
    // 64). These are top left corners, not centres.
    return {width() / 2 - DOTS_LEFT_OF_MIDDLE + DOT_SPACING * i, height() - DOTS_FROM_BOTTOM};
}

void JoinWaitingDialog::paintEvent(QPaintEvent* event) {
    QDialog::paintEvent(event);
    const QColor face = palette().color(QPalette::Window);
    QPainter p(this);
    for (int i = 0; i < WAITING_DOTS; ++i) {
        // Each dot with its mask over the dialog's face.
        QImage cell(DOT_SIZE, DOT_SIZE, QImage::Format_RGB32);
        // A new QImage holds undefined pixels, so the fill must come before the masked copy; it
        // supplies the background wherever the dot does not cover the cell.
        cell.fill(face);
        // Just one dot, the one at counter_, is taken from the black picture. Picture and mask
        // share the same x and differ in their row within dots_.
        const int x = i == counter_ ? DOT_BLACK_X : DOT_GREY_X;
        BlitMasked(cell, 0, 0, dots_, QRect(x, DOT_PICTURE_Y, DOT_SIZE, DOT_SIZE), dots_,
                   QRect(x, DOT_MASK_Y, DOT_SIZE, DOT_SIZE));
        p.drawImage(DotAt(i), cell);
    }
}

// The inherited version would hide the dialog while the session was still waiting.
void JoinWaitingDialog::accept() {}

void JoinWaitingDialog::reject() {
    // Nothing in this class starts the timer again, so the dots stand still from here on.
    timer_.stop();
    play_.CancelJoined();
}

} // namespace vell
