// Requests per address: see RateLimiter.h.
#include "lobby/RateLimiter.h"

#include "lobby/LobbyLimits.h"

#include <algorithm>

namespace vell::lobby {

namespace {
constexpr double MS_PER_MINUTE = 60000.0;
}

bool RateLimiter::Allow(const QHostAddress& address, qint64 nowMs) {
    if (perMinute_ <= 0) return true;
    auto it = buckets_.find(address);
    if (it == buckets_.end()) {
        if (buckets_.size() >= RATE_LIMIT_MAX_ADDRESSES) Forget(nowMs);
        it = buckets_.insert(address, Bucket{static_cast<double>(perMinute_), nowMs});
    }
    Bucket& b = it.value();
    const double refill = std::max<qint64>(0, nowMs - b.lastMs) * perMinute_ / MS_PER_MINUTE;
    b.tokens = std::min<double>(perMinute_, b.tokens + refill);
    b.lastMs = nowMs;
    if (b.tokens < 1.0) return false;
    b.tokens -= 1.0;
    return true;
}

void RateLimiter::Forget(qint64 nowMs) {
    // Buckets that have refilled are the same as no bucket.
    for (auto it = buckets_.begin(); it != buckets_.end();) {
        const double refill = std::max<qint64>(0, nowMs - it->lastMs) * perMinute_ / MS_PER_MINUTE;
        if (it->tokens + refill >= perMinute_)
            it = buckets_.erase(it);
        else
            ++it;
    }
    // Still full: an address spray; start over rather than grow without end.
    if (buckets_.size() >= RATE_LIMIT_MAX_ADDRESSES) buckets_.clear();
}

} // namespace vell::lobby
