// The two modeless waiting dialogs of network games: the host's "Waiting for
// other players" (the joined names and Begin; a permanent server's without
// Begin) and the joined side's "Waiting for Server" with its seven dots.
// They show the session's waiting room; Begin and Cancel are carried out by
// NetworkPlay.
#pragma once

#include <QDialog>
#include <QImage>
#include <QTimer>

#include <array>

class QLabel;
class QPushButton;

namespace vell {

struct Game;
class NetworkPlay;

// The host's waiting dialog lists this many names at most.
constexpr int WAITING_NAME_LABELS = 6;
// "Waiting for other players": 147 x 154 dialog units of the 8-point dialog font.
constexpr int HOST_WAITING_WIDTH = 220;
constexpr int HOST_WAITING_HEIGHT = 250;
// A permanent server's Cancel: 74 x 24, centred, its top this far above
// the bottom of the client area.
constexpr int PERMANENT_CANCEL_WIDTH = 74;
constexpr int PERMANENT_CANCEL_HEIGHT = 24;
constexpr int PERMANENT_CANCEL_FROM_BOTTOM = 36;
// "Waiting for Server": 186 x 81 dialog units.
constexpr int JOIN_WAITING_WIDTH = 279;
constexpr int JOIN_WAITING_HEIGHT = 132;
// The dots: seven of 10 x 10, 14 pixels apart, the first 42 pixels left of
// the middle, their tops 68 pixels above the bottom; one step every 142 ms.
constexpr int WAITING_DOTS = 7;
constexpr int DOT_SPACING = 14;
constexpr int DOTS_LEFT_OF_MIDDLE = 42;
constexpr int DOTS_FROM_BOTTOM = 68;
constexpr int DOT_STEP_MS = 142;

// Texts of the waiting dialogs.
constexpr int TEXT_HOST_WAITING = 5500;
constexpr int TEXT_PLAYERS_GROUP = 5501;
// What a permanent server's waiting dialog says instead of text 5500.
constexpr int TEXT_PERMANENT_WAITING = 5502;
constexpr int TEXT_JOIN_WAITING_CAPTION = 5600;
constexpr int TEXT_JOIN_WAITING = 5601;
constexpr int TEXT_BEGIN_BUTTON = 1002;
constexpr int TEXT_WAITING_CANCEL = 1001;
constexpr int TEXT_JOIN_CANCEL = 1007;

// Centres a dialog over a window (their outer rectangles).
void CentreOver(QWidget& dialog, const QWidget* window);

class HostWaitingDialog : public QDialog {
    Q_OBJECT
  public:
    HostWaitingDialog(Game& game, NetworkPlay& play, QWidget* parent = nullptr);

    // Fills the six name labels from the waiting room (own name first for a
    // host with a person here, then the joined programs in order).
    void Refresh();
    bool Permanent() const { return permanent_; }
    QLabel* NameLabel(int k) const { return names_[static_cast<size_t>(k)]; }
    QLabel* TextLabel() const { return text_; }
    QPushButton* BeginButton() const { return begin_; }
    QPushButton* CancelButton() const { return cancel_; }

    // OK (Begin, or Enter on a permanent server) and Cancel (also Escape and
    // the close box) go to NetworkPlay; the dialog stays until it is closed.
    void accept() override;
    void reject() override;

  protected:
    void keyPressEvent(QKeyEvent* event) override;

  private:
    Game& game_;
    NetworkPlay& play_;
    bool permanent_;
    QLabel* text_ = nullptr;
    std::array<QLabel*, WAITING_NAME_LABELS> names_{};
    QPushButton* begin_ = nullptr;
    QPushButton* cancel_ = nullptr;
};

class JoinWaitingDialog : public QDialog {
    Q_OBJECT
  public:
    JoinWaitingDialog(Game& game, NetworkPlay& play, QWidget* parent = nullptr);

    // The animation: the black dot's place 0..6.
    int Counter() const { return counter_; }
    void Step();
    QPushButton* CancelButton() const { return cancel_; }
    // Where dot i stands in the client area.
    QPoint DotAt(int i) const;

    // Enter does nothing (the host starts the game); Cancel, Escape and the
    // close box leave the network game.
    void accept() override;
    void reject() override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    NetworkPlay& play_;
    QTimer timer_;
    int counter_ = 0;
    QImage dots_;
    QPushButton* cancel_ = nullptr;
};

} // namespace vell
