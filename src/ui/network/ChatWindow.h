// The chat window of network games: a modeless window beside the main
// window with the log of what the players wrote and of the program's own
// notices (painted by DrawChatLog), a field to type in and a note saying who
// is typing. It knows nothing of sockets: a line typed here and the typing
// notices go out through the hooks its owner sets, and its owner hands it
// the lines and notices that arrive.
#pragma once

#include "protocol/Protocol.h"
#include "ui/render/DialogPictures.h"
#include "ui/render/ImageSet.h"

#include <QDialog>
#include <QImage>
#include <QString>
#include <QTimer>

#include <functional>
#include <string>

class QKeyEvent;
class QPlainTextEdit;

namespace vell {

struct Game;

// The window may be sized within these bounds (pixels).
constexpr int CHAT_MIN_WIDTH = 220;
constexpr int CHAT_MIN_HEIGHT = 400;
constexpr int CHAT_MAX_WIDTH = 600;
constexpr int CHAT_MAX_HEIGHT = 1200;
// The width it opens with: 136 dialog units of the 8-point dialog font,
// which the minimum raises.
constexpr int CHAT_START_WIDTH = CHAT_MIN_WIDTH;
// The typing field: 6 pixels in from the left and right edges, its top 60
// pixels above the bottom, 50 pixels high.
constexpr int CHAT_FIELD_INSET = 6;
constexpr int CHAT_FIELD_FROM_BOTTOM = 60;
constexpr int CHAT_FIELD_HEIGHT = 50;
// The field holds at most this many bytes of UTF-8 text besides the Return
// that sends it: the protocol's chat line.
constexpr int CHAT_FIELD_MAX_BYTES = static_cast<int>(protocol::MAX_CHAT_CHARS);
// The typing note goes after this many seconds without a typing notice.
constexpr int TYPING_NOTE_SECONDS = 10;
constexpr int CHAT_TICK_MS = 1000;
// The log keeps at most this many bytes; older entries give way, so that a
// flood of lines from a peer can neither fill the memory nor make each
// repaint (which wraps every entry to find how far the log reaches) slow.
// A thousand ordinary lines fit.
constexpr size_t CHAT_LOG_LIMIT_BYTES = 64 * 1024;

// Texts of the chat window.
constexpr int TEXT_CHAT_CAPTION = 4500;
constexpr int TEXT_CHAT_SAYS = 4600;
constexpr int TEXT_CHAT_TYPING = 4610;
// Shown in the typing note's place when the field refuses more text.
constexpr int TEXT_CHAT_LINE_FULL = 4611;

// The field's text made ready to send: tabs turned into spaces, carriage
// returns and line feeds dropped, then cut to CHAT_FIELD_MAX_BYTES bytes of
// UTF-8 on a character boundary.
QString CleanChatLine(const QString& text);

// Where the chat window's outer frame goes beside the main window's outer
// frame, on the screen's available area: at its right edge when it fits
// there, else at its left edge, else at the right edge of the area over the
// main window; its top at the main window's top, moved up as far as the
// area needs.
QPoint ChatWindowPlace(const QRect& mainOuter, QSize chatOuter, const QRect& area);

class ChatWindow : public QDialog {
    Q_OBJECT
  public:
    explicit ChatWindow(Game& game, QWidget* parent = nullptr);
    ~ChatWindow() override;

    // Hooks of the owner: send a cleaned, non-empty line typed here (the
    // owner appends the line to this log itself, with its speaker and
    // colour), and send a typing notice.
    std::function<void(const std::string& text)> sendLine;
    std::function<void()> sendTyping;

    // Appends a line to the log and repaints; clearTyping also clears the
    // typing note (a line that arrived from elsewhere).
    void AddEntry(const ChatEntry& entry, bool clearTyping);
    // Someone is typing: the note names them and its count starts again.
    void ShowTyping(const std::string& name);
    // A key pressed in another window of the program: this window comes to
    // the front and the key goes into the field as if typed there.
    void PassKey(const QKeyEvent& event);
    // Beside the main window (ChatWindowPlace on its screen), the same
    // height as far as the screen and the window's limits allow.
    void PlaceBeside(const QWidget& mainWindow);

    // The one-second tick of the typing note.
    void Tick();
    // The Send command: the field's text, cleaned, goes out and the field
    // is emptied; an empty line sends nothing.
    void SendField();

    const std::string& Log() const { return log_; }
    const QString& TypingNote() const { return typingNote_; }
    int ScrollOffset() const { return scrollOffset_; }
    int ScrollLimit() const { return scrollLimit_; }
    bool Dragging() const { return dragging_; }
    QPlainTextEdit* Field() const { return field_; }
    // Paints the log picture now (what a repaint would show).
    const QImage& Picture();

    // The mouse on the log (client coordinates), as the events deliver it.
    void Press(int x, int y);
    void MoveTo(int x, int y);
    void ReleaseButton();

  protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void LayOut();
    void FieldChanged();
    void Redraw();
    bool OverLog(int y) const;

    Game& game_;
    FontSet fonts_;
    QPlainTextEdit* field_ = nullptr;
    QTimer tick_;
    std::string log_;
    QString typingNote_;
    int typingSeconds_ = 0;
    int scrollOffset_ = 0;
    int scrollLimit_ = 0;
    bool dragging_ = false;
    int dragY_ = 0;
    bool inFieldChange_ = false;
    // The field's text after its last change (what an over-long change
    // falls back to).
    QString accepted_;
    QImage picture_;
};

} // namespace vell
