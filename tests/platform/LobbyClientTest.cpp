// The lobby client over real HTTP on loopback against the scripted lobby:
// the queries on the wire, the replies it reads, the one report in flight,
// an unreachable or silent lobby, the event loop kept running during a
// synchronous request, and the lobby address setting.
#include "platform/LobbyClient.h"
#include "platform/LobbyLinkQt.h"

#include "FakeLobby.h"
#include "support/RefusingPort.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

using namespace vell;
using namespace vell::test;

namespace {

// The short timeout of these tests, for the lobby that never answers.
constexpr int TEST_TIMEOUT_MS = 1000;

struct Failure {
    LobbyFailure failure;
    std::string text;
};

class RecordingReporter : public LobbyReporter {
  public:
    void LobbyFailed(LobbyFailure failure, const std::string& text) override {
        failures.push_back({failure, text});
    }
    std::vector<Failure> failures;
};

// A list reply of `count` games; every game takes exactly `gameBytes` bytes
// when given (its name fills the rest).
std::string ListOf(int count, size_t gameBytes = 0) {
    std::string body;
    for (int i = 0; i < count; ++i) {
        const std::string rest = "\n1\n" + std::to_string(i) + "\n10.0.0.1\n0\nyes\n\n\n";
        std::string name = "game " + std::to_string(i);
        if (gameBytes > rest.size() + name.size()) name.resize(gameBytes - rest.size(), 'n');
        body += name + rest;
    }
    return body;
}

// A query as a lobby reads it: its fields split at '&' and '=', each
// percent-decoded. Qt's web addresses send the same query in its standard
// form (upper-case hex digits, '_' and '~' plain), which reads the same.
std::vector<std::pair<std::string, std::string>> Fields(const std::string& query) {
    std::vector<std::pair<std::string, std::string>> fields;
    for (const QByteArray& field : QByteArray::fromStdString(query).split('&')) {
        const qsizetype eq = field.indexOf('=');
        fields.emplace_back(QByteArray::fromPercentEncoding(field.left(eq)).toStdString(),
                            QByteArray::fromPercentEncoding(field.mid(eq + 1)).toStdString());
    }
    return fields;
}

class LobbyClientTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(lobby.Listening());
        ASSERT_TRUE(client.SetLobbyAddress(lobby.Address()));
        client.SetReporter(&reporter);
        client.SetTimeoutMs(TEST_TIMEOUT_MS);
    }

    // Waits until the report in flight is over.
    bool WaitForReport() {
        QElapsedTimer t;
        t.start();
        while (client.InFlight() && t.elapsed() < FAKE_LOBBY_WAIT_MS)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return !client.InFlight();
    }

    FakeLobby lobby;
    LobbyClient client;
    RecordingReporter reporter;
};

} // namespace

TEST_F(LobbyClientTest, EveryRequestSendsItsExactQuery) {
    const std::string name = std::string("Anna & Bo Ren\xe9", 14);
    EXPECT_EQ(client.LobbyAdd(name, LOBBY_VERSION, false), 1);
    EXPECT_EQ(client.LobbyAdd(LOBBY_PERMANENT_NAME, LOBBY_VERSION, true), 1);
    EXPECT_EQ(client.LobbyAdd("a_b~c", LOBBY_VERSION, false, 4900), 1);
    EXPECT_EQ(client.LobbyRemove(), 1);
    EXPECT_EQ(client.LobbyList(true), 0);
    client.LobbyPlayers("Anna, Bo", 2, 0);
    ASSERT_TRUE(WaitForReport());
    client.LobbyDay(7);
    ASSERT_TRUE(WaitForReport());
    ASSERT_TRUE(lobby.WaitForRequests(7));

    const char* expected[] = {
        "action=add&name=Anna%20%26%20Bo%20Ren%e9&version=105&permanent=no",
        "action=add&name=Permanent%20server&version=105&permanent=yes",
        "action=add&name=a%5fb%7ec&version=105&permanent=no&port=4900",
        "action=remove",
        "action=list",
        "action=players&name=Anna%2c%20Bo&players=2&day=0",
        "action=day&day=7",
    };
    ASSERT_EQ(lobby.Requests().size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        const SeenRequest& r = lobby.Requests()[i];
        ASSERT_EQ(r.target.rfind("/cgi-bin/VellLobby.cgi?", 0), 0u) << r.target;
        EXPECT_EQ(Fields(r.Query()), Fields(expected[i])) << r.target;
        EXPECT_EQ(r.head.rfind("GET ", 0), 0u) << r.head;
        EXPECT_EQ(r.Header("User-Agent"), LOBBY_USER_AGENT);
        EXPECT_EQ(r.Header("Cache-Control"), "no-cache");
    }
    EXPECT_TRUE(reporter.failures.empty());
}

