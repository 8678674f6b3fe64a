// When a permanent server starts a game, as plain logic over a clock in
// milliseconds (no timers of its own: the server asks when to look again).
// vell-server and the desktop's permanent server share it.
//
// The policy:
// - A game starts once at least `minPlayers` joined programs are accepted
//   and `quietMs` have passed since the last arrival or departure; every
//   arrival or departure starts the quiet period again. The countdown is
//   announced when it begins and at COUNTDOWN_MARKS seconds before the start.
// - It starts at once when every colour would be played by a joined program
//   (as many accepted programs as colours), except during the pause after a
//   victory: then the quiet period runs out first, so that everybody sees
//   the result.
// - Computer players fill the colours nobody joined for (StartNetworkGame).
// - The operator's `start` starts at once with at least one accepted
//   joined program, whatever the count and the quiet period.
#pragma once

#include <cstdint>
#include <string>

namespace vell {

// Seconds before the start at which the countdown is announced again.
constexpr int COUNTDOWN_MARKS[] = {30, 10, 5};
constexpr int64_t MS_PER_S = 1000;

struct StartPolicySettings {
    int colours = 6;         // colours in play
    int minPlayers = 1;      // accepted joined programs needed
    int64_t quietMs = 30000; // quiet period before a start
};

class StartPolicy {
  public:
    explicit StartPolicy(const StartPolicySettings& settings) : s_(settings) {}

    // The number of accepted joined programs has changed (an arrival or a
    // departure), while the server waits.
    void PlayersChanged(int accepted, int64_t nowMs);
    // A game has ended: the pause after a victory begins.
    void GameEnded(int accepted, int64_t nowMs);
    // A game has started (by the policy or by the operator): no countdown.
    void GameStarted();

    struct Decision {
        bool start = false;
        // Seconds left to announce ("the next game starts in ..."), or -1.
        int announceSeconds = -1;
    };
    // What to do at nowMs while waiting. Each announcement is made once.
    Decision Poll(int64_t nowMs);
    // When Poll has something to do next, or -1 when nothing will happen
    // until the players change.
    int64_t NextWakeMs() const;
    bool CountingDown() const { return deadline_ >= 0; }
    // The colours of the games it starts.
    int Colours() const { return s_.colours; }
    // When the countdown ends (a game starts), or -1 without one.
    int64_t DeadlineMs() const { return deadline_; }
    // Whether the operator may start now; the reason in *why when not.
    static bool OperatorMayStart(int accepted, std::string* why);

    // What the players are told at a mark of the countdown.
    static std::string CountdownText(int seconds);

  private:
    void Arm(int64_t nowMs);

    StartPolicySettings s_;
    int accepted_ = 0;
    bool afterVictory_ = false;
    bool startNow_ = false;
    int64_t deadline_ = -1; // start time of the countdown, -1 for none
    int nextMark_ = 0;      // the first mark of COUNTDOWN_MARKS not yet announced
    bool announcedStart_ = false;
};

} // namespace vell
