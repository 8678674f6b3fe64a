// The permanent server on a real lobby: vell-lobby on a loopback port with
// a scratch SQLite file (its check that the announced port answers left
// on: the server really listens), vell-server --public announcing itself
// there, and `vell-tool join` clients. The list is read as another host
// would (from 127.0.0.2, so that the lobby's refresh of a host that lists
// does not count for the server on 127.0.0.1): the server appears, its
// players and days are reported once a game runs, it stays listed while
// idle past the lobby's stale time, and a stop withdraws it. Skipped when
// the build has no vell-lobby.
#include "Programs.h"

#include <gtest/gtest.h>

#ifdef VELL_LOBBY_PROGRAM

#include "model/Limits.h"
#include "platform/StartPolicy.h"
#include "support/LobbyTestSupport.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace vell {
namespace {

using lobby::test::ListedGame;
using lobby::test::LobbyProgram;
using lobby::test::ScratchFolder;
using test::Program;
using test::ServerProcess;
using test::SHORT_WAIT_MS;
using test::StartClient;

// Where the list is read from: a loopback address other than the server's.
constexpr const char* OTHER_HOST = "127.0.0.2";
// The pause between two looks at the list while waiting for a change.
constexpr int LIST_POLL_MS = 200;
// The server and the clients play at this step: slow enough for a day to
// be seen on the list, fast enough for days to pass within seconds.
const QString STEP_MS = "50";
// A fast game reports its days many times a minute from one address, more
// than the lobby's default rate limit allows one host.
constexpr const char* HIGH_RATE_LIMIT = "100000";

std::string LobbyUrl(const LobbyProgram& lobby) {
    return "http://127.0.0.1:" + std::to_string(lobby.Port()) + "/cgi-bin/VellLobby.cgi";
}

std::vector<ListedGame> List(const LobbyProgram& lobby) {
    const lobby::test::HttpResult r = lobby::test::Lobby(lobby.Port(), "action=list", OTHER_HOST);
    EXPECT_EQ(r.status, 200) << r.head << r.body;
    bool wellFormed = false;
    std::vector<ListedGame> games = lobby::test::ParseList(r.body, &wellFormed);
    EXPECT_TRUE(wellFormed) << r.body;
    return games;
}

// Reads the list until `done` holds for it or `ms` pass, serving the event
// loop in between (the children's output is collected meanwhile).
template <typename Done>
bool WaitForList(const LobbyProgram& lobby, Done done, int ms, std::vector<ListedGame>* last) {
    return test::WaitUntil(
        [&] {
            *last = List(lobby);
            if (done(*last)) return true;
            test::WaitUntil([] { return false; }, LIST_POLL_MS);
            return false;
        },
        ms);
}

std::string Describe(const std::vector<ListedGame>& games) {
    std::string s = std::to_string(games.size()) + " games";
    for (const ListedGame& g : games)
        s += "\n  '" + g.name + "' players " + g.second + " day " + g.day + " " + g.address +
             " permanent " + g.permanent + " reached " + g.sixth + " port " + g.seventh;
    return s + "\n";
}

QStringList PublicServer(const LobbyProgram& lobby, const QStringList& extra) {
    return QStringList{"--public", "--lobby", QString::fromStdString(LobbyUrl(lobby))} +
           QStringList{"--min-players", "2", "--start-after", "1"} +
           QStringList{"--colours", "4", "--step-ms", STEP_MS} + extra;
}

class LobbyListingTest : public ::testing::Test {
  protected:
    void StartLobby(std::vector<std::string> extra) {
        extra.insert(extra.end(), {"--database", "sqlite:" + scratch_.File("lobby.sqlite"),
                                   "--rate-limit", HIGH_RATE_LIMIT});
        ASSERT_TRUE(lobby_.Start(extra)) << lobby_.Log();
    }
    // The one game of the list is the server just announced, waiting.
    void ExpectAnnounced(ServerProcess& server) {
        ASSERT_FALSE(server.program.WaitLine(true, "announced on the lobby", SHORT_WAIT_MS).empty())
            << server.program.All(true) << lobby_.Log();
        const std::vector<ListedGame> games = List(lobby_);
        ASSERT_EQ(games.size(), 1u) << Describe(games);
        const ListedGame& g = games[0];
        EXPECT_EQ(g.name, "Permanent server");
        EXPECT_EQ(g.second, "1"); // players: the server alone
        EXPECT_EQ(g.day, "0");
        EXPECT_EQ(g.address, "127.0.0.1");
        EXPECT_EQ(g.permanent, "1");
        EXPECT_EQ(g.sixth, "yes"); // the lobby reached its port
        ASSERT_NE(server.Port(), GAME_PORT);
        EXPECT_EQ(g.seventh, std::to_string(server.Port()));
    }