TEST_F(LobbyClientTest, ListReplies) {
    // 17 lines hold two games; the 17th line is ignored.
    lobby.Then(ListOf(2) + "stray line\n");
    ASSERT_EQ(client.LobbyList(true), 2);
    EXPECT_EQ(client.PublicGames()[1].name, "game 1");
    EXPECT_EQ(client.PublicGames()[1].day, 1);
    EXPECT_EQ(client.PublicGames()[1].address, "10.0.0.1");

    // 70 games show the first 64.
    lobby.Then(ListOf(70));
    ASSERT_EQ(client.LobbyList(true), LOBBY_GAMES_MAX);
    EXPECT_EQ(client.PublicGames().back().name, "game 63");

    // A port on the seventh line is where the game is joined.
    lobby.Then("Far away\n0\n2\n192.0.2.9\n1\nno\n4900\n\n");
    ASSERT_EQ(client.LobbyList(true), 1);
    EXPECT_EQ(client.PublicGames()[0], (LobbyGame{"Far away", 0, "192.0.2.9", 2, 1, 0, 4900}));

    // An empty reply holds no games and is no failure.
    lobby.Then("");
    EXPECT_EQ(client.LobbyList(true), 0);
    EXPECT_TRUE(client.PublicGames().empty());
    EXPECT_TRUE(reporter.failures.empty());
}

TEST_F(LobbyClientTest, LongReplyIsCutAtTheBuffer) {
    // 70 games of 256 bytes: the kept 16191 bytes hold 63 whole games and
    // the start of the 64th, whose single line does not count.
    const std::string body = ListOf(70, 256);
    ASSERT_EQ(body.size(), 70u * 256u);
    lobby.Then(body);
    EXPECT_EQ(client.LobbyList(true), 63);
    EXPECT_EQ(client.Reply(), body.substr(0, LOBBY_REPLY_BODY_MAX));
    EXPECT_TRUE(reporter.failures.empty());
}

TEST_F(LobbyClientTest, ErrorRepliesFailAndAreReported) {
    // A message for the player fails the request and carries the rest of the body.
    lobby.Then("###Your port 4873 cannot be reached: open or forward it.");
    EXPECT_EQ(client.LobbyAdd("Anna", LOBBY_VERSION, false), 0);
    // The lobby's own failure, wherever it stands in the reply.
    lobby.Then(ListOf(3) + "<h1>Software error:</h1>\n");
    EXPECT_EQ(client.LobbyList(true), 0);
    EXPECT_TRUE(client.Reply().empty());
    EXPECT_TRUE(client.PublicGames().empty());
    // A message on a list gives no games, even one of eight lines.
    lobby.Then("###" + ListOf(1));
    EXPECT_EQ(client.LobbyList(true), 0);
    // An error page is no list: the lobby counts as unreachable.
    lobby.Then(CannedAnswer{ListOf(2), 404});
    EXPECT_EQ(client.LobbyList(true), 0);
    EXPECT_TRUE(client.PublicGames().empty());
    // A message sent with an error status is still shown.
    lobby.Then(CannedAnswer{"###Too many requests; wait a minute.", 429});
    EXPECT_EQ(client.LobbyRemove(), 0);

    ASSERT_EQ(reporter.failures.size(), 5u);
    EXPECT_EQ(reporter.failures[0].failure, LobbyFailure::Message);
    EXPECT_EQ(reporter.failures[0].text, "Your port 4873 cannot be reached: open or forward it.");
    EXPECT_EQ(reporter.failures[1].failure, LobbyFailure::SoftwareError);
    EXPECT_EQ(reporter.failures[1].text, LOBBY_SOFTWARE_ERROR_TEXT);
    EXPECT_EQ(reporter.failures[2].failure, LobbyFailure::Message);
    EXPECT_EQ(reporter.failures[3].failure, LobbyFailure::Unreachable);
    EXPECT_NE(reporter.failures[3].text.find("404"), std::string::npos);
    EXPECT_EQ(reporter.failures[4].failure, LobbyFailure::Message);
    EXPECT_EQ(reporter.failures[4].text, "Too many requests; wait a minute.");

    // A list whose errors are not shown fails just as silently.
    lobby.Then("###hidden");
    lobby.Then("Software error");
    EXPECT_EQ(client.LobbyList(false), 0);
    EXPECT_EQ(client.LobbyList(false), 0);
    EXPECT_EQ(reporter.failures.size(), 5u);
}

