// The start policy of the permanent server over a clock of the test: the
// quiet period, the countdown, arrivals and departures, every colour joined.
#include "server/StartPolicy.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace vell {
namespace {

constexpr int64_t S = 1000;

// Polls the policy at every wake it asks for until it starts or maxMs pass;
// returns the start time (-1 for none) and the announcements in order.
int64_t RunUntilStart(StartPolicy& p, int64_t now, int64_t maxMs, std::vector<int>* said) {
    while (true) {
        const int64_t wake = p.NextWakeMs();
        if (wake < 0 || wake > maxMs) return -1;
        now = std::max(now, wake);
        const StartPolicy::Decision d = p.Poll(now);
        if (d.announceSeconds >= 0 && said) said->push_back(d.announceSeconds);
        if (d.start) return now;
    }
}

TEST(StartPolicy, StartsAfterQuietPeriodWithEnoughPlayersAndCountsDown) {
    StartPolicy p({6, 2, 60 * S});
    p.PlayersChanged(1, 0);
    EXPECT_EQ(p.NextWakeMs(), -1) << "one player of two: nothing happens";
    p.PlayersChanged(2, 5 * S);
    std::vector<int> said;
    EXPECT_EQ(RunUntilStart(p, 5 * S, 1000 * S, &said), 65 * S);
    EXPECT_EQ(said, (std::vector<int>{60, 30, 10, 5}));
}

TEST(StartPolicy, ArrivalOrDepartureStartsTheQuietPeriodAgain) {
    StartPolicy p({6, 1, 10 * S});
    p.PlayersChanged(1, 0);
    EXPECT_FALSE(p.Poll(9 * S).start);
    p.PlayersChanged(2, 9 * S); // somebody arrives: ten more seconds
    EXPECT_FALSE(p.Poll(18 * S).start);
    p.PlayersChanged(1, 18 * S); // somebody leaves
    EXPECT_FALSE(p.Poll(27 * S).start);
    EXPECT_TRUE(p.Poll(28 * S).start);
    p.GameStarted();
    EXPECT_EQ(p.NextWakeMs(), -1);
    // Everybody leaves during the countdown: no start.
    StartPolicy q({6, 1, 10 * S});
    q.PlayersChanged(1, 0);
    q.PlayersChanged(0, 1 * S);
    EXPECT_EQ(q.NextWakeMs(), -1);
    EXPECT_FALSE(q.Poll(100 * S).start);
}

TEST(StartPolicy, EveryColourJoinedStartsAtOnceExceptAfterAVictory) {
    StartPolicy p({3, 1, 30 * S});
    p.PlayersChanged(3, 0);
    EXPECT_EQ(p.NextWakeMs(), 0);
    EXPECT_TRUE(p.Poll(0).start);
    p.GameStarted();
    p.GameEnded(3, 100 * S); // the pause after a victory runs out first
    const StartPolicy::Decision first = p.Poll(100 * S);
    EXPECT_FALSE(first.start);
    EXPECT_EQ(first.announceSeconds, 30);
    EXPECT_EQ(RunUntilStart(p, 100 * S, 1000 * S, nullptr), 130 * S);
    // More joined programs than colours: the others watch, still at once.
    StartPolicy q({2, 1, 30 * S});
    q.PlayersChanged(5, 0);
    EXPECT_TRUE(q.Poll(0).start);
}

TEST(StartPolicy, ShortAndZeroQuietPeriods) {
    StartPolicy p({6, 1, 3 * S});
    p.PlayersChanged(1, 0);
    std::vector<int> said;
    EXPECT_EQ(RunUntilStart(p, 0, 100 * S, &said), 3 * S);
    EXPECT_EQ(said, (std::vector<int>{3})) << "no mark above the period itself";
    StartPolicy z({6, 1, 0});
    z.PlayersChanged(1, 7 * S);
    EXPECT_TRUE(z.Poll(7 * S).start);
    std::string why;
    EXPECT_FALSE(StartPolicy::OperatorMayStart(0, &why));
    EXPECT_FALSE(why.empty());
    EXPECT_TRUE(StartPolicy::OperatorMayStart(1, nullptr));
}

} // namespace
} // namespace vell
