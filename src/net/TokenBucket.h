// A token bucket: a budget that refills at a steady rate up to its size,
// so a sender may spend the whole budget at once but never more than the
// size plus what has refilled since, in any stretch of time (unlike a
// window that starts afresh, which lets twice the budget through at its
// edge).
#pragma once

#include <algorithm>
#include <cstdint>

namespace vell::net {

class TokenBucket {
  public:
    // Full at `nowMs`; `size` tokens refill over `refillMs`.
    TokenBucket(int64_t size, int64_t refillMs, int64_t nowMs)
        : size_(size), refillMs_(refillMs > 0 ? refillMs : 1), level_(size * refillMs_),
          lastMs_(nowMs) {}

    // Takes `cost` tokens at `nowMs` if that many are there; false (and
    // nothing taken) otherwise. A clock that goes back refills nothing.
    bool Take(int64_t cost, int64_t nowMs) {
        if (nowMs > lastMs_) {
            const int64_t full = size_ * refillMs_;
            const int64_t elapsed = nowMs - lastMs_;
            // Past one whole refill the bucket is full whatever the size.
            level_ = elapsed >= refillMs_ ? full : std::min(full, level_ + elapsed * size_);
            lastMs_ = nowMs;
        }
        const int64_t need = cost * refillMs_;
        if (need > level_) return false;
        level_ -= need;
        return true;
    }

    // Starts the refill clock at `nowMs` (a clock first known later).
    void Restart(int64_t nowMs) { lastMs_ = nowMs; }

  private:
    int64_t size_;
    int64_t refillMs_;
    int64_t level_; // tokens times refillMs_, so the refill stays whole numbers
    int64_t lastMs_;
};

} // namespace vell::net
