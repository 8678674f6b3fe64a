// The chat window; see ChatWindow.h.
#include "ui/network/ChatWindow.h"

#include "model/Game.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTimer>

#include <algorithm>

namespace vell {

// Keeps the chat log as one byte string that AddEntry extends and trims, and draws it with the
// typing note into a picture that paintEvent copies to the window. Typed text reaches
// FieldChanged, which puts back an over-long text or, on a Return, queues SendField; that hands
// the cleaned line to the sendLine hook, and the owner brings it back through AddEntry. Changes to
// the log, the note or the scroll offset ask for a repaint through Redraw, and Picture refreshes
// the scroll limit while it draws. A one-second timer ages the note.
QString CleanChatLine(const QString& text) {
    QString line = text;
    line.replace(QLatin1Char('\t'), QLatin1Char(' '));
    line.remove(QLatin1Char('\r'));
    line.remove(QLatin1Char('\n'));
    return QString::fromStdString(
        protocol::CutUtf8(line.toStdString(), static_cast<size_t>(CHAT_FIELD_MAX_BYTES)));
}

ChatWindow::ChatWindow(Game& game, QWidget* parent) : QDialog(parent), game_(game) {
    setWindowTitle(UiText(game_, TEXT_CHAT_CAPTION));
    setModal(false);
    setMouseTracking(true);
    setMinimumSize(CHAT_MIN_WIDTH, CHAT_MIN_HEIGHT);
    setMaximumSize(CHAT_MAX_WIDTH, CHAT_MAX_HEIGHT);
    setSizeGripEnabled(true);
    fonts_ = CreateFonts();
    field_ = new QPlainTextEdit(this);
    // Tab types a tab here instead of moving the focus; CleanChatLine makes it a space on sending.
    field_->setTabChangesFocus(false);
    field_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    connect(field_, &QPlainTextEdit::textChanged, this, &ChatWindow::FieldChanged);
    tick_.setInterval(CHAT_TICK_MS);
    connect(&tick_, &QTimer::timeout, this, &ChatWindow::Tick);
    tick_.start();
    resize(CHAT_START_WIDTH, CHAT_MIN_HEIGHT);
    // A hidden widget gets its resize event only when shown, so the field is placed here directly.
    LayOut();
}

ChatWindow::~ChatWindow() {
    tick_.stop();
}

void ChatWindow::LayOut() {
    const int W = width(), H = height();
    // At the minimum size of 220 x 400 the field is 208 wide, from y 340 to 390.
    field_->setGeometry(CHAT_FIELD_INSET, H - CHAT_FIELD_FROM_BOTTOM,
                        std::max(1, W - 2 * CHAT_FIELD_INSET), CHAT_FIELD_HEIGHT);
    // Another width wraps the entries anew, so an offset measured against the old limit no longer
    // fits.
    scrollOffset_ = 0;
    Redraw();
}

void ChatWindow::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    LayOut();
}

// QRect::right() is the last pixel inside, hence the + 1. A main window at x 100, 800 wide, gives
// left 900; a chat frame 220 wide would end at 1120. On an area 1024 wide that is too far, the
// left side has only 100 pixels, and so left becomes 1024 - 220 = 804.
QPoint ChatWindowPlace(const QRect& mainOuter, QSize chatOuter, const QRect& area) {
    int left = mainOuter.right() + 1;
    if (left + chatOuter.width() > area.right() + 1) {
        if (mainOuter.left() - chatOuter.width() >= area.left())
            left = mainOuter.left() - chatOuter.width();
        else
            left = area.right() + 1 - chatOuter.width();
    }
    left = std::max(left, area.left());
    // The area's top is applied last, so a frame taller than the area keeps its title bar in view.
    const int top =
        std::max(area.top(), std::min(mainOuter.top(), area.bottom() + 1 - chatOuter.height()));
    return {left, top};
}

void ChatWindow::PlaceBeside(const QWidget& mainWindow) {
    const QRect outer = mainWindow.frameGeometry();
    const int frameW = std::max(0, frameGeometry().width() - geometry().width());
    const int frameH = std::max(0, frameGeometry().height() - geometry().height());
    const QScreen* screen = mainWindow.screen();
    const QRect area = screen ? screen->availableGeometry() : outer;
    // resize() takes the size without the frame: an outer height of 700 and a frame of 30 give
    // 670, while 380 gives 350, raised to 400.
    const int height = std::clamp(std::min(outer.height(), area.height()) - frameH, CHAT_MIN_HEIGHT,
                                  CHAT_MAX_HEIGHT);
    resize(width(), height);
    // move() places the outer frame.
    move(ChatWindowPlace(outer, QSize(width() + frameW, height + frameH), area));
}

void ChatWindow::AddEntry(const ChatEntry& entry, bool clearTyping) {
    AppendChatEntry(log_, entry);
    if (log_.size() > CHAT_LOG_LIMIT_BYTES) {
        // Older entries give way, whole: keep what follows the first line
        // feed that ends an entry past the cut.
        const std::vector<ChatEntry> entries = ChatLogEntries(log_);
        std::string kept;
        // From the newest entry back, each written out again to learn its size; stopping at the
        // first that does not fit keeps the rest without gaps.
        for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
            std::string one;
            AppendChatEntry(one, *it);
            if (kept.size() + one.size() > CHAT_LOG_LIMIT_BYTES) break;
            kept.insert(0, one);
        }
        log_ = std::move(kept);
    }
    if (clearTyping) typingNote_.clear();
    Redraw();
}

