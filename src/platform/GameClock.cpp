// The game's clock; see GameClock.h.
#include "platform/GameClock.h"

#include "flow/Timers.h"

namespace vell {

// Drives the core tick functions from two independent Qt timers, and announces each tick with a
// signal once the game has been advanced.
GameClock::GameClock(Game& game, QObject* parent) : QObject(parent), game_(game) {
    stepTimer_.setInterval(STEP_TIMER_MS);
    clockTimer_.setInterval(CLOCK_TIMER_MS);
    connect(&clockTimer_, &QTimer::timeout, this, &GameClock::ClockTick);
    connect(&stepTimer_, &QTimer::timeout, this, &GameClock::StepTick);
}

GameClock::~GameClock() {
    Stop();
}

void GameClock::Start() {
    clockTimer_.start();
    stepTimer_.start();
}

void GameClock::Stop() {
    clockTimer_.stop();
    stepTimer_.stop();
}

void GameClock::StepTick() {
    // The game is advanced before the signal, so a slot reads the state after this step.
    StepTimerTick(game_);
    emit Stepped();
}

void GameClock::ClockTick() {
    ClockTimerTick(game_);
    emit Clocked();
}

} // namespace vell
