// The game's clock for every program, with or without a window: the 100 ms
// step (a step of the computer player and of the view's glide), the 333 ms
// clock (turn clock, time limit, blink) and the 1000 ms timer, each a Qt
// timer that calls the core tick functions of flow/Timers.h. The desktop
// window and a program without one share it; tests may call the ticks
// directly instead of waiting for the timers.
#pragma once

#include "model/Constants.h"

#include <QObject>
#include <QTimer>

namespace vell {

struct Game;

// The three timers' intervals.
constexpr int STEP_TIMER_MS = 100;            // computer steps, view glide
constexpr int CLOCK_TIMER_MS = CLOCK_TICK_MS; // turn clock, time limit, blinking
constexpr int SECOND_TIMER_MS = 1000;         // no work of its own

class GameClock : public QObject {
    Q_OBJECT
  public:
    explicit GameClock(Game& game, QObject* parent = nullptr);
    ~GameClock() override;

    void Start();
    void Stop();
    bool Running() const { return stepTimer_.isActive(); }

    // One tick of each timer, as the timers give them.
    void StepTick();
    void ClockTick();
    void SecondTick();

  signals:
    // After each tick's work.
    void Stepped();
    void Clocked();
    void SecondPassed();

  private:
    Game& game_;
    QTimer stepTimer_, clockTimer_, secondTimer_;
};

} // namespace vell