    ScratchFolder scratch_;
    LobbyProgram lobby_{scratch_};
};

TEST_F(LobbyListingTest, ListedWithPlayersAndDaysAndWithdrawnAtSigterm) {
    StartLobby({});
    ServerProcess server(PublicServer(lobby_, {}));
    ASSERT_NE(server.Port(), 0);
    ExpectAnnounced(server);

    std::vector<std::unique_ptr<Program>> clients;
    for (const char* name : {"Ada", "Bea"})
        clients.push_back(StartClient(server.Address(), name, {"--step-ms", STEP_MS}));
    std::vector<ListedGame> games;
    const auto playing = [](const std::vector<ListedGame>& g) {
        return g.size() == 1 && g[0].second == "2" && std::atoi(g[0].day.c_str()) >= 1;
    };
    ASSERT_TRUE(WaitForList(lobby_, playing, test::GAME_WAIT_MS, &games))
        << Describe(games) << server.program.All(true);
    // The joined players by name (no host name on a permanent server), still permanent.
    EXPECT_TRUE(games[0].name == "Ada, Bea" || games[0].name == "Bea, Ada") << games[0].name;
    EXPECT_EQ(games[0].permanent, "1");
    EXPECT_EQ(games[0].seventh, std::to_string(server.Port()));
    // Each new day is reported.
    const int day = std::atoi(games[0].day.c_str());
    const auto later = [day](const std::vector<ListedGame>& g) {
        return g.size() == 1 && std::atoi(g[0].day.c_str()) > day;
    };
    EXPECT_TRUE(WaitForList(lobby_, later, test::GAME_WAIT_MS, &games))
        << Describe(games) << server.program.All(true);

    // SIGTERM: the game is withdrawn before the server exits. The lobby's
    // stale time is its default half hour, so only the remove request
    // takes it off the list.
    server.program.Terminate();
    ASSERT_TRUE(server.program.WaitExit(SHORT_WAIT_MS)) << server.program.All(true);
    EXPECT_TRUE(server.program.ExitedNormally());
    EXPECT_EQ(server.program.ExitCode(), 0) << server.program.All(true);
    EXPECT_TRUE(List(lobby_).empty()) << Describe(List(lobby_)) << lobby_.Log();
    EXPECT_EQ(server.program.Count(true, ": remove"), 1) << server.program.All(true);
    EXPECT_EQ(server.program.Count(true, " failed ("), 0) << server.program.All(true);
    for (auto& c : clients)
        EXPECT_TRUE(c->WaitExit(SHORT_WAIT_MS)) << c->All(false) << c->All(true);
}

TEST_F(LobbyListingTest, IdleServerStaysListedPastTheStaleTimeAndStopWithdrawsIt) {
    // The lobby forgets a game silent for 3 s; the server repeats its day
    // report every second.
    constexpr int staleS = 3;
    StartLobby({"--stale-minutes", std::to_string(staleS / 60.0)});
    ServerProcess server(PublicServer(lobby_, {"--lobby-refresh", "1"}));
    ASSERT_NE(server.Port(), 0);
    ExpectAnnounced(server);

    // Nobody joins; the server stays on the list for twice the stale time.
    constexpr int idleMs = 2 * staleS * static_cast<int>(MS_PER_S);
    test::WaitUntil(
        [&] {
            const std::vector<ListedGame> games = List(lobby_);
            EXPECT_EQ(games.size(), 1u) << Describe(games) << lobby_.Log();
            if (games.size() != 1) return true;
            EXPECT_EQ(games[0].day, "0");
            test::WaitUntil([] { return false; }, LIST_POLL_MS);
            return false;
        },
        idleMs);
    EXPECT_GE(server.program.Count(true, ": day 0"), 3) << server.program.All(true);

    // `stop` on the admin channel withdraws it too.
    std::string out;
    EXPECT_EQ(test::RunAdmin(server.AdminPath(), {"stop"}, &out), 0) << out;
    ASSERT_TRUE(server.program.WaitExit(SHORT_WAIT_MS)) << server.program.All(true);
    EXPECT_EQ(server.program.ExitCode(), 0) << server.program.All(true);
    EXPECT_EQ(server.program.Count(true, ": remove"), 1) << server.program.All(true);
    EXPECT_EQ(server.program.Count(true, " failed ("), 0) << server.program.All(true);
    EXPECT_TRUE(List(lobby_).empty()) << Describe(List(lobby_));
}

} // namespace
} // namespace vell

#else

TEST(LobbyListingTest, NeedsVellLobby) {
    GTEST_SKIP() << "this build has no vell-lobby (Qt 6 SQL missing)";
}

#endif