TEST_F(LobbyClientTest, SecondReportInFlightIsDropped) {
    int finished = 0;
    QObject::connect(&client, &LobbyClient::reportFinished, [&] { ++finished; });
    lobby.Then(CannedAnswer{"", 200, 0, true});
    client.LobbyDay(1);
    ASSERT_TRUE(lobby.WaitForRequests(1));
    EXPECT_TRUE(client.InFlight());
    client.LobbyDay(2);                // dropped
    client.LobbyPlayers("Anna", 1, 2); // dropped too
    // Synchronous requests are not held up by the report in flight.
    EXPECT_EQ(client.LobbyList(true), 0);
    lobby.Release();
    ASSERT_TRUE(WaitForReport());
    EXPECT_EQ(finished, 1);
    client.LobbyDay(3);
    ASSERT_TRUE(WaitForReport());

    ASSERT_EQ(lobby.Requests().size(), 3u);
    EXPECT_EQ(lobby.Requests()[0].Query(), "action=day&day=1");
    EXPECT_EQ(lobby.Requests()[1].Query(), "action=list");
    EXPECT_EQ(lobby.Requests()[2].Query(), "action=day&day=3");
    EXPECT_TRUE(reporter.failures.empty());
}

TEST_F(LobbyClientTest, UnreachableLobby) {
    // A port that refuses: the failure is the refusal, not the timeout.
    const test::RefusingPort refusing;
    ASSERT_NE(refusing.Port(), 0);
    const std::string dead =
        "http://127.0.0.1:" + std::to_string(refusing.Port()) + "/cgi-bin/VellLobby.cgi";
    ASSERT_TRUE(client.SetLobbyAddress(dead));
    client.SetTimeoutMs(LOBBY_TIMEOUT_MS);
    EXPECT_EQ(client.LobbyAdd("Anna", LOBBY_VERSION, false), 0);
    EXPECT_EQ(client.LobbyList(false), 0); // not shown
    ASSERT_EQ(reporter.failures.size(), 1u);
    EXPECT_EQ(reporter.failures[0].failure, LobbyFailure::Unreachable);
    EXPECT_NE(reporter.failures[0].text.find("refused"), std::string::npos)
        << reporter.failures[0].text;
    // Reports to it fail silently and free the way for the next.
    client.LobbyDay(1);
    ASSERT_TRUE(WaitForReport());
    EXPECT_EQ(reporter.failures.size(), 1u);
}

TEST_F(LobbyClientTest, SilentLobbyTimesOut) {
    // A lobby that takes the connection and never answers: unreachable
    // after the timeout (shortened here; the product waits LOBBY_TIMEOUT_MS).
    lobby.Then(CannedAnswer{"", 200, 0, true});
    QElapsedTimer t;
    t.start();
    EXPECT_EQ(client.LobbyRemove(), 0);
    const qint64 waited = t.elapsed();
    EXPECT_GE(waited, TEST_TIMEOUT_MS * 9 / 10); // a coarse timer may be 5% early
    EXPECT_LT(waited, LOBBY_TIMEOUT_MS);
    ASSERT_EQ(reporter.failures.size(), 1u);
    EXPECT_EQ(reporter.failures[0].failure, LobbyFailure::Unreachable);

    // A report the lobby never answers is given up, so the next one goes out.
    lobby.Then(CannedAnswer{"", 200, 0, true});
    client.LobbyDay(1);
    ASSERT_TRUE(lobby.WaitForRequests(2));
    ASSERT_TRUE(WaitForReport());
    client.LobbyDay(2);
    ASSERT_TRUE(lobby.WaitForRequests(3));
    EXPECT_EQ(lobby.Requests()[2].Query(), "action=day&day=2");
    EXPECT_EQ(reporter.failures.size(), 1u);
}

TEST_F(LobbyClientTest, EventLoopRunsDuringSynchronousRequest) {
    constexpr int ANSWER_DELAY_MS = 300;
    constexpr int TICK_MS = 20;
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(TICK_MS);
    lobby.Then(CannedAnswer{ListOf(1), 200, ANSWER_DELAY_MS});
    EXPECT_EQ(client.LobbyList(true), 1);
    // The timer kept firing while the client waited for the answer.
    EXPECT_GE(ticks, 3);
}

