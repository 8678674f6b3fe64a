// vell-lobby behind a real nginx (Debian's nginx-light, with the locations
// of deploy/nginx): games are keyed by the address nginx forwards, the
// host's port is checked at that address, a forged X-Forwarded-For counts
// neither through the proxy nor from a peer that is not a trusted proxy,
// and the rate limit holds per forwarded address.
#include "support/LobbyTestSupport.h"

namespace vell::lobby::test {
namespace {

class LobbyProxyTest : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(lobby_.Start({"--database", "sqlite:" + scratch_.File("lobby.sqlite"),
                                  "--trusted-proxy", "127.0.0.1", "--rate-limit", "20"}))
            << lobby_.Log();
        std::string why;
        bool missing = false;
        if (!nginx_.Start(lobby_.Port(), &why, &missing)) {
            if (missing) GTEST_SKIP() << "nginx tests skipped: " << why;
            FAIL() << why;
        }
    }
    std::vector<ListedGame> List() {
        bool ok = false;
        std::vector<ListedGame> games =
            ParseList(Lobby(nginx_.Port(), "action=list", "127.0.0.50").body, &ok);
        EXPECT_TRUE(ok);
        return games;
    }
    ScratchFolder scratch_;
    LobbyProgram lobby_{scratch_};
    ThrowawayNginx nginx_;
};

TEST_F(LobbyProxyTest, GamesAreKeyedByTheForwardedAddressAndForgeriesCountForNothing) {
    const std::string host = "127.0.0.42";
    HostPort game(host);
    const std::string add = "action=add&name=Behind%20nginx&version=105&permanent=no&port=" +
                            std::to_string(game.Port());
    // Through nginx, the client claiming to be someone else.
    HttpResult r = Lobby(nginx_.Port(), add, host, "X-Forwarded-For: 127.0.0.99\r\n");
    ASSERT_EQ(r.body, "OK\n") << lobby_.Log();
    std::vector<ListedGame> games = List();
    ASSERT_EQ(games.size(), 1u);
    EXPECT_EQ(games[0].address, host); // and its port was reached there
    EXPECT_EQ(games[0].sixth, "yes");
    EXPECT_NE(lobby_.Log().find("client 127.0.0.42"), std::string::npos);

    // Another client through nginx posing as the host cannot remove its game ...
    EXPECT_EQ(
        Lobby(nginx_.Port(), "action=remove", "127.0.0.43", "X-Forwarded-For: " + host + "\r\n")
            .body,
        "OK\n");
    // ... nor can a direct client that is not a trusted proxy.
    EXPECT_EQ(
        Lobby(lobby_.Port(), "action=remove", "127.0.0.44", "X-Forwarded-For: " + host + "\r\n")
            .body,
        "OK\n");
    EXPECT_EQ(
        Lobby(lobby_.Port(), "action=day&day=3", "127.0.0.44", "X-Forwarded-For: " + host + "\r\n")
            .status,
        404);
    ASSERT_EQ(List().size(), 1u);

    // The host itself, through nginx.
    EXPECT_EQ(Lobby(nginx_.Port(), "action=day&day=3", host).body, "OK\n");
    EXPECT_EQ(List()[0].day, "3");
    EXPECT_EQ(Lobby(nginx_.Port(), "action=remove", host).body, "OK\n");
    EXPECT_TRUE(List().empty());

    // The page for browsers through nginx; other paths stop at nginx.
    EXPECT_EQ(Get(nginx_.Port(), "/", "127.0.0.45").status, 200);
    EXPECT_EQ(Get(nginx_.Port(), "/etc/passwd", "127.0.0.45").status, 404);
}

TEST_F(LobbyProxyTest, TheRateLimitHoldsPerForwardedAddress) {
    int limited = 0;
    for (int i = 0; i < 30; ++i)
        if (Lobby(nginx_.Port(), "action=list", "127.0.0.60").status == 429) ++limited;
    EXPECT_GE(limited, 8);
    // Everyone comes through the same proxy, but another client is served.
    EXPECT_EQ(Lobby(nginx_.Port(), "action=list", "127.0.0.61").status, 200);
}

} // namespace
} // namespace vell::lobby::test
