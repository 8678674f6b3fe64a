// The work of the main window's timers; see Timers.h.
#include "flow/Timers.h"

#include "ai/Computer.h"
#include "flow/GameFlow.h"
#include "model/Constants.h"
#include "model/FrontEnd.h"
#include "model/Game.h"

#include <climits>
#include <cmath>
#include <cstdint>

namespace vell {

namespace {

int Clamp(int v, int lo, int hi) {
    if (v < lo) v = lo; // the lower bound first, then the upper
    if (v > hi) v = hi;
    return v;
}

// Clears a timer's re-entry flag however the tick ends.
class TickGuard {
  public:
    explicit TickGuard(int& flag) : flag_(flag) { flag_ = 1; }
    ~TickGuard() { flag_ = 0; }
    TickGuard(const TickGuard&) = delete;
    TickGuard& operator=(const TickGuard&) = delete;

  private:
    int& flag_;
};

} // namespace

bool TimersPaused(const Game& game) {
    return game.iQuestionOpen != 0 || game.rec.iPlaying != 1 || game.rec.iGameOver != 0 ||
           game.InWaitingRoom();
}

void StepTimerTick(Game& game) {
    if (game.iInStepTick || TimersPaused(game)) return;
    TickGuard guard(game.iInStepTick);

    const int c = CurrentColour(game);
    // No colour to move (a game saved the moment before its first turn), or
    // one that nobody plays (of no kind, as only a damaged file can have
    // it): the turn passes on, so that the game goes on.
    if ((c < 0 || game.rec.iKind[c] == KIND_NONE) && game.iNetworkStatus != NET_JOINED) {
        EndTurn(game);
        return;
    }
    if (c >= 0 && ((game.IsComputerPlayed(c) && game.iNetworkStatus != NET_JOINED) ||
                   game.iComputerMoving == 1)) {
        // A joined program's Auto move tells the host each step as it is
        // made (and the preparation before the first), so that the host can
        // follow it move by move.
        const bool joined = game.iNetworkStatus == NET_JOINED;
        if (joined && game.iComputerSteps == 0) game.net->SendChangedHexes();
        const int result = ComputerStep(game, c, LevelOf(game, c));
        if (joined) game.net->SendChangedHexes();
        if (result == TURN_COMPLETE) {
            game.rec.iSelected = 0;
            game.iComputerMoving = 0;
            if (!CheckVictory(game)) EndTurn(game);
        }
    }
    if (!TimersPaused(game)) ScrollStep(game);
}

void ClockTimerTick(Game& game) {
    if (game.iInClockTick || TimersPaused(game)) return;
    TickGuard guard(game.iInClockTick);

    if (game.iTurnClock <= INT_MAX - CLOCK_TICK_MS) game.iTurnClock += CLOCK_TICK_MS;
    TimeLimitTick(game);

    if (TimersPaused(game) || ViewGliding(game)) return;
    const int c = CurrentColour(game);
    if (c < 0) return;
    const int kind = game.rec.iKind[c];
    if ((kind == KIND_PERSON || kind == KIND_NETWORK) && game.rec.iTakenOver[c] == 0 &&
        game.iComputerMoving == 0) {
        const int blink = game.rec.iBlink;
        game.rec.iBlink = blink >= 0 && blink < BLINK_PHASES ? (blink + 1) % BLINK_PHASES : 0;
        game.iHighlightHex = 0;
        game.front->Redraw(RENDER_ALL);
    }
}

void ClampView(Game& game) {
    const int cw = game.iClientWidth, ch = game.iClientHeight;
    const int loX = cw / 2 - VIEW_HALF_WIDTH, hiX = VIEW_HALF_WIDTH - cw / 2;
    const int loY = ch / 2 - VIEW_HALF_HEIGHT, hiY = VIEW_HALF_HEIGHT - ch / 2;
    GameRecord& rec = game.rec;
    rec.iViewX = Clamp(rec.iViewX, loX, hiX);
    rec.iScrollX = Clamp(rec.iScrollX, loX, hiX);
    rec.iViewY = Clamp(rec.iViewY, loY, hiY);
    rec.iScrollY = Clamp(rec.iScrollY, loY, hiY);
}

bool ViewGliding(const Game& game) {
    return game.rec.iViewX != game.rec.iScrollX || game.rec.iViewY != game.rec.iScrollY;
}

void ScrollStep(Game& game) {
    if (!ViewGliding(game)) return;
    GameRecord& rec = game.rec;
    const double dx = static_cast<double>(rec.iScrollX) - rec.iViewX;
    const double dy = static_cast<double>(rec.iScrollY) - rec.iViewY;
    const double d = std::sqrt(dx * dx + dy * dy);
    if (d > SCROLL_MIN_STEP) {
        const double s = d * static_cast<double>(SCROLL_FACTOR) + SCROLL_MIN_STEP;
        rec.iViewX += static_cast<int>(std::trunc(s * dx / d));
        rec.iViewY += static_cast<int>(std::trunc(s * dy / d));
    } else {
        rec.iViewX = rec.iScrollX;
        rec.iViewY = rec.iScrollY;
    }
    game.front->Redraw(RENDER_ALL);
}

} // namespace vell