TEST_F(LobbyClientTest, RequestsDuringTheWait) {
    // The list timer of a dialog fires while the host's add waits: the
    // list is fetched and both requests get their own answers.
    lobby.Then(CannedAnswer{"", 200, 200});
    lobby.Then(ListOf(2));
    int listed = -1;
    QTimer::singleShot(20, [&] { listed = client.LobbyList(true); });
    EXPECT_EQ(client.LobbyAdd("Anna", LOBBY_VERSION, false), 1);
    EXPECT_EQ(listed, 2);
    EXPECT_EQ(client.PublicGames().size(), 2u);

    // Whatever runs during the wait may end the client; the request then
    // simply fails.
    auto* doomed = new LobbyClient;
    ASSERT_TRUE(doomed->SetLobbyAddress(lobby.Address()));
    doomed->SetReporter(&reporter);
    doomed->LobbyDay(1);
    lobby.Then(CannedAnswer{"", 200, 0, true});
    lobby.Then(CannedAnswer{ListOf(1), 200, 300});
    QTimer::singleShot(50, [&] { delete doomed; });
    EXPECT_EQ(doomed->LobbyList(true), 0);
    EXPECT_TRUE(reporter.failures.empty());
}

TEST_F(LobbyClientTest, SessionLobbyLink) {
    LobbyLinkQt link(client, 4900);
    lobby.Then("###Open or forward port 4900.");
    EXPECT_FALSE(link.Add("Anna", LOBBY_VERSION, false));
    EXPECT_TRUE(link.Add("Anna", LOBBY_VERSION, false));
    link.SetGamePort(LOBBY_DEFAULT_GAME_PORT);
    EXPECT_TRUE(link.Add(LOBBY_PERMANENT_NAME, LOBBY_VERSION, true));
    link.Players("Anna, Bo", 2, 3);
    ASSERT_TRUE(WaitForReport());
    link.Day(4);
    ASSERT_TRUE(WaitForReport());
    link.Remove();
    ASSERT_TRUE(lobby.WaitForRequests(6));
    const char* expected[] = {
        "action=add&name=Anna&version=105&permanent=no&port=4900",
        "action=add&name=Anna&version=105&permanent=no&port=4900",
        "action=add&name=Permanent%20server&version=105&permanent=yes",
        "action=players&name=Anna%2c%20Bo&players=2&day=3",
        "action=day&day=4",
        "action=remove",
    };
    ASSERT_EQ(lobby.Requests().size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i)
        EXPECT_EQ(Fields(lobby.Requests()[i].Query()), Fields(expected[i]));
    ASSERT_EQ(reporter.failures.size(), 1u);
    EXPECT_EQ(reporter.failures[0].text, "Open or forward port 4900.");
}

