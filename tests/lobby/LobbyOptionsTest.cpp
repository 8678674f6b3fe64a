// vell-lobby's command line: defaults without options, and bad ones named.
#include "lobby/LobbyOptions.h"

#include <gtest/gtest.h>

namespace vell::lobby {
namespace {

TEST(LobbyOptions, DefaultsNeedNoOptionAndBadOnesAreNamed) {
    const ParsedOptions plain = ParseLobbyOptions({}, "/tmp/default.sqlite");
    EXPECT_TRUE(plain.error.isEmpty());
    EXPECT_EQ(plain.config.listenPort, LOBBY_DEFAULT_PORT);
    EXPECT_EQ(plain.config.listenAddress, QHostAddress(QHostAddress::Any));
    EXPECT_EQ(plain.config.database.databaseName, "/tmp/default.sqlite");
    EXPECT_TRUE(plain.config.reachabilityCheck);

    const ParsedOptions full = ParseLobbyOptions(
        {"--listen", "[::1]:5000", "--trusted-proxy", "127.0.0.1", "--trusted-proxy", "::1",
         "--stale-minutes", "0.5", "--no-reachability-check", "--rate-limit", "0", "--metrics-from",
         "10.0.0.0/8"},
        "/tmp/default.sqlite");
    ASSERT_TRUE(full.error.isEmpty()) << full.error.toStdString();
    EXPECT_EQ(full.config.listenAddress, QHostAddress("::1"));
    EXPECT_EQ(full.config.listenPort, 5000);
    EXPECT_TRUE(full.config.trustedProxies.Contains(QHostAddress("::1")));
    EXPECT_DOUBLE_EQ(full.config.staleMinutes, 0.5);
    EXPECT_FALSE(full.config.reachabilityCheck);
    EXPECT_EQ(full.config.ratePerMinute, 0);
    EXPECT_TRUE(full.config.metricsFrom.Contains(QHostAddress("10.1.2.3")));
    EXPECT_FALSE(plain.config.metricsFrom.Contains(QHostAddress("10.1.2.3")));

    for (const QStringList& bad :
         {QStringList{"--listen", "host:99999"}, QStringList{"--stale-minutes", "0"},
          QStringList{"--stale-minutes", "x"}, QStringList{"--rate-limit", "-1"},
          QStringList{"--trusted-proxy", "x.y"}, QStringList{"--database", "ftp://x"},
          QStringList{"--listen"}, QStringList{"--bogus"}, QStringList{"--metrics-from", "x"},
          QStringList{"--metrics-from"}})
        EXPECT_FALSE(ParseLobbyOptions(bad, "/tmp/d.sqlite").error.isEmpty())
            << bad.join(' ').toStdString();
}

} // namespace
} // namespace vell::lobby