void ChatWindow::ShowTyping(const std::string& name) {
    typingNote_ = QString::fromUtf8(name) + QLatin1Char(' ') + UiText(game_, TEXT_CHAT_TYPING);
    typingSeconds_ = 0;
    Redraw();
}

// The timer runs on its own and ShowTyping only resets the count, so a note set 0.3 seconds after
// a tick goes 9.7 seconds later.
void ChatWindow::Tick() {
    ++typingSeconds_;
    if (typingSeconds_ >= TYPING_NOTE_SECONDS && !typingNote_.isEmpty()) {
        typingNote_.clear();
        typingSeconds_ = 0;
        Redraw();
    }
}

void ChatWindow::FieldChanged() {
    if (inFieldChange_) return;
    const QString text = field_->toPlainText();
    if (text.contains(QLatin1Char('\n'))) {
        // Return sends what the field holds, however full it is; the Return
        // alone (or blanks and it) only empties the field, a change of its
        // own with its own typing notice.
        if (CleanChatLine(text).trimmed().isEmpty())
            field_->clear();
        else
            QTimer::singleShot(0, this, &ChatWindow::SendField);
    } else if (text.toUtf8().size() > CHAT_FIELD_MAX_BYTES) {
        // Typing past the limit changes nothing (the field gets back what it
        // held, the cursor where it was), and the note says why. A paste
        // into an empty field keeps what fits.
        const int cursor = field_->textCursor().position();
        // Falls back to the last accepted text, or, with none, to as much of the new text as fits.
        const QString kept = accepted_.isEmpty() ? CleanChatLine(text) : accepted_;
        // setPlainText emits textChanged at once; the flag stops that nested call from handling
        // the text again.
        inFieldChange_ = true;
        field_->setPlainText(kept);
        QTextCursor c = field_->textCursor();
        // A character typed at 50 leaves the cursor at 51 with the text one longer than kept, so
        // it returns to 50.
        c.setPosition(std::min(static_cast<int>(kept.size()),
                               std::max(0, cursor - static_cast<int>(text.size() - kept.size()))));
        field_->setTextCursor(c);
        inFieldChange_ = false;
        typingNote_ = UiText(game_, TEXT_CHAT_LINE_FULL);
        typingSeconds_ = 0;
        Redraw();
    }
    // Read from the field again, since the branches above may have changed it.
    accepted_ = field_->toPlainText();
    if (sendTyping) sendTyping();
}

void ChatWindow::SendField() {
    const QString line = CleanChatLine(field_->toPlainText());
    // When two sends were queued, the second finds the field empty and stops here.
    if (line.trimmed().isEmpty()) return;
    if (sendLine) sendLine(line.toStdString());
    field_->clear();
}

void ChatWindow::PassKey(const QKeyEvent& event) {
    show();
    raise();
    activateWindow();
    field_->setFocus();
    // The event received is const, so the field gets a copy; sendEvent delivers it before
    // returning, so the copy may live on the stack.
    QKeyEvent copy(event.type(), event.key(), event.modifiers(), event.text(), event.isAutoRepeat(),
                   static_cast<ushort>(event.count()));
    QApplication::sendEvent(field_, &copy);
}

void ChatWindow::keyPressEvent(QKeyEvent* event) {
    // Return and Escape belong to the field, not to the dialog's buttons:
    // the window closes only by its close box or with the network game.
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Return ||
        event->key() == Qt::Key_Enter) {
        field_->setFocus();
        if (event->key() != Qt::Key_Escape) QApplication::sendEvent(field_, event);
        return;
    }
    QDialog::keyPressEvent(event);
}

void ChatWindow::Redraw() {
    // Painted when the window next paints: lines arriving together are
    // drawn once.
    update(0, 0, width(), std::max(0, height() - CHAT_FIELD_AREA));
}

const QImage& ChatWindow::Picture() {
    scrollLimit_ = DrawChatLog(picture_, width(), height(), log_, typingNote_, scrollOffset_,
                               fonts_, palette().color(QPalette::Window));
    return picture_;
}

void ChatWindow::paintEvent(QPaintEvent*) {
    Picture();
    QPainter p(this);
    p.drawImage(0, 0, picture_);
}

bool ChatWindow::OverLog(int y) const {
    return y < height() - CHAT_FIELD_AREA;
}

void ChatWindow::Press(int, int y) {
    if (!OverLog(y)) return;
    Picture(); // the limit of the log as it is now
    dragging_ = true;
    dragY_ = y;
    setCursor(Qt::SizeAllCursor);
}

void ChatWindow::MoveTo(int, int y) {
    if (!dragging_) {
        setCursor(OverLog(y) ? Qt::OpenHandCursor : Qt::ArrowCursor);
        return;
    }
    // Only the movement since the last event counts: offset 10, limit 30 and 25 pixels down give
    // 35, held at 30.
    const int next = std::clamp(scrollOffset_ + (y - dragY_), 0, scrollLimit_);
    // Follows the pointer even at a limit, so turning back scrolls at once.
    dragY_ = y;
    if (next == scrollOffset_) return;
    scrollOffset_ = next;
    Redraw();
}

void ChatWindow::ReleaseButton() {
    if (!dragging_) return;
    dragging_ = false;
    setCursor(Qt::ArrowCursor);
}

void ChatWindow::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        const QPoint p = event->position().toPoint();
        Press(p.x(), p.y());
    }
    QDialog::mousePressEvent(event);
}

void ChatWindow::mouseMoveEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    MoveTo(p.x(), p.y());
}

void ChatWindow::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) ReleaseButton();
    QDialog::mouseReleaseEvent(event);
}

} // namespace vell
