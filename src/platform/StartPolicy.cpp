// The permanent server's start policy; see StartPolicy.h.
#include "platform/StartPolicy.h"

#include <iterator>

namespace vell {

namespace {
constexpr int MARK_COUNT = static_cast<int>(std::size(COUNTDOWN_MARKS));
} // namespace

// Recomputes the whole state from accepted_ and afterVictory_, so each call drops a running
// countdown and its first notice is due again.
void StartPolicy::Arm(int64_t nowMs) {
    startNow_ = false;
    deadline_ = -1;
    announcedStart_ = false;
    // With minPlayers at 0 an empty server still does not start.
    if (accepted_ < 1 || accepted_ < s_.minPlayers) return;
    if (!afterVictory_ && accepted_ >= s_.colours) {
        startNow_ = true;
        return;
    }
    deadline_ = nowMs + (s_.quietMs > 0 ? s_.quietMs : 0);
    // Marks at or beyond the whole quiet period are covered by the first notice.
    nextMark_ = 0;
    // With quietMs 30000 the 30 mark is skipped and 10 is the first left.
    while (nextMark_ < MARK_COUNT &&
           static_cast<int64_t>(COUNTDOWN_MARKS[nextMark_]) * MS_PER_S >= s_.quietMs)
        ++nextMark_;
}

void StartPolicy::PlayersChanged(int accepted, int64_t nowMs) {
    accepted_ = accepted;
    Arm(nowMs);
}

void StartPolicy::GameEnded(int accepted, int64_t nowMs) {
    accepted_ = accepted;
    // Must be set before Arm, which would otherwise start at once with every colour taken; it
    // holds until GameStarted.
    afterVictory_ = true;
    Arm(nowMs);
}

void StartPolicy::GameStarted() {
    afterVictory_ = false;
    startNow_ = false;
    deadline_ = -1;
}

StartPolicy::Decision StartPolicy::Poll(int64_t nowMs) {
    Decision d;
    // Poll does not clear the start, so it is reported again until GameStarted or a new Arm.
    if (startNow_) {
        d.start = true;
        return d;
    }
    if (deadline_ < 0) return d;
    if (nowMs >= deadline_) {
        d.start = true;
        return d;
    }
    const int64_t leftMs = deadline_ - nowMs;
    // Rounds up: 29001 ms left is announced as 30 seconds, and 0 is never announced.
    const int leftS = static_cast<int>((leftMs + MS_PER_S - 1) / MS_PER_S);
    if (!announcedStart_) {
        announcedStart_ = true;
        d.announceSeconds = leftS;
        // A late first Poll passes over marks already reached: with 8 seconds left, 10 is skipped
        // and 5 comes next.
        while (nextMark_ < MARK_COUNT && COUNTDOWN_MARKS[nextMark_] >= leftS)
            ++nextMark_;
        return d;
    }
    if (nextMark_ < MARK_COUNT && leftMs <= COUNTDOWN_MARKS[nextMark_] * MS_PER_S) {
        d.announceSeconds = COUNTDOWN_MARKS[nextMark_];
        ++nextMark_;
    }
    return d;
}

int64_t StartPolicy::NextWakeMs() const {
    if (startNow_) return 0;
    if (deadline_ < 0) return -1;
    // 0 means look at once, as the first notice is still due.
    if (!announcedStart_) return 0;
    if (nextMark_ < MARK_COUNT) {
        const int64_t mark = deadline_ - COUNTDOWN_MARKS[nextMark_] * MS_PER_S;
        return mark < deadline_ ? mark : deadline_;
    }
    return deadline_;
}

bool StartPolicy::OperatorMayStart(int accepted, std::string* why) {
    if (accepted >= 1) return true;
    if (why) *why = "nobody has joined";
    return false;
}

std::string StartPolicy::CountdownText(int seconds) {
    return "The next game starts in " + std::to_string(seconds) +
           (seconds == 1 ? " second." : " seconds.");
}

} // namespace vell
