// The desktop program as a permanent server, over TCP on the loopback
// address: Enter in its waiting dialog is the hidden Begin, not Cancel, and
// its games start by the start policy it shares with vell-server.
#include "net/NetSession.h"
#include "ui/network/WaitingDialogs.h"

#include "NetworkFixture.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QTemporaryDir>

namespace vell {
namespace {

using test::NetProgram;
using test::WaitFor;

class DesktopPermanentServer : public ::testing::Test {
  protected:
    DesktopPermanentServer() : server(dir.path().toStdString() + "/server/") {
        server.play->SetLobby(&lobby);
    }
    HostWaitingDialog* Dialog() {
        return qobject_cast<HostWaitingDialog*>(server.play->WaitingDialog());
    }
    NetProgram& Join(const std::string& name) {
        joiners.push_back(
            std::make_unique<NetProgram>(dir.path().toStdString() + "/" + name + "/"));
        NetProgram& j = *joiners.back();
        EXPECT_TRUE(
            j.play->Join("127.0.0.1:" + std::to_string(server.play->ListeningPort()), name));
        EXPECT_TRUE(WaitFor([&] { return !j.play->Joining(); }));
        return j;
    }

    QTemporaryDir dir;
    test::ListedLobby lobby;
    NetProgram server;
    std::vector<std::unique_ptr<NetProgram>> joiners;
};

TEST_F(DesktopPermanentServer, EnterIsBeginEvenWithCancelFocused) {
    ASSERT_TRUE(server.play->BecomePermanentServer());
    ASSERT_TRUE(WaitFor([&] { return Dialog() != nullptr; }));
    HostWaitingDialog* d = Dialog();
    d->activateWindow();
    d->CancelButton()->setFocus();
    bool cancelled = false;
    QObject::connect(d->CancelButton(), &QPushButton::clicked, [&] { cancelled = true; });
    for (const int key : {Qt::Key_Return, Qt::Key_Enter}) {
        server.told.clear();
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(d->CancelButton(), &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
        QApplication::sendEvent(d->CancelButton(), &release);
        // Begin with nobody joined: text 4020, and the server goes on.
        EXPECT_TRUE(server.Told(TEXT_NOBODY_JOINED)) << key;
        EXPECT_FALSE(cancelled) << key;
        EXPECT_TRUE(server.play->Running()) << key;
    }
    server.play->Stop();
}

TEST_F(DesktopPermanentServer, GamesStartByTheStartPolicy) {
    // The quiet period cut short: the first accepted player starts a game.
    server.play->SetStartQuietMs(0);
    ASSERT_TRUE(server.play->BecomePermanentServer());
    EXPECT_TRUE(server.game.InWaitingRoom());
    NetProgram& ann = Join("Ann");
    ASSERT_TRUE(WaitFor([&] { return !server.game.InWaitingRoom(); }));
    EXPECT_EQ(server.game.iNetworkStatus, NET_PERMANENT);
    EXPECT_EQ(server.play->WaitingDialog(), nullptr);
    // The joined player has a colour in the game that started, and the
    // computer plays the rest.
    ASSERT_TRUE(WaitFor([&] { return ann.play->Session()->OwnColour() >= 0; }));
    EXPECT_FALSE(ann.game.InWaitingRoom());
    EXPECT_EQ(server.game.rec.iColours, server.play->Policy().Colours());
    server.play->Stop();
}

TEST_F(DesktopPermanentServer, AnArrivalStartsTheCountdownAndTheGameFollowsIt) {
    server.play->SetStartQuietMs(2 * MS_PER_S);
    ASSERT_TRUE(server.play->BecomePermanentServer());
    Join("Ann");
    // The countdown begins with the arrival; the game follows it.
    ASSERT_TRUE(WaitFor([&] { return server.play->Policy().CountingDown(); }));
    ASSERT_TRUE(WaitFor([&] { return !server.game.InWaitingRoom(); }));
    server.play->Stop();
}

} // namespace
} // namespace vell
