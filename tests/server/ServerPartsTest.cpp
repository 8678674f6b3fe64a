// The plain parts of the server: the start policy over a clock, the admin
// channel's words, the ban list and its file, and the command line.
#include "server/AdminProtocol.h"
#include "server/BanList.h"
#include "server/ServerOptions.h"
#include "server/StartPolicy.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace vell {
namespace {

// Checks the start policy, admin lines, ban list and command line without a connection or any real
// waiting. The start policy takes the time as an argument, so a made-up clock jumps from wake to
// wake instead of sleeping. Admin words are joined and split again to show that none changes. The
// ban tests load separate lists from one path, so what they compare has gone through the file. The
// option parser answers with an empty string on success and with a text on failure. Policy times
// are milliseconds, and S is one second.
constexpr int64_t S = 1000;

// Polls the policy at every wake it asks for until it starts or maxMs pass;
// returns the start time (-1 for none) and the announcements in order.
int64_t RunUntilStart(StartPolicy& p, int64_t now, int64_t maxMs, std::vector<int>* said) {
    while (true) {
        const int64_t wake = p.NextWakeMs();
        // A negative wake means that nothing is pending. The upper bound ends the loop when a
        // start is due too late; the loop also relies on Poll moving the next wake on.
        if (wake < 0 || wake > maxMs) return -1;
        // A wake may already lie in the past, and the clock must not run backwards.
        now = std::max(now, wake);
        const StartPolicy::Decision d = p.Poll(now);
        // A negative announceSeconds means nothing to announce at this poll; said may be null when
        // a caller wants only the start time.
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
    // The second player arrives at 5 s, so the quiet period of 60 s ends at 65 s. The marks 60,
    // 30, 10 and 5 fall at 5, 35, 55 and 60 s.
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
    // The last change was at 18 s, and 18 + 10 gives 28 s; the poll at 27 s is still one second
    // short.
    EXPECT_TRUE(p.Poll(28 * S).start);
    p.GameStarted();
    EXPECT_EQ(p.NextWakeMs(), -1);
    // Everybody leaves during the countdown: no start.
    StartPolicy q({6, 1, 10 * S});
    q.PlayersChanged(1, 0);
    // Dropping to zero players, below the minimum of one, cancels the start that was due at 10 s,
    // so even a poll at 100 s gives none.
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
    // This poll uses up the 30 second mark; the run below goes on from the same policy and checks
    // only the start, at 100 + 30 = 130 s.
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
    // With a period of 3 s the marks 60 to 5 are out of reach, so the period's own length is
    // announced instead.
    EXPECT_EQ(RunUntilStart(p, 0, 100 * S, &said), 3 * S);
    EXPECT_EQ(said, (std::vector<int>{3})) << "no mark above the period itself";
    StartPolicy z({6, 1, 0});
    z.PlayersChanged(1, 7 * S);
    // A zero period is over at the moment of the change, so a poll at the same time already
    // starts.
    EXPECT_TRUE(z.Poll(7 * S).start);
    std::string why;
    EXPECT_FALSE(StartPolicy::OperatorMayStart(0, &why));
    EXPECT_FALSE(why.empty());
    EXPECT_TRUE(StartPolicy::OperatorMayStart(1, nullptr));
}

TEST(AdminProtocol, WordsRoundTripAndBadLinesAreRefused) {
    // The lists hold what needs quoting or escaping: a space, quotes, a backslash and an empty
    // word, which would vanish if it were joined bare.
    const std::vector<std::vector<std::string>> lists = {
        {"status"},  {"say", "hello", "all"}, {"kick", "Bob Smith", "too \"slow\""},
        {"ban", ""}, {"say", "back\\slash"},
    };
    for (const auto& words : lists) {
        std::vector<std::string> back;
        std::string error;
        ASSERT_TRUE(SplitAdminLine(JoinAdminWords(words), back, &error)) << error;
        EXPECT_EQ(back, words);
    }
    std::vector<std::string> words;
    EXPECT_TRUE(SplitAdminLine("  kick   Bob  ", words, nullptr));
    EXPECT_EQ(words, (std::vector<std::string>{"kick", "Bob"}));
    // In order: a quote left open, a quote inside a bare word, text right after a closing quote,
    // an unknown escape, a control character, and a raw tab within quotes.
    for (const char* bad :
         {"say \"open", "say a\"b", "say \"x\"y", "say \"\\n\"", "say \x01", "say \"tab\there\""}) {
        std::string error;
        EXPECT_FALSE(SplitAdminLine(bad, words, &error)) << bad;
        EXPECT_FALSE(error.empty()) << bad;
        // On the first pass words still holds kick and Bob, so this shows that a refused line
        // clears the earlier result.
        EXPECT_TRUE(words.empty());
    }
}

class BanListTest : public testing::Test {
  protected:
    void SetUp() override {
        // Process id and test name keep tests that run at the same time out of each other's
        // folder.
        dir_ = std::filesystem::path(testing::TempDir()) /
               ("vell-bans-" + std::to_string(::getpid()) + "-" +
                testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_);
        path_ = (dir_ / "ServerBans.txt").string();
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::filesystem::path dir_;
    std::string path_;
};

TEST_F(BanListTest, AddRemoveKeepTheFileAndAddressesAreCanonical) {
    BanList bans;
    // A missing file counts as an empty list, and the path given here is where later changes are
    // written.
    ASSERT_TRUE(bans.Load(path_)); // no file yet
    EXPECT_TRUE(bans.Addresses().empty());
    std::string error;
    EXPECT_TRUE(bans.Add("192.0.2.7", &error)) << error;
    EXPECT_TRUE(bans.Add("2001:DB8::1", &error)) << error;
    EXPECT_FALSE(bans.Add("not an address", &error));
    EXPECT_TRUE(bans.Contains("::ffff:192.0.2.7")) << "IPv4 mapped into IPv6 is the same address";
    EXPECT_TRUE(bans.Contains("2001:db8:0::1"));
    EXPECT_FALSE(bans.Contains("192.0.2.8"));

    BanList again;
    // Nothing was saved explicitly, so equal lists show that Add itself writes the file.
    ASSERT_TRUE(again.Load(path_));
    EXPECT_EQ(again.Addresses(), bans.Addresses());
    EXPECT_TRUE(again.Remove("192.0.2.7", &error)) << error;
    EXPECT_FALSE(again.Remove("192.0.2.7", &error)) << "not banned any more";
    BanList third;
    ASSERT_TRUE(third.Load(path_));
    EXPECT_FALSE(third.Contains("192.0.2.7"));
    EXPECT_TRUE(third.Contains("2001:db8::1"));
}

TEST_F(BanListTest, HandEditedFileWithCommentsAndJunk) {
    {
        // The inner block closes the stream, which flushes the text before Load reads it.
        std::ofstream f(path_);
        f << "# banned\n  198.51.100.1   # spammer\r\n\nnonsense\n203.0.113.9";
    }
    BanList bans;
    int skipped = 0;
    ASSERT_TRUE(bans.Load(path_, &skipped));
    // Only the word nonsense counts as skipped; the comment and the blank line do not. The
    // carriage return and the missing final newline do no harm.
    EXPECT_EQ(skipped, 1);
    EXPECT_TRUE(bans.Contains("198.51.100.1"));
    EXPECT_TRUE(bans.Contains("203.0.113.9"));
    EXPECT_EQ(bans.Addresses().size(), 2u);
    // A list that cannot be written stays as it was.
    BanList unwritable;
    // Load succeeds because an absent file is no error; the absent folder matters only when Add
    // tries to write.
    ASSERT_TRUE(unwritable.Load((dir_ / "missing-folder" / "bans.txt").string()));
    std::string error;
    EXPECT_FALSE(unwritable.Add("192.0.2.1", &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(unwritable.Contains("192.0.2.1"));
}

TEST(ServerOptions, ParsesRangesAndTiesLevelToDifficulty) {
    ServerSettings s;
    ASSERT_EQ(ParseServerArgs({"--port",
                               "0",
                               "--colours",
                               "4",
                               "--level",
                               "1",
                               "--games",
                               "2",
                               "--start-after",
                               "1",
                               "--min-players",
                               "3",
                               "--public",
                               "--lobby",
                               "http://lobby.example/",
                               "--step-ms",
                               "2",
                               "--island",
                               "9999",
                               "--lobby-refresh",
                               "1",
                               "--per-address",
                               "3",
                               "--idle-close",
                               "0"},
                              s),
              "");
    EXPECT_EQ(s.port, 0);
    EXPECT_EQ(s.colours, 4);
    EXPECT_EQ(s.level, 1);
    // No difficulty was given: it follows from the level as level + 1, here 1 + 1 = 2. The reverse
    // is checked below, where difficulty 1 gives level 0.
    EXPECT_EQ(s.difficulty, 2);
    EXPECT_EQ(s.games, 2);
    EXPECT_EQ(s.startAfterS, 1);
    EXPECT_EQ(s.minPlayers, 3);
    EXPECT_TRUE(s.isPublic);
    EXPECT_EQ(s.lobbyUrl, "http://lobby.example/");
    EXPECT_EQ(s.stepMs, 2);
    EXPECT_EQ(s.island, 9999);
    EXPECT_EQ(s.lobbyRefreshS, 1);
    EXPECT_EQ(s.perAddress, 3);
    EXPECT_EQ(s.idleCloseS, 0);

    ServerSettings d;
    ASSERT_EQ(ParseServerArgs({"--difficulty", "1"}, d), "");
    EXPECT_EQ(d.level, 0);
    ServerSettings def;
    ASSERT_EQ(ParseServerArgs({}, def), "");
    // The default -1 lies outside what --port accepts, so an unset port differs from an explicit
    // 0.
    EXPECT_EQ(def.port, -1);
    EXPECT_EQ(def.difficulty, def.level + 1);
    EXPECT_EQ(def.island, -1);
    EXPECT_EQ(def.minPlayers, 2);
    EXPECT_EQ(def.lobbyRefreshS, SERVER_DEFAULT_LOBBY_REFRESH_S);
    EXPECT_EQ(def.perAddress, net::DEFAULT_CONNECTIONS_PER_ADDRESS);
    // The option counts seconds and the net constant milliseconds, hence the widened product.
    EXPECT_EQ(def.idleCloseS * int64_t{MS_PER_SECOND}, net::DEFAULT_IDLE_CLOSE_MS);

    // Many entries lie just past a limit, such as island 10000 where 9999 was accepted. Others
    // lack a value, name an unknown option, or repeat one, which is refused even with the same
    // value.
    const std::vector<std::vector<std::string>> bad = {
        {"--colours", "7"},      {"--colours", "1"},       {"--level", "4"},
        {"--port", "65536"},     {"--port", "-1"},         {"--games"},
        {"--time-limit", "x"},   {"--min-players", "0"},   {"--colours", "3", "--colours", "3"},
        {"--bogus", "1"},        {"--island", "10000"},    {"stray"},
        {"--lobby", ""},         {"--lobby-refresh", "0"}, {"--per-address", "0"},
        {"--per-address", "65"}, {"--idle-close", "-1"},
    };
    for (const auto& args : bad) {
        // Fresh settings on each pass keep values from one refused line out of the next.
        ServerSettings x;
        EXPECT_NE(ParseServerArgs(args, x), "") << args[0];
    }
}

} // namespace
} // namespace vell
