// What the game's timers do, as core operations called on each tick: the
// 100 ms step (one step of the computer player, one step of the view's
// glide) and the 333 ms clock (turn clock, time limit, blink). The 1000 ms
// timer has no work of its own. The timers themselves are the game clock's
// (platform/GameClock.h).
#pragma once

#include "model/Limits.h"

namespace vell {

struct Game;

// The glide: a step of d / 7 + 12 pixels towards the target (1/7 as a
// single-precision number), or straight there from 12 pixels or closer.
constexpr float SCROLL_FACTOR = 0.14285715f;
constexpr int SCROLL_MIN_STEP = 12;

// True while the timers do nothing: a modal question or the New Game dialog
// is open, no game is in progress, the game is over, or a waiting dialog of
// a network game is open.
bool TimersPaused(const Game& game);

// Timer 2, every 100 ms. A tick that arrives while the previous one still
// runs (a question asked from inside it) does nothing.
void StepTimerTick(Game& game);
// Timer 1, every 333 ms, with the same guard.
void ClockTimerTick(Game& game);

// Holds the view offsets and scroll targets inside the board for the client
// size kept in the game (iClientWidth, iClientHeight).
void ClampView(Game& game);
// One step of the view's glide towards the scroll target.
void ScrollStep(Game& game);
// True while the view has not reached its scroll target.
bool ViewGliding(const Game& game);

} // namespace vell
