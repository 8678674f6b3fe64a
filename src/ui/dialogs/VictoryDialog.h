// The Victory dialog: the winner's hex, the number of days in the caption,
// and two small animated figures whose frame carries over from one victory
// to the next in the same run. It offers only OK; what follows the victory
// is the game flow's.
#pragma once

#include <QDialog>
#include <QImage>

class QTimer;

namespace vell {

struct Game;

// The figures step every 350 ms through four frames.
constexpr int VICTORY_FRAME_MS = 350;
constexpr int VICTORY_FRAMES = 4;
// A figure: the left 16 columns of the sprite sheet cell at x 58 (the
// strongest soldier), its mask 116 pixels lower; drawn 20 pixels from the top.
constexpr int VICTORY_FIGURE_WIDTH = 16;
constexpr int VICTORY_FIGURE_HEIGHT = 28;
constexpr int VICTORY_FIGURE_X = 58;
constexpr int VICTORY_FIGURE_PITCH = 29;
constexpr int VICTORY_FIGURE_PICTURE_Y = 1;
constexpr int VICTORY_FIGURE_MASK_Y = 117;
constexpr int VICTORY_FIGURE_TOP = 20;
// Client area of the dialog (124 x 82 dialog units).
constexpr int VICTORY_CLIENT_WIDTH = 186;
constexpr int VICTORY_CLIENT_HEIGHT = 133;
// Texts of the caption ("Won in 12 day(s)") and the OK button.
constexpr int TEXT_VICTORY_WON_IN = 5900;
constexpr int TEXT_VICTORY_DAYS = 5901;

// The frame after frame (0..3, wrapping).
int NextVictoryFrame(int frame);
// The caption for a game that ended on iDay (0-based).
QString VictoryCaption(const Game& game);
// One figure of a frame over light grey, from the sprite sheet.
QImage VictoryFigure(const QImage& spriteSheet, int frame);

class VictoryDialog : public QDialog {
    Q_OBJECT
  public:
    // frame is the figures' frame, kept by the caller from one showing to
    // the next (it steps with every tick).
    VictoryDialog(const Game& game, int winner, const QImage& spriteSheet, int& frame,
                  QWidget* parent = nullptr);

    int Winner() const { return winner_; }
    // The client picture as painted now.
    const QImage& Picture() const { return picture_; }
    // One tick of the animation (the timer's; posted once at opening).
    void Tick();

    void done(int result) override;

  protected:
    void paintEvent(QPaintEvent*) override;

  private:
    void DrawPicture();

    const Game& game_;
    int winner_;
    const QImage& sheet_;
    int& frame_;
    QImage picture_;
    QTimer* timer_ = nullptr;
};

} // namespace vell
