// The permanent server's command line: ranges, and the level tied to the difficulty.
#include "server/ServerOptions.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace vell {
namespace {

TEST(ServerOptions, ParsesRangesAndTiesLevelToDifficulty) {
    ServerSettings s;
    // ParseServerArgs returns an error text, empty on success, and fills the settings. Port 0,
    // island 9999 and a refresh of 1 are values next to refused ones (-1, 10000 and 0 below).
    // `--public` takes no value, so `--lobby` after it is read as an option.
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
                               "1"},
                              s),
              "");
    EXPECT_EQ(s.port, 0);
    EXPECT_EQ(s.colours, 4);
    EXPECT_EQ(s.level, 1);
    // Never given: it follows from the level as level + 1, here 1 + 1 = 2.
    EXPECT_EQ(s.difficulty, 2);
    EXPECT_EQ(s.games, 2);
    EXPECT_EQ(s.startAfterS, 1);
    EXPECT_EQ(s.minPlayers, 3);
    EXPECT_TRUE(s.isPublic);
    EXPECT_EQ(s.lobbyUrl, "http://lobby.example/");
    EXPECT_EQ(s.stepMs, 2);
    EXPECT_EQ(s.island, 9999);
    EXPECT_EQ(s.lobbyRefreshS, 1);

    ServerSettings d;
    ASSERT_EQ(ParseServerArgs({"--difficulty", "1"}, d), "");
    // The tie works the other way too: difficulty 1 gives level 0.
    EXPECT_EQ(d.level, 0);
    ServerSettings def;
    ASSERT_EQ(ParseServerArgs({}, def), "");
    // -1 marks a port that was not given; the command line cannot produce it, as `--port -1` is
    // refused below.
    EXPECT_EQ(def.port, -1);
    EXPECT_EQ(def.difficulty, def.level + 1);
    EXPECT_EQ(def.island, -1);
    EXPECT_EQ(def.minPlayers, 2);
    EXPECT_EQ(def.lobbyRefreshS, SERVER_DEFAULT_LOBBY_REFRESH_S);

    // Besides values out of range, these rows hold a missing value, a non-number, an option given
    // twice (even with the same value), an unknown option, a stray word and an empty address.
    const std::vector<std::vector<std::string>> bad = {
        {"--colours", "7"},    {"--colours", "1"},       {"--level", "4"},
        {"--port", "65536"},   {"--port", "-1"},         {"--games"},
        {"--time-limit", "x"}, {"--min-players", "0"},   {"--colours", "3", "--colours", "3"},
        {"--bogus", "1"},      {"--island", "10000"},    {"stray"},
        {"--lobby", ""},       {"--lobby-refresh", "0"},
    };
    for (const auto& args : bad) {
        // Fresh for each row, so nothing a failed parse left behind reaches the next.
        ServerSettings x;
        EXPECT_NE(ParseServerArgs(args, x), "") << args[0];
    }
}

} // namespace
} // namespace vell
