// What goes wrong around hosting and joining in the desktop program, over
// TCP on the loopback address: joining something that answers but is no
// host, a port to host on that is taken, the port of a join against the
// port hosted on, and a lobby that cannot be reached while the Network
// Game dialog is open.
#include "flow/GameFlow.h"
#include "net/NetSession.h"
#include "ui/network/NetworkGameDialog.h"

#include "NetworkFixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

namespace vell {
namespace {

using test::NetProgram;
using test::WaitFor;

// What a web server says to a request it cannot read.
constexpr const char* WEB_ANSWER = "HTTP/1.1 408 Request Timeout\r\nConnection: close\r\n\r\n";
// The wait for the answer in a test of a host that never gives one.
constexpr int SHORT_ANSWER_MS = 300;

class HostAndJoinFailures : public ::testing::Test {
  protected:
    HostAndJoinFailures() : me(dir.path().toStdString() + "/") {}
    QTemporaryDir dir;
    NetProgram me;
};

TEST_F(HostAndJoinFailures, JoiningSomethingThatIsNoHostEndsCleanlyAndKeepsWhatWasTyped) {
    // It reads the connect attempt, answers with text and hangs up, as a
    // web server does; the loss is said in a message box whose event loop
    // runs while the link goes.
    QTcpServer web;
    ASSERT_TRUE(web.listen(QHostAddress::LocalHost, 0));
    QObject::connect(&web, &QTcpServer::newConnection, [&] {
        QTcpSocket* s = web.nextPendingConnection();
        QObject::connect(s, &QTcpSocket::readyRead, s, [s] {
            s->readAll();
            s->write(WEB_ANSWER);
            s->disconnectFromHost();
        });
    });
    me.front.whileAsking = [] { WaitFor([] { return false; }, 200); };
    NetworkGameDialog dialog(me.game, *me.play);
    dialog.show();
    dialog.NameEdit()->setText("Ann");
    const std::string address = "127.0.0.1:" + std::to_string(web.serverPort());
    dialog.AddressEdit()->setText(QString::fromStdString(address));
    dialog.JoinGame();
    ASSERT_TRUE(WaitFor([&] { return !dialog.Connecting(); }));
    WaitFor([] { return false; }, 300); // what was posted meanwhile runs
    EXPECT_FALSE(me.play->Running());
    EXPECT_EQ(me.game.iNetworkStatus, NET_NONE);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(dialog.JoinButton()->isEnabled());
    // The name and the address were kept, in the dialog and the options.
    EXPECT_EQ(dialog.NameEdit()->text(), "Ann");
    EXPECT_STREQ(me.game.options.playerName, "Ann");
    EXPECT_EQ(std::string(me.game.options.hostAddress), address);
    // And the program joins a real host afterwards.
    NetProgram host(dir.path().toStdString() + "/host/");
    ASSERT_TRUE(host.play->Host("Hosta", false));
    ASSERT_TRUE(me.play->Join("127.0.0.1:" + std::to_string(host.play->ListeningPort()), "Ann"));
    EXPECT_TRUE(WaitFor([&] { return !me.play->Joining(); }));
    EXPECT_TRUE(me.play->Running());
}

TEST_F(HostAndJoinFailures, SomethingThatAnswersNothingIsGivenUpWithAMessage) {
    // It takes the link and never says a word.
    QTcpServer mute;
    ASSERT_TRUE(mute.listen(QHostAddress::LocalHost, 0));
    std::vector<QTcpSocket*> held;
    QObject::connect(&mute, &QTcpServer::newConnection,
                     [&] { held.push_back(mute.nextPendingConnection()); });
    bool finished = false, ok = true;
    QObject::connect(me.play.get(), &NetworkPlay::joinFinished, [&](bool r) {
        finished = true;
        ok = r;
    });
    me.play->Program().SetJoinTimeouts(JOIN_TIMEOUT_MS, SHORT_ANSWER_MS);
    ASSERT_TRUE(me.play->Join("127.0.0.1:" + std::to_string(mute.serverPort()), "Ann"));
    ASSERT_TRUE(WaitFor([&] { return finished; }));
    EXPECT_FALSE(ok);
    ASSERT_TRUE(WaitFor([&] { return me.Told(TEXT_CANNOT_JOIN); }));
    EXPECT_NE(me.told.back().find(me.game.TextOf(TEXT_CONNECT_NO_ANSWER)), std::string::npos)
        << me.told.back();
    EXPECT_NE(me.told.back().find("127.0.0.1:" + std::to_string(mute.serverPort())),
              std::string::npos)
        << me.told.back();
    EXPECT_FALSE(me.play->Running());
}

TEST_F(HostAndJoinFailures, ATakenPortSaysWhatToDoAndTheProgramGoesOn) {
    QTcpServer taken;
    ASSERT_TRUE(taken.listen(QHostAddress::Any, 0));
    test::ListedLobby lobby;
    me.play->SetLobby(&lobby);
    // The request of another start names the port, and it is taken.
    EXPECT_FALSE(me.play->BecomePermanentServer(taken.serverPort()));
    ASSERT_EQ(me.told.size(), 1u);
    EXPECT_NE(me.told[0].find(std::string(me.game.TextOf(TEXT_PORT_TAKEN)) + " " +
                              std::to_string(taken.serverPort())),
              std::string::npos)
        << me.told[0];
    EXPECT_NE(me.told[0].find("--port"), std::string::npos) << me.told[0];
    EXPECT_FALSE(me.play->Running());
    EXPECT_EQ(me.game.iNetworkStatus, NET_NONE);
    // The next request, on a free port, serves.
    ASSERT_TRUE(me.play->BecomePermanentServer());
    EXPECT_EQ(me.game.iNetworkStatus, NET_PERMANENT);
    EXPECT_NE(me.play->ListeningPort(), taken.serverPort());
    me.play->Stop();
}

TEST_F(HostAndJoinFailures, TheHostPortIsNotThePortOfAJoin) {
    // This copy hosts on a port of its own; a join without a port goes to
    // the game's port, never to that one.
    QTcpServer ownPort;
    ASSERT_TRUE(ownPort.listen(QHostAddress::LocalHost, 0));
    int arrivals = 0;
    QObject::connect(&ownPort, &QTcpServer::newConnection, [&] {
        ++arrivals;
        ownPort.nextPendingConnection()->abort();
    });
    me.play->SetHostPort(ownPort.serverPort());
    bool finished = false;
    QObject::connect(me.play.get(), &NetworkPlay::joinFinished, [&](bool) { finished = true; });
    ASSERT_TRUE(me.play->Join("127.0.0.1", "Ann"));
    // Refused at once when nothing listens on the game's port here; if
    // something does, the join goes there and is left.
    WaitFor([&] { return finished || arrivals > 0; }, 1000);
    EXPECT_EQ(arrivals, 0);
    me.play->Stop();
    EXPECT_EQ(arrivals, 0);
}

TEST_F(HostAndJoinFailures, AnUnreachableLobbyIsToldOnceInsideTheDialog) {
    for (int opening = 0; opening < 2; ++opening) {
        NetworkGameDialog dialog(me.game, *me.play);
        dialog.show();
        ASSERT_TRUE(WaitFor([&] { return !dialog.StatusLabel()->text().isEmpty(); }));
        EXPECT_EQ(dialog.StatusLabel()->text().toStdString(),
                  me.game.TextOf(TEXT_LOBBY_UNREACHABLE));
        dialog.RefreshPublicList(false); // the 30-second refresh
        EXPECT_EQ(dialog.StatusLabel()->text().toStdString(),
                  me.game.TextOf(TEXT_LOBBY_UNREACHABLE));
    }
    // No message box, at either opening.
    EXPECT_TRUE(me.told.empty());
    EXPECT_TRUE(me.front.questions.empty());
}

} // namespace
} // namespace vell
