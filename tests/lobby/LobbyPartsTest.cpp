// The lobby's parts on their own: reading request heads, query strings and
// numbers, cleaning names, who asked (trusted proxies), database URLs, the
// command line and the rate limiter.
#include "lobby/ClientAddress.h"
#include "lobby/DatabaseUrl.h"
#include "lobby/HttpParser.h"
#include "lobby/LobbyLimits.h"
#include "lobby/LobbyOptions.h"
#include "lobby/LobbyText.h"
#include "lobby/RateLimiter.h"

#include <gtest/gtest.h>

namespace vell::lobby {
namespace {

TEST(HttpParser, ReadsAHeadPieceByPieceAndLeavesWhatFollows) {
    const QByteArray whole = "GET /cgi-bin/VellLobby.cgi?action=list HTTP/1.1\r\nHost: a\r\n"
                             "X-Forwarded-For: 1.2.3.4\r\n\r\nGET / HTTP/1.1\r\n";
    const int headEnd = whole.indexOf("\r\n\r\n") + 4;
    for (int cut = 1; cut < headEnd; ++cut)
        ASSERT_EQ(ParseHttpRequest(whole.left(cut)).status, HttpParseStatus::Incomplete) << cut;
    const HttpParseResult r = ParseHttpRequest(whole);
    ASSERT_EQ(r.status, HttpParseStatus::Complete);
    EXPECT_EQ(r.consumed, headEnd);
    EXPECT_EQ(r.request.path, "/cgi-bin/VellLobby.cgi");
    EXPECT_EQ(r.request.query, "action=list");
    EXPECT_EQ(r.request.HeaderValues("x-forwarded-for"), QList<QByteArray>{"1.2.3.4"});
    EXPECT_TRUE(r.request.keepAlive);
}

TEST(HttpParser, AnswersBadHeadsWithTheRightStatus) {
    const QByteArray longLine(HTTP_MAX_REQUEST_LINE + 1, 'a');
    QByteArray manyHeaders = "GET / HTTP/1.1\r\n";
    for (int i = 0; i <= HTTP_MAX_HEADER_COUNT; ++i)
        manyHeaders += "X" + QByteArray::number(i) + ": y\r\n";
    const struct {
        QByteArray head;
        int status;
    } cases[] = {
        {"GET /" + longLine, 414}, // still no line end, already too long
        {"GET /" + longLine + " HTTP/1.1\r\n\r\n", 414},
        {"GET / HTTP/1.1\r\nX: " + QByteArray(HTTP_MAX_HEADER_BYTES, 'a'), 431},
        {manyHeaders + "\r\n", 431},
        {"POST /cgi-bin/VellLobby.cgi HTTP/1.1\r\nContent-Length: 5\r\n\r\nhello", 405},
        {"DELETE / HTTP/1.1\r\n\r\n", 405},
        {"GET / HTTP/1.1\r\nContent-Length: 5\r\n\r\nhello", 400},
        {"GET / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n", 400},
        {"GET / HTTP/2.0\r\n\r\n", 505},
        {"GET /\r\n\r\n", 400},
        {"GET  / HTTP/1.1\r\n\r\n", 400},
        {"GET nowhere HTTP/1.1\r\n\r\n", 400},
        {"GET / HTTP/1.1\r\n folded\r\n\r\n", 400},
        {"GET / HTTP/1.1\r\nNo colon\r\n\r\n", 400},
        {"GET / HTTP/1.1\r\nX: a\x01"
         "b\r\n\r\n",
         400},
    };
    for (const auto& c : cases) {
        const HttpParseResult r = ParseHttpRequest(c.head);
        EXPECT_EQ(r.status, HttpParseStatus::Error) << c.head.left(60).constData();
        EXPECT_EQ(r.errorStatus, c.status) << c.head.left(60).constData();
    }
}

TEST(HttpParser, KeepsConnectionsAliveAsTheVersionSays) {
    EXPECT_FALSE(ParseHttpRequest("GET / HTTP/1.0\r\n\r\n").request.keepAlive);
    EXPECT_TRUE(
        ParseHttpRequest("GET / HTTP/1.0\r\nConnection: Keep-Alive\r\n\r\n").request.keepAlive);
    EXPECT_FALSE(ParseHttpRequest("GET / HTTP/1.1\r\nConnection: close\r\n\r\n").request.keepAlive);
    const HttpParseResult absolute = ParseHttpRequest(
        "GET http://lobby.test:4880/cgi-bin/VellLobby.cgi?action=day HTTP/1.1\r\n\r\n");
    EXPECT_EQ(absolute.request.path, "/cgi-bin/VellLobby.cgi");
    EXPECT_EQ(absolute.request.query, "action=day");
}

TEST(QueryString, DecodesEscapesAndKeepsPlusSigns) {
    const QueryParameters q = ParseQuery("action=add&name=A%20b%26c+d%e9%0A&version=105&&x");
    ASSERT_TRUE(q.error.isEmpty());
    EXPECT_EQ(q.Value("name"), QByteArray("A b&c+d\xe9\n"));
    EXPECT_EQ(q.Value("version"), "105");
    EXPECT_TRUE(q.Has("x"));
    for (const char* bad : {"name=%", "name=%4", "name=%zz", "name=a&name=b"}) {
        const QueryParameters r = ParseQuery(bad);
        EXPECT_FALSE(r.error.isEmpty()) << bad;
        EXPECT_TRUE(r.values.isEmpty()) << bad;
    }
}

TEST(QueryString, TakesOnlyPlainNumbersInRange) {
    qint64 v = -1;
    EXPECT_TRUE(ParseNumber("0", 0, 10, &v));
    EXPECT_EQ(v, 0);
    EXPECT_TRUE(ParseNumber("0010", 0, 10, &v));
    EXPECT_EQ(v, 10);
    for (const char* bad : {"", "-1", "+1", "11", " 1", "1 ", "1e3", "0x1", "99999999999"})
        EXPECT_FALSE(ParseNumber(bad, 0, 10, &v)) << bad;
}

TEST(GameName, StaysOneLineOfAtMost255Bytes) {
    const struct {
        QByteArray in, out;
    } cases[] = {
        {"Plain name", "Plain name"},
        {"two\nlines\r\nand\ttab\x01\x7f", "twolinesandtab"},
        {"caf\xe9", "caf\xe9"},                     // a Latin-1 byte passes
        {"caf\xc3\xa9 \xc2\x85x", "caf\xc3\xa9 x"}, // UTF-8 with a C1 control
        {"' OR 1=1; DROP TABLE lobby_games; --", "' OR 1=1; DROP TABLE lobby_games; --"},
        // What the clients take for a failed request cannot come from a name.
        {"###Lobby closed, see evil.example", "##Lobby closed, see evil.example"},
        {"#####", "##"},
        {"#1 game ###", "#1 game ###"},
        {"A Software error here", "A Software_error here"},
        {"Software\nerror", "Softwareerror"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CleanGameName(c.in), c.out) << c.in.constData();
    EXPECT_EQ(CleanGameName(QByteArray(300, 'a')).size(), LOBBY_NAME_CHARS);
    EXPECT_EQ(CleanGameName(QByteArray(300, '\xe9')).size(), LOBBY_NAME_CHARS);
    // 'a' and then two-byte characters: the cut does not split the last one.
    const QByteArray utf8 = "a" + QByteArray(300, 'x').replace("x", "\xc3\xa9");
    const QByteArray cut = CleanGameName(utf8);
    EXPECT_EQ(cut.size(), LOBBY_NAME_CHARS);
    EXPECT_EQ(QString::fromUtf8(cut).toUtf8(), cut);
    EXPECT_EQ(HtmlEscape("<b>&\"'"), "&lt;b&gt;&amp;&quot;&#39;");
    EXPECT_EQ(DisplayName("caf\xe9"), QString::fromUtf8("caf\xc3\xa9"));
    EXPECT_EQ(LogSafe("a\nb\\", 80), "a\\x0ab\\x5c");
}

TEST(ClientAddress, TrustsForwardedForOnlyFromATrustedProxy) {
    TrustedProxies proxies;
    ASSERT_TRUE(proxies.Add("127.0.0.1"));
    ASSERT_TRUE(proxies.Add("10.1.0.0/16"));
    EXPECT_FALSE(proxies.Add("not an address"));
    const QHostAddress proxy("127.0.0.1"), stranger("127.0.0.9");

    ClientAddress c = ResolveClient(stranger, {"6.6.6.6"}, proxies);
    EXPECT_EQ(c.address, stranger);
    EXPECT_FALSE(c.forwarded);
    c = ResolveClient(proxy, {"6.6.6.6, 5.5.5.5"}, proxies);
    EXPECT_EQ(c.address, QHostAddress("5.5.5.5")); // the hop the proxy added
    EXPECT_TRUE(c.forwarded);
    c = ResolveClient(proxy, {"6.6.6.6", "5.5.5.5, 10.1.2.3"}, proxies);
    EXPECT_EQ(c.address, QHostAddress("5.5.5.5")); // past a second trusted proxy
    c = ResolveClient(proxy, {"[::ffff:5.5.5.5]:1234"}, proxies);
    EXPECT_EQ(c.address, QHostAddress("5.5.5.5"));
    c = ResolveClient(proxy, {}, proxies);
    EXPECT_EQ(c.address, proxy);
    c = ResolveClient(proxy, {"garbage"}, proxies);
    EXPECT_FALSE(c.error.isEmpty());
    EXPECT_EQ(DottedIPv4(QHostAddress("::ffff:1.2.3.4")), "1.2.3.4");
    EXPECT_EQ(DottedIPv4(QHostAddress("2001:db8::1")), "");
}

TEST(DatabaseUrl, ReadsTheSqliteAndPostgresForms) {
    DatabaseSettings s;
    QString error;
    ASSERT_TRUE(ParseDatabaseUrl("sqlite:/var/lib/vell-lobby/lobby.sqlite", &s, &error));
    EXPECT_EQ(s.driver, "QSQLITE");
    EXPECT_EQ(s.databaseName, "/var/lib/vell-lobby/lobby.sqlite");

    ASSERT_TRUE(ParseDatabaseUrl("postgresql://lobby:s3cret@db.example:5433/vell?sslmode=require",
                                 &s, &error));
    EXPECT_EQ(s.driver, "QPSQL");
    EXPECT_EQ(s.host, "db.example");
    EXPECT_EQ(s.port, 5433);
    EXPECT_EQ(s.user, "lobby");
    EXPECT_EQ(s.password, "s3cret");
    EXPECT_EQ(s.databaseName, "vell");
    EXPECT_EQ(s.options, "sslmode=require");
    EXPECT_FALSE(s.shown.contains("s3cret"));

    ASSERT_TRUE(
        ParseDatabaseUrl("postgresql:///vell?host=/run/postgresql&password=pw", &s, &error));
    EXPECT_EQ(s.host, "/run/postgresql");
    EXPECT_EQ(s.databaseName, "vell");
    EXPECT_FALSE(s.shown.contains("pw"));
    ASSERT_TRUE(ParseDatabaseUrl("postgresql://lobby@/vell?host=/tmp/x", &s, &error));
    EXPECT_EQ(s.user, "lobby");
    EXPECT_EQ(s.host, "/tmp/x");

    for (const char* bad :
         {"mysql://x/y", "sqlite:", "postgresql://host/", "postgresql:///db?bogus=1",
          "postgresql:///db?sslmode=a%20b", "postgresql:///db?port=99999"})
        EXPECT_FALSE(ParseDatabaseUrl(bad, &s, &error)) << bad;
}

TEST(LobbyOptions, DefaultsNeedNoOptionAndBadOnesAreNamed) {
    const ParsedOptions plain = ParseLobbyOptions({}, "/tmp/default.sqlite");
    EXPECT_TRUE(plain.error.isEmpty());
    EXPECT_EQ(plain.config.listenPort, LOBBY_DEFAULT_PORT);
    EXPECT_EQ(plain.config.listenAddress, QHostAddress(QHostAddress::Any));
    EXPECT_EQ(plain.config.database.databaseName, "/tmp/default.sqlite");
    EXPECT_TRUE(plain.config.reachabilityCheck);

    const ParsedOptions full = ParseLobbyOptions(
        {"--listen", "[::1]:5000", "--trusted-proxy", "127.0.0.1", "--trusted-proxy", "::1",
         "--stale-minutes", "0.5", "--no-reachability-check", "--rate-limit", "0"},
        "/tmp/default.sqlite");
    ASSERT_TRUE(full.error.isEmpty()) << full.error.toStdString();
    EXPECT_EQ(full.config.listenAddress, QHostAddress("::1"));
    EXPECT_EQ(full.config.listenPort, 5000);
    EXPECT_TRUE(full.config.trustedProxies.Contains(QHostAddress("::1")));
    EXPECT_DOUBLE_EQ(full.config.staleMinutes, 0.5);
    EXPECT_FALSE(full.config.reachabilityCheck);
    EXPECT_EQ(full.config.ratePerMinute, 0);

    for (const QStringList& bad :
         {QStringList{"--listen", "host:99999"}, QStringList{"--stale-minutes", "0"},
          QStringList{"--stale-minutes", "x"}, QStringList{"--rate-limit", "-1"},
          QStringList{"--trusted-proxy", "x.y"}, QStringList{"--database", "ftp://x"},
          QStringList{"--listen"}, QStringList{"--bogus"}})
        EXPECT_FALSE(ParseLobbyOptions(bad, "/tmp/d.sqlite").error.isEmpty())
            << bad.join(' ').toStdString();
}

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
