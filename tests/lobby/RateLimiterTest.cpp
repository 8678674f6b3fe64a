// The rate limiter: a bucket empties after a minute's worth and refills.
#include "lobby/RateLimiter.h"

#include <gtest/gtest.h>

namespace vell::lobby {
namespace {

TEST(RateLimiter, EmptiesAfterAMinutesWorthAndRefills) {
    RateLimiter limiter(60);
    const QHostAddress a("127.0.0.5"), b("127.0.0.6");
    for (int i = 0; i < 60; ++i)
        ASSERT_TRUE(limiter.Allow(a, 1000));
    EXPECT_FALSE(limiter.Allow(a, 1000));
    EXPECT_TRUE(limiter.Allow(b, 1000)); // another address has its own bucket
    EXPECT_FALSE(limiter.Allow(a, 1500));
    EXPECT_TRUE(limiter.Allow(a, 2000)); // one a second comes back
    EXPECT_FALSE(limiter.Allow(a, 2000));
    RateLimiter off(0);
    for (int i = 0; i < 1000; ++i)
        ASSERT_TRUE(off.Allow(a, 0));
}

} // namespace
} // namespace vell::lobby
