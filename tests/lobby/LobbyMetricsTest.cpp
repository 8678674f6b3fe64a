// The lobby's GET /metrics over loopback: what it counts (requests by
// action and status, rate-limit refusals, games listed, the database's
// round trips, connections open) in the Prometheus text format, and who
// may read it (loopback and --metrics-from, judged by the address a trusted
// proxy forwards; never through the nginx site). Also the action labels a
// request target gets, which must stay a small fixed set.
#include "support/LobbyTestSupport.h"

#include "lobby/LobbyMetrics.h"

#include <map>
#include <sstream>

namespace vell::lobby::test {
namespace {

// The samples of a metrics reply: "name{labels}" -> value text.
std::map<std::string, std::string> Samples(const std::string& body) {
    std::map<std::string, std::string> out;
    std::istringstream in(body);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        const size_t space = line.rfind(' ');
        if (space == std::string::npos) continue;
        out[line.substr(0, space)] = line.substr(space + 1);
    }
    return out;
}

TEST(LobbyMetrics, ActionLabelsAreAFixedSet) {
    const struct {
        const char* target;
        const char* action;
    } cases[] = {
        {"/cgi-bin/VellLobby.cgi?action=list", "list"},
        {"/cgi-bin/VellLobby.cgi?name=x&action=add&version=105", "add"},
        {"/cgi-bin/VellLobby.cgi?action=players&name=a", "players"},
        {"http://lobby.example/cgi-bin/VellLobby.cgi?action=day&day=3", "day"},
        {"/cgi-bin/VellLobby.cgi?action=remove", "remove"},
        {"/cgi-bin/VellLobby.cgi", "none"},
        {"/cgi-bin/VellLobby.cgi?action=%22%0Ainjected", "unknown"},
        {"/cgi-bin/VellLobby.cgi?action=%zz", "unknown"},
        {"/", "page"},
        {"/metrics", "metrics"},
        {"/metrics?x=1", "metrics"},
        {"/etc/passwd", "other"},
        {"", "other"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LobbyMetrics::ActionOf(c.target), c.action) << c.target;
}

class LobbyMetricsTest : public testing::Test {
  protected:
    void Start() {
        ASSERT_TRUE(lobby_.Start({"--database", "sqlite:" + scratch_.File("lobby.sqlite"),
                                  "--no-reachability-check", "--rate-limit", "3", "--trusted-proxy",
                                  "127.0.0.1", "--metrics-from", "192.0.2.0/24"}))
            << lobby_.Log();
    }
    HttpResult Metrics(const std::string& source = "127.0.0.1", const std::string& headers = "") {
        return Get(lobby_.Port(), "/metrics", source, headers);
    }
    ScratchFolder scratch_;
    LobbyProgram lobby_{scratch_};
};

TEST_F(LobbyMetricsTest, CountsRequestsRefusalsGamesAndDatabaseTrips) {
    Start();
    ASSERT_EQ(Lobby(lobby_.Port(), "action=add&name=Metered&version=105&permanent=no", "127.0.0.5")
                  .status,
              200);
    EXPECT_EQ(Lobby(lobby_.Port(), "action=list", "127.0.0.6").status, 200);
    EXPECT_EQ(Lobby(lobby_.Port(), "action=list", "127.0.0.6").status, 200);
    EXPECT_EQ(Lobby(lobby_.Port(), "action=dance", "127.0.0.6").status, 400);
    EXPECT_EQ(Get(lobby_.Port(), "/nothing-here", "127.0.0.8").status, 404);
    // The fourth request of a minute from one address is over the limit of three.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Lobby(lobby_.Port(), "action=list", "127.0.0.7").status, 200);
    EXPECT_EQ(Lobby(lobby_.Port(), "action=list", "127.0.0.7").status, 429);

    const HttpResult r = Metrics();
    ASSERT_EQ(r.status, 200) << r.body;
    EXPECT_EQ(r.Header("content-type"), "text/plain; version=0.0.4; charset=utf-8");
    const auto s = Samples(r.body);
    const std::map<std::string, std::string> expected = {
        {R"(vell_lobby_requests_total{action="add",status="200"})", "1"},
        {R"(vell_lobby_requests_total{action="list",status="200"})", "5"},
        {R"(vell_lobby_requests_total{action="list",status="429"})", "1"},
        {R"(vell_lobby_requests_total{action="unknown",status="400"})", "1"},
        {R"(vell_lobby_requests_total{action="other",status="404"})", "1"},
        {"vell_lobby_rate_limit_refusals_total", "1"},
        {"vell_lobby_connections_refused_total", "0"},
        {"vell_lobby_games_listed", "1"},
        {"vell_lobby_database_up", "1"},
        {"vell_lobby_database_errors_total", "0"},
    };
    for (const auto& [name, value] : expected) {
        ASSERT_TRUE(s.count(name)) << name << " missing in\n" << r.body;
        EXPECT_EQ(s.at(name), value) << name;
    }
    // The scrape's own connection is open while it is answered.
    ASSERT_TRUE(s.count("vell_lobby_connections_open")) << r.body;
    EXPECT_GE(std::stoi(s.at("vell_lobby_connections_open")), 1);
    // The database was asked at least for the add and the lists; the
    // buckets only grow and the last one holds every trip.
    const std::string count = s.at("vell_lobby_database_round_trip_seconds_count");
    EXPECT_GE(std::stoll(count), 3);
    EXPECT_EQ(s.at(R"(vell_lobby_database_round_trip_seconds_bucket{le="+Inf"})"), count);
    long long previous = 0;
    for (const double bound : DurationHistogram::BOUNDS) {
        std::ostringstream name;
        name << R"(vell_lobby_database_round_trip_seconds_bucket{le=")" << bound << "\"}";
        ASSERT_TRUE(s.count(name.str())) << name.str() << "\n" << r.body;
        const long long n = std::stoll(s.at(name.str()));
        EXPECT_GE(n, previous) << name.str();
        previous = n;
    }
    // Every family is announced before its samples.
    EXPECT_NE(r.body.find("# TYPE vell_lobby_requests_total counter\n"), std::string::npos);
    EXPECT_NE(r.body.find("# TYPE vell_lobby_database_round_trip_seconds histogram\n"),
              std::string::npos);

    // The first scrape is counted by the next one.
    const auto again = Samples(Metrics().body);
    EXPECT_EQ(again.at(R"(vell_lobby_requests_total{action="metrics",status="200"})"), "1");
}

TEST_F(LobbyMetricsTest, AnswersOnlyLoopbackAndConfiguredAddresses) {
    Start();
    const struct {
        std::string forwardedFor; // through the trusted proxy at 127.0.0.1; empty: direct
        int status;
    } cases[] = {
        {"", 200},             // loopback itself
        {"127.0.0.9", 200},    // loopback behind the proxy
        {"192.0.2.7", 200},    // inside --metrics-from
        {"198.51.100.1", 403}, // anyone else
        {"192.0.3.1", 403},    // just outside the subnet
        {"::ffff:198.51.100.1", 403},
    };
    for (const auto& c : cases) {
        const std::string headers =
            c.forwardedFor.empty() ? "" : "X-Forwarded-For: " + c.forwardedFor + "\r\n";
        const HttpResult r = Metrics("127.0.0.1", headers);
        EXPECT_EQ(r.status, c.status) << c.forwardedFor;
        if (c.status != 200) {
            EXPECT_EQ(r.body.find("vell_lobby_"), std::string::npos) << c.forwardedFor;
        }
    }
    // A forged header from a peer that is no trusted proxy names nobody:
    // 127.0.0.2 is loopback itself, so it is answered as loopback.
    EXPECT_EQ(Metrics("127.0.0.2", "X-Forwarded-For: 198.51.100.1\r\n").status, 200);
}

TEST_F(LobbyMetricsTest, TheNginxSiteDoesNotPassMetricsOn) {
    Start();
    ThrowawayNginx nginx;
    std::string why;
    bool missing = false;
    if (!nginx.Start(lobby_.Port(), &why, &missing)) {
        if (missing) GTEST_SKIP() << "nginx tests skipped: " << why;
        FAIL() << why;
    }
    EXPECT_EQ(Get(nginx.Port(), "/metrics", "127.0.0.60").status, 404);
    EXPECT_EQ(Get(lobby_.Port(), "/metrics").status, 200);
}

} // namespace
} // namespace vell::lobby::test