TEST_F(LobbyClientTest, SessionLobbyLinkSendsWhatWaitedForTheReportInFlight) {
    // The client drops a report made while another is in flight; the
    // session's link keeps the newest players and the newest day report
    // and sends them (players first) once the one in flight is answered.
    // A players report carries the day, so it replaces a waiting day; a
    // remove forgets what waits.
    LobbyLinkQt link(client);
    const struct {
        const char* what;
        std::function<void()> whileInFlight;
        std::vector<std::string> after; // the queries after the day=1 in flight
    } cases[] = {
        {"players",
         [&] { link.Players("Anna", 2, 1); },
         {"action=players&name=Anna&players=2&day=1"}},
        {"the newest players",
         [&] {
             link.Players("Anna", 2, 1);
             link.Players("Anna, Bo", 3, 1);
         },
         {"action=players&name=Anna%2c%20Bo&players=3&day=1"}},
        {"the newest day",
         [&] {
             link.Day(2);
             link.Day(3);
         },
         {"action=day&day=3"}},
        {"players, then a later day",
         [&] {
             link.Players("Anna", 2, 1);
             link.Day(2);
         },
         {"action=players&name=Anna&players=2&day=1", "action=day&day=2"}},
        {"a day replaced by players",
         [&] {
             link.Day(2);
             link.Players("Anna", 2, 3);
         },
         {"action=players&name=Anna&players=2&day=3"}},
        {"a remove",
         [&] {
             link.Players("Anna", 2, 1);
             link.Remove();
         },
         {"action=remove"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const size_t before = lobby.Requests().size();
        lobby.Then(CannedAnswer{"", 200, 0, true});
        link.Day(1);
        ASSERT_TRUE(lobby.WaitForRequests(before + 1));
        ASSERT_TRUE(client.InFlight());
        c.whileInFlight();
        lobby.Release();
        QElapsedTimer t;
        t.start();
        while ((client.InFlight() || link.Waiting()) && t.elapsed() < FAKE_LOBBY_WAIT_MS)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // Every request made has been answered, so the lobby has seen them all.
        ASSERT_FALSE(client.InFlight() || link.Waiting());
        EXPECT_EQ(lobby.Requests()[before].Query(), "action=day&day=1");
        ASSERT_EQ(lobby.Requests().size(), before + 1 + c.after.size());
        for (size_t i = 0; i < c.after.size(); ++i)
            EXPECT_EQ(Fields(lobby.Requests()[before + 1 + i].Query()), Fields(c.after[i]));
    }
    EXPECT_TRUE(reporter.failures.empty());
}

TEST_F(LobbyClientTest, LocalLobbyBypassesTheSystemProxy) {
    // A proxy setting (pointing nowhere) does not stand between this
    // computer and a lobby on it.
    const QByteArray before = qgetenv("http_proxy");
    const test::RefusingPort refusing;
    const std::string proxy = "http://127.0.0.1:" + std::to_string(refusing.Port());
    qputenv("http_proxy", QByteArray::fromStdString(proxy));
    lobby.Then(ListOf(1));
    EXPECT_EQ(client.LobbyList(true), 1);
    if (before.isEmpty())
        qunsetenv("http_proxy");
    else
        qputenv("http_proxy", before);
    EXPECT_TRUE(reporter.failures.empty());
}

TEST(LobbyAddress, Validation) {
    struct Case {
        const char* address;
        bool valid;
    };
    const Case cases[] = {
        {LOBBY_DEFAULT_ADDRESS, true},
        {"https://lobby.example.net/cgi-bin/VellLobby.cgi", true},
        {"http://[::1]:4880/cgi-bin/VellLobby.cgi", true},
        {"ftp://lobby.example.net/cgi-bin/VellLobby.cgi", false},
        {"lobby.example.net/cgi-bin/VellLobby.cgi", false},
        {"http:///cgi-bin/VellLobby.cgi", false},
        {"http://lobby.example.net/cgi-bin/VellLobby.cgi?x=1", false},
        {"http://lobby.example.net/cgi-bin/VellLobby.cgi#top", false},
        {"http://lobby example.net/", false},
        {"http://lobby.example.net/\n", false},
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsLobbyAddress(c.address), c.valid) << c.address;
    EXPECT_FALSE(
        IsLobbyAddress("http://lobby.example.net/" + std::string(LOBBY_ADDRESS_MAX_CHARS, 'a')));

    LobbyClient client;
    EXPECT_EQ(client.LobbyAddress(), LOBBY_DEFAULT_ADDRESS);
    EXPECT_FALSE(client.SetLobbyAddress("ftp://x/"));
    EXPECT_EQ(client.LobbyAddress(), LOBBY_DEFAULT_ADDRESS);
    EXPECT_TRUE(client.SetLobbyAddress("https://lobby.example.net/cgi-bin/VellLobby.cgi"));
    EXPECT_EQ(client.LobbyAddress(), "https://lobby.example.net/cgi-bin/VellLobby.cgi");
}

TEST(LobbyAddress, SettingFile) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string folder = dir.path().toStdString() + "/";
    std::string problem;
    // No file: the default, and nothing wrong.
    EXPECT_EQ(LobbyAddressSetting(folder, &problem), LOBBY_DEFAULT_ADDRESS);
    EXPECT_TRUE(problem.empty());

    struct Case {
        const char* content;
        const char* address; // nullptr: the default
    };
    const Case cases[] = {
        {"https://lobby.example.net/cgi-bin/VellLobby.cgi\n",
         "https://lobby.example.net/cgi-bin/VellLobby.cgi"},
        {"  http://192.0.2.1:8080/cgi-bin/VellLobby.cgi \r\nsecond line\n",
         "http://192.0.2.1:8080/cgi-bin/VellLobby.cgi"},
        {"lobby.example.net\n", nullptr},
        {"", nullptr},
        {"\xff\xfe\x00garbage", nullptr},
    };
    for (const Case& c : cases) {
        QFile file(dir.filePath(LOBBY_SETTING_FILE));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.content);
        file.close();
        problem.clear();
        const std::string got = LobbyAddressSetting(folder, &problem);
        EXPECT_EQ(got, c.address ? c.address : LOBBY_DEFAULT_ADDRESS) << c.content;
        EXPECT_EQ(problem.empty(), c.address != nullptr) << c.content;
    }
}
