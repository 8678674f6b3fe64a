// The game's clock for every program, with or without a window: the 100 ms
// step (a step of the computer player and of the view's glide) and the
// 333 ms clock (turn clock, time limit, blink), each a Qt timer that calls
// the core tick functions of flow/Timers.h. (The third timer of the
// desktop's design, every 1000 ms, has no work and is not kept.) The
// desktop window and the programs without one share it (NetworkProgram);
// tests may call the ticks directly instead of waiting for the timers.
#pragma once

#include "model/Constants.h"

#include <QObject>
#include <QTimer>

namespace vell {

struct Game;

// The two timers' intervals.
constexpr int STEP_TIMER_MS = STEP_TICK_MS;   // computer steps, view glide
constexpr int CLOCK_TIMER_MS = CLOCK_TICK_MS; // turn clock, time limit, blinking

class GameClock : public QObject {
    Q_OBJECT
  public:
    explicit GameClock(Game& game, QObject* parent = nullptr);
    ~GameClock() override;

    void Start();
    void Stop();
    bool Running() const { return stepTimer_.isActive(); }
    // The step's interval (STEP_TIMER_MS unless a server or a test wants
    // its computer players faster or slower).
    void SetStepInterval(int ms) { stepTimer_.setInterval(ms); }

    // One tick of each timer, as the timers give them.
    void StepTick();
    void ClockTick();

  signals:
    // After each tick's work.
    void Stepped();
    void Clocked();

  private:
    Game& game_;
    QTimer stepTimer_, clockTimer_;
};

} // namespace vell
