// The lobby client against the real lobby service: vell-lobby started on a
// loopback port with a scratch SQLite file (no reachability check, so the
// announced game needs no listening host), then a host's whole life on the
// list: announced, its players and days reported, withdrawn. Skipped when
// the build has no vell-lobby.
#include "platform/LobbyClient.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace vell;

#ifdef VELL_LOBBY_PROGRAM

namespace {

// How long the service may take to start listening, and to stop.
constexpr int SERVICE_START_MS = 10000;
constexpr int SERVICE_STOP_MS = 5000;
// One wait for the service's output while it starts.
constexpr int OUTPUT_WAIT_MS = 200;
// The port a host of this test announces (the service does not check it).
constexpr int HOST_PORT = 4900;

// Serves the event loop until the report in flight is over.
bool WaitForReport(const LobbyClient& client) {
    QElapsedTimer t;
    t.start();
    while (client.InFlight() && t.elapsed() < SERVICE_START_MS)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return !client.InFlight();
}

class LobbyServiceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // On a port the system chooses; the service names it in its log.
        service.setProcessChannelMode(QProcess::SeparateChannels);
        service.start(QString::fromUtf8(VELL_LOBBY_PROGRAM),
                      {"--listen", "127.0.0.1:0", "--database",
                       "sqlite:" + dir.filePath("lobby.sqlite"), "--no-reachability-check"});
        ASSERT_TRUE(service.waitForStarted(SERVICE_START_MS));
        QElapsedTimer t;
        t.start();
        QByteArray log;
        const QByteArray listening = "listening on 127.0.0.1:";
        while (port == 0 && t.elapsed() < SERVICE_START_MS &&
               service.state() == QProcess::Running) {
            service.waitForReadyRead(OUTPUT_WAIT_MS);
            log += service.readAllStandardError();
            const qsizetype at = log.indexOf(listening);
            const qsizetype end = at < 0 ? -1 : log.indexOf('\n', at);
            if (end > at)
                port = log.mid(at + listening.size(), end - at - listening.size()).toUShort();
        }
        ASSERT_NE(port, 0) << "vell-lobby did not say where it listens:\n" << log.toStdString();
        ASSERT_TRUE(client.SetLobbyAddress("http://127.0.0.1:" + std::to_string(port) +
                                           "/cgi-bin/VellLobby.cgi"));
    }
    void TearDown() override {
        if (service.state() == QProcess::NotRunning) return;
        service.terminate();
        if (!service.waitForFinished(SERVICE_STOP_MS)) service.kill();
        service.waitForFinished(SERVICE_STOP_MS);
    }

    QTemporaryDir dir;
    QProcess service;
    quint16 port = 0;
    LobbyClient client;
};

class Failures : public LobbyReporter {
  public:
    void LobbyFailed(LobbyFailure, const std::string& text) override { texts.push_back(text); }
    std::vector<std::string> texts;
};

} // namespace

TEST_F(LobbyServiceTest, HostLifeOnTheList) {
    Failures failures;
    client.SetReporter(&failures);
    EXPECT_EQ(client.LobbyList(true), 0);

    // A name with spaces, '&', a '+' and a Latin-1 byte comes back as sent.
    const std::string name("Anna & Bo+Ren\xe9", 14);
    ASSERT_EQ(client.LobbyAdd(name, LOBBY_VERSION, false, HOST_PORT), 1);
    ASSERT_EQ(client.LobbyList(true), 1);
    LobbyGame game = client.PublicGames()[0];
    EXPECT_EQ(game.name, name);
    EXPECT_EQ(game.address, "127.0.0.1");
    EXPECT_EQ(game.day, 0);
    EXPECT_EQ(game.permanent, 0);
    EXPECT_EQ(game.port, HOST_PORT);

    client.LobbyPlayers("Anna, Bo", 2, 3);
    ASSERT_TRUE(WaitForReport(client));
    ASSERT_EQ(client.LobbyList(true), 1);
    EXPECT_EQ(client.PublicGames()[0].name, "Anna, Bo");
    EXPECT_EQ(client.PublicGames()[0].day, 3);

    client.LobbyDay(4);
    ASSERT_TRUE(WaitForReport(client));
    ASSERT_EQ(client.LobbyList(true), 1);
    EXPECT_EQ(client.PublicGames()[0].day, 4);

    // Adding again replaces this computer's game: a permanent server on
    // the default port.
    ASSERT_EQ(client.LobbyAdd(LOBBY_PERMANENT_NAME, LOBBY_VERSION, true), 1);
    ASSERT_EQ(client.LobbyList(true), 1);
    game = client.PublicGames()[0];
    EXPECT_EQ(game.name, LOBBY_PERMANENT_NAME);
    EXPECT_EQ(game.permanent, 1);
    EXPECT_EQ(game.port, LOBBY_DEFAULT_GAME_PORT);

    EXPECT_EQ(client.LobbyRemove(), 1);
    EXPECT_EQ(client.LobbyList(true), 0);
    EXPECT_TRUE(failures.texts.empty()) << failures.texts.front();
}

TEST_F(LobbyServiceTest, StoppedServiceIsUnreachable) {
    Failures failures;
    client.SetReporter(&failures);
    service.terminate();
    ASSERT_TRUE(service.waitForFinished(SERVICE_STOP_MS));
    EXPECT_EQ(client.LobbyAdd("Anna", LOBBY_VERSION, false), 0);
    ASSERT_EQ(failures.texts.size(), 1u);
}

#else

TEST(LobbyServiceTest, NeedsVellLobby) {
    GTEST_SKIP() << "vell-lobby is not part of this build";
}

#endif
