// The flows of network play in the desktop program, two programs of one
// process over TCP on the loopback address: hosting and joining with their
// waiting dialogs and chat windows, Begin with nobody, Cancel with
// connections, a host of another version, a cancelled New Game dialog, a
// victory that returns both to their waiting rooms, chat both ways, the
// permanent server's dialog, and the Network Game dialog keeping what was
// typed when joining or hosting fails.
#include "flow/GameFlow.h"
#include "flow/SaveAndOpen.h"
#include "net/NetSession.h"
#include "platform/LocalAddress.h"
#include "protocol/Messages.h"
#include "ui/dialogs/NewGameDialog.h"
#include "ui/network/ChatWindow.h"
#include "ui/network/NetworkGameDialog.h"
#include "ui/network/WaitingDialogs.h"

#include "NetworkFixture.h"
#include "support/RefusingPort.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <algorithm>

namespace vell {
namespace {

using test::NetProgram;
using test::WaitFor;

class NetworkFlow : public ::testing::Test {
  protected:
    NetworkFlow() : hostSide(hostDir.path().toStdString() + "/") {}

    // A second program joining the host by its loopback address.
    NetProgram& JoinHost(const std::string& name = "Bob") {
        joiners.push_back(
            std::make_unique<NetProgram>(joinDirs.emplace_back().path().toStdString() + "/"));
        NetProgram& j = *joiners.back();
        const std::string address = "127.0.0.1:" + std::to_string(hostSide.play->ListeningPort());
        EXPECT_TRUE(j.play->Join(address, name));
        EXPECT_TRUE(WaitFor([&] { return !j.play->Joining(); }));
        return j;
    }
    HostWaitingDialog* HostDialog() {
        return qobject_cast<HostWaitingDialog*>(hostSide.play->WaitingDialog());
    }
    std::vector<std::string> Names(HostWaitingDialog* d) {
        std::vector<std::string> names;
        for (int k = 0; k < WAITING_NAME_LABELS; ++k)
            if (!d->NameLabel(k)->text().isEmpty())
                names.push_back(d->NameLabel(k)->text().toStdString());
        return names;
    }
    // What Begin's New Game dialog chooses: two colours on island 3.
    GameSetup TwoColours() {
        GameSetup s;
        s.island = 2;
        s.colours = 2;
        s.difficulty = 1;
        s.timeLimit = 0;
        s.challenge = 0;
        for (int c = 0; c < MAX_COLOURS; ++c) {
            s.kinds[c] = c < 2 ? KIND_COMPUTER : KIND_NONE;
            s.levels[c] = 0;
        }
        return s;
    }

    QTemporaryDir hostDir;
    std::vector<QTemporaryDir> joinDirs;
    NetProgram hostSide;
    std::vector<std::unique_ptr<NetProgram>> joiners;
};

TEST_F(NetworkFlow, HostAndJoinShowTheirWaitingDialogsAndChat) {
    ASSERT_TRUE(hostSide.play->Host("Ann", false));
    EXPECT_EQ(hostSide.game.iNetworkStatus, NET_HOST);
    ASSERT_TRUE(WaitFor([&] { return HostDialog() != nullptr; }));
    EXPECT_EQ(Names(HostDialog()), std::vector<std::string>{"Ann"});
    // The chat window opens when hosting starts.
    ASSERT_NE(hostSide.play->Chat(), nullptr);

    NetProgram& bob = JoinHost("Bob");
    EXPECT_EQ(bob.game.iNetworkStatus, NET_JOINED);
    ASSERT_TRUE(WaitFor(
        [&] { return qobject_cast<JoinWaitingDialog*>(bob.play->WaitingDialog()) != nullptr; }));
    ASSERT_NE(bob.play->Chat(), nullptr);
    ASSERT_TRUE(WaitFor([&] { return Names(HostDialog()).size() == 2; }));
    EXPECT_EQ(Names(HostDialog()), (std::vector<std::string>{"Ann", "Bob"}));
    // Every program plays the connect sound (the front end applies the option).
    EXPECT_NE(std::find(hostSide.front.sounds.begin(), hostSide.front.sounds.end(), Sound::Connect),
              hostSide.front.sounds.end());
    // The joined side's dots step every 142 ms.
    auto* wait = qobject_cast<JoinWaitingDialog*>(bob.play->WaitingDialog());
    const int before = wait->Counter();
    ASSERT_TRUE(WaitFor([&] { return wait->Counter() != before; }, 1000));

    // Chat both ways; the notice of Bob's arrival came first.
    hostSide.play->Chat()->Field()->insertPlainText("hello Bob\n");
    ASSERT_TRUE(WaitFor([&] {
        const auto e = ChatLogEntries(bob.play->Chat()->Log());
        return !e.empty() && e.back().message == "hello Bob";
    }));
    const ChatEntry got = ChatLogEntries(bob.play->Chat()->Log()).back();
    EXPECT_EQ(got.heading, "Ann says:");
    EXPECT_FALSE(got.HasColour()); // no game has begun
    // Ann's typing showed at Bob's before her line cleared it.
    bob.play->Chat()->Field()->insertPlainText("hi\tAnn");
    ASSERT_TRUE(WaitFor([&] { return !hostSide.play->Chat()->TypingNote().isEmpty(); }));
    EXPECT_EQ(hostSide.play->Chat()->TypingNote().toStdString(), "Bob is typing...");
    bob.play->Chat()->Field()->insertPlainText("\n");
    ASSERT_TRUE(WaitFor([&] {
        const auto e = ChatLogEntries(hostSide.play->Chat()->Log());
        return !e.empty() && e.back().message == "hi Ann";
    }));
    // The line cleared the note; the emptying of Bob's field after the send
    // was a change too, and its notice puts it back for ten seconds.
    ASSERT_TRUE(WaitFor([&] { return !hostSide.play->Chat()->TypingNote().isEmpty(); }));
    // Each log holds its own lines too.
    EXPECT_EQ(ChatLogEntries(hostSide.play->Chat()->Log()).size(),
              ChatLogEntries(bob.play->Chat()->Log()).size());
}

TEST_F(NetworkFlow, KeysOfTheMainWindowGoToTheChatWindow) {
    ASSERT_TRUE(hostSide.play->Host("Ann", false));
    ASSERT_NE(hostSide.play->Chat(), nullptr);
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        QString text;
        bool passed;
    };
    const Case cases[] = {
        {Qt::Key_H, Qt::NoModifier, QStringLiteral("h"), true},
        {Qt::Key_I, Qt::ShiftModifier, QStringLiteral("I"), true},
        {Qt::Key_Backspace, Qt::NoModifier, QStringLiteral("\b"), false}, // Undo stays
        {Qt::Key_T, Qt::ControlModifier, QStringLiteral("\x14"), false},  // End turn stays
    };
    QString expected;
    for (const Case& c : cases) {
        QKeyEvent key(QEvent::KeyPress, c.key, c.modifiers, c.text);
        QApplication::sendEvent(&hostSide.window, &key);
        if (c.passed) expected += c.text;
        EXPECT_EQ(hostSide.play->Chat()->Field()->toPlainText(), expected) << c.text.toStdString();
    }
    // Without a network game nothing is passed on.
    hostSide.play->Stop();
    QKeyEvent key(QEvent::KeyPress, Qt::Key_H, Qt::NoModifier, QStringLiteral("h"));
    EXPECT_FALSE(hostSide.play->PassKeyToChat(key));
}

TEST_F(NetworkFlow, BeginWithNobodySaysSoAndCancelWithConnectionsAsks) {
    ASSERT_TRUE(hostSide.play->Host("Ann", false));
    ASSERT_TRUE(WaitFor([&] { return HostDialog() != nullptr; }));
    HostDialog()->BeginButton()->click();
    EXPECT_TRUE(hostSide.Told(TEXT_NOBODY_JOINED));
    EXPECT_TRUE(hostSide.front.newGameDialogs.empty());
    ASSERT_NE(HostDialog(), nullptr);

    NetProgram& bob = JoinHost();
    ASSERT_TRUE(WaitFor([&] { return hostSide.play->ConnectionCount() == 1; }));
    // No keeps the game; Yes stops it, and the joined side hears of it.
    hostSide.front.answers = {Answer::No};
    HostDialog()->CancelButton()->click();
    EXPECT_TRUE(hostSide.Asked(TEXT_ASK_STOP_HOSTING));
    EXPECT_TRUE(hostSide.play->Running());
    ASSERT_NE(HostDialog(), nullptr);
    hostSide.front.answers = {Answer::Yes};
    HostDialog()->CancelButton()->click();
    EXPECT_FALSE(hostSide.play->Running());
    EXPECT_EQ(hostSide.game.iNetworkStatus, NET_NONE);
    ASSERT_TRUE(
        WaitFor([&] { return !bob.play->Running() && bob.play->WaitingDialog() == nullptr; }));
    EXPECT_TRUE(bob.Asked(TEXT_HOST_GONE_TEXT));
    EXPECT_EQ(bob.play->Chat(), nullptr);

    // Cancel with nobody connected asks nothing.
    ASSERT_TRUE(hostSide.play->Host("Ann", false));
    ASSERT_TRUE(WaitFor([&] { return HostDialog() != nullptr; }));
    hostSide.front.questions.clear();
    HostDialog()->CancelButton()->click();
    EXPECT_TRUE(hostSide.front.questions.empty());
    EXPECT_FALSE(hostSide.play->Running());
}

TEST_F(NetworkFlow, CancelledNewGameReopensTheWaitingDialogAndAVictoryReturnsToIt) {
    ASSERT_TRUE(hostSide.play->Host("Ann", false));
    NetProgram& bob = JoinHost();
    ASSERT_TRUE(WaitFor([&] { return hostSide.play->ConnectionCount() == 1 && HostDialog(); }));

    // The New Game dialog cancelled: the waiting dialog is back, Bob still in.
    hostSide.front.newGameSetup = nullptr;
    HostDialog()->BeginButton()->click();
    ASSERT_EQ(hostSide.front.newGameDialogs.size(), 1u);
    EXPECT_EQ(hostSide.front.newGameDialogs[0].first, NEW_GAME_NETWORK);
    ASSERT_TRUE(WaitFor([&] { return HostDialog() && HostDialog()->isVisible(); }));
    EXPECT_EQ(Names(HostDialog()).size(), 2u);

    // Confirmed: the game starts on both and the waiting dialogs go.
    const GameSetup chosen = TwoColours();
    hostSide.front.newGameSetup = &chosen;
    HostDialog()->BeginButton()->click();
    ASSERT_TRUE(WaitFor([&] {
        return hostSide.play->WaitingDialog() == nullptr && bob.play->WaitingDialog() == nullptr &&
               bob.game.rec.iPlaying == 1 && bob.game.rec.iCurrentColour >= 0;
    }));
    EXPECT_EQ(hostSide.game.rec.iIsland, 2);
    EXPECT_FALSE(hostSide.game.InWaitingRoom());
    int people = 0;
    for (int c = 0; c < 2; ++c)
        people +=
            hostSide.game.rec.iKind[c] == KIND_PERSON || hostSide.game.rec.iKind[c] == KIND_NETWORK;
    EXPECT_EQ(people, 2);

    // A victory at the host sends both back to their waiting rooms.
    DeclareWinner(hostSide.game, 0);
    ASSERT_TRUE(WaitFor([&] {
        return HostDialog() != nullptr &&
               qobject_cast<JoinWaitingDialog*>(bob.play->WaitingDialog()) != nullptr;
    }));
    EXPECT_TRUE(hostSide.play->Running());
    EXPECT_TRUE(bob.play->Running());
    EXPECT_EQ(Names(HostDialog()).size(), 2u);
}

TEST_F(NetworkFlow, AHostOfAnotherVersionIsRefusedAndNothingStaysRunning) {
    // A scripted host: it answers every connect attempt with NET_WRONG_VERSION.
    QTcpServer fake;
    ASSERT_TRUE(fake.listen(QHostAddress::LocalHost, 0));
    QObject::connect(&fake, &QTcpServer::newConnection, [&fake] {
        QTcpSocket* s = fake.nextPendingConnection();
        QObject::connect(s, &QTcpSocket::readyRead, s, [s] {
            s->readAll();
            protocol::Bytes bytes;
            protocol::EncodeEmpty(protocol::NET_WRONG_VERSION, bytes);
            s->write(reinterpret_cast<const char*>(bytes.data()),
                     static_cast<qint64>(bytes.size()));
        });
    });
    NetProgram& bob = hostSide; // this program only joins
    bool finished = false, ok = true;
    QObject::connect(bob.play.get(), &NetworkPlay::joinFinished, [&](bool result) {
        finished = true;
        ok = result;
    });
    ASSERT_TRUE(bob.play->Join("127.0.0.1:" + std::to_string(fake.serverPort()), "Bob"));
    ASSERT_TRUE(WaitFor([&] { return finished; }));
    EXPECT_FALSE(ok);
    EXPECT_TRUE(bob.Asked(TEXT_WRONG_VERSION_TEXT));
    EXPECT_FALSE(bob.play->Running());
    EXPECT_EQ(bob.game.iNetworkStatus, NET_NONE);
    EXPECT_FALSE(bob.game.InWaitingRoom());
}

TEST_F(NetworkFlow, NetworkGameDialogKeepsWhatWasTypedWhenJoiningOrHostingFails) {
    // A port that refuses every connection.
    const test::RefusingPort refusing;
    const int closedPort = refusing.Port();
    ASSERT_NE(closedPort, 0);
    NetworkGameDialog dialog(hostSide.game, *hostSide.play);
    dialog.show();
    EXPECT_EQ(hostSide.game.iQuestionOpen, 1);
    EXPECT_TRUE(dialog.PublicCheck()->isChecked());
    struct Case {
        const char* name;
        std::string address;
        int told; // the text shown
    };
    const Case cases[] = {
        {"", "127.0.0.1", TEXT_NAME_NEEDED},
        {"Bob", "", TEXT_ADDRESS_NEEDED},
        {"Bob", "no such host!", TEXT_CANNOT_JOIN},
        {"Bob", "127.0.0.1:" + std::to_string(closedPort), TEXT_CANNOT_JOIN},
    };
    for (const Case& c : cases) {
        hostSide.told.clear();
        dialog.NameEdit()->setText(QString::fromUtf8(c.name));
        dialog.AddressEdit()->setText(QString::fromStdString(c.address));
        dialog.JoinGame();
        ASSERT_TRUE(WaitFor([&] { return !dialog.Connecting(); }));
        ASSERT_TRUE(WaitFor([&] { return !hostSide.told.empty(); })) << c.address;
        EXPECT_TRUE(hostSide.Told(c.told)) << c.address;
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(dialog.AddressEdit()->text().toStdString(), c.address);
        EXPECT_TRUE(dialog.JoinButton()->isEnabled());
        EXPECT_FALSE(hostSide.play->Running());
    }
    // Hosting on a port that is taken, and a public game the lobby cannot
    // take: a message, the dialog stays, nothing runs.
    QTcpServer taken;
    ASSERT_TRUE(taken.listen(QHostAddress::Any, 0));
    hostSide.play->SetPort(taken.serverPort());
    hostSide.told.clear();
    dialog.NameEdit()->setText("Ann");
    dialog.StartGame();
    EXPECT_EQ(hostSide.told.size(), 1u);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_FALSE(hostSide.play->Running());
    hostSide.play->SetPort(0);
    hostSide.told.clear();
    dialog.StartGame();
    EXPECT_TRUE(hostSide.Told(TEXT_LOBBY_UNREACHABLE));
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_FALSE(hostSide.play->Running());
    // Unlisted, it hosts; the name is kept in the options.
    dialog.PublicCheck()->setChecked(false);
    dialog.StartGame();
    EXPECT_TRUE(hostSide.play->Running());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_STREQ(hostSide.game.options.playerName, "Ann");
}

TEST_F(NetworkFlow, PermanentServerHasNoBeginAndItsCancelCentredAtTheBottom) {
    // The lobby cannot be reached: the request stops with its message.
    EXPECT_FALSE(hostSide.play->BecomePermanentServer());
    EXPECT_TRUE(hostSide.Told(TEXT_LOBBY_UNREACHABLE));
    EXPECT_FALSE(hostSide.play->Running());

    test::ListedLobby lobby;
    hostSide.play->SetLobby(&lobby);
    ASSERT_TRUE(hostSide.play->BecomePermanentServer());
    EXPECT_EQ(hostSide.game.iNetworkStatus, NET_PERMANENT);
    EXPECT_EQ(lobby.calls.front(), "add permanent " + std::string(LOBBY_PERMANENT_NAME));
    ASSERT_TRUE(WaitFor([&] { return HostDialog() != nullptr; }));
    HostWaitingDialog* d = HostDialog();
    EXPECT_TRUE(d->Permanent());
    EXPECT_FALSE(d->BeginButton()->isVisible());
    const QRect cancel = d->CancelButton()->geometry();
    // Centred, at the bottom and wholly inside the dialog, below its text,
    // and wide enough for its caption.
    EXPECT_EQ(cancel.left() + cancel.width() / 2, d->width() / 2);
    EXPECT_EQ(cancel.top(), d->height() - PERMANENT_CANCEL_FROM_BOTTOM);
    EXPECT_TRUE(d->rect().contains(cancel));
    EXPECT_GE(cancel.top(), d->TextLabel()->geometry().bottom());
    EXPECT_GT(cancel.width(),
              d->CancelButton()->fontMetrics().horizontalAdvance(d->CancelButton()->text()));
    EXPECT_EQ(d->TextLabel()->text().toStdString(), hostSide.game.TextOf(TEXT_PERMANENT_WAITING));
    EXPECT_TRUE(Names(d).empty()); // nobody plays here
    ASSERT_NE(hostSide.play->Chat(), nullptr);
    hostSide.play->Stop();
    EXPECT_EQ(lobby.calls.back(), "remove");
    EXPECT_EQ(hostSide.play->Chat(), nullptr);
}

TEST_F(NetworkFlow, TheHostsTitlesNameItsPortAndNoGameWhileWaiting) {
    // A local game in progress before hosting.
    hostSide.game.rec.iPlaying = 1;
    hostSide.game.rec.iIsland = 4;
    hostSide.game.rec.iDay = 6;
    ASSERT_TRUE(hostSide.play->Host("Ann", false));
    ASSERT_TRUE(WaitFor([&] { return HostDialog() != nullptr; }));
    const uint16_t port = hostSide.play->ListeningPort();
    ASSERT_NE(port, protocol::NET_PORT);
    const std::string address = LocalAddressText(port, protocol::NET_PORT);
    if (!address.empty()) {
        EXPECT_NE(address.find(":" + std::to_string(port)), std::string::npos);
    }
    const std::string server = std::string(hostSide.game.TextOf(TEXT_NETWORK_WORD)) + " " + address;
    EXPECT_EQ(HostDialog()->windowTitle().toStdString(), server);
    // The main window's title names the address, not the game played before.
    ASSERT_FALSE(hostSide.front.titles.empty());
    EXPECT_EQ(hostSide.front.titles.back(), std::string(PROGRAM_CAPTION) + " - " + server);
    // Hosting from the start screen names the address too.
    hostSide.play->Stop();
    hostSide.game.rec.iPlaying = 0;
    ASSERT_TRUE(hostSide.play->Host("Ann", false));
    const std::string again = std::string(hostSide.game.TextOf(TEXT_NETWORK_WORD)) + " " +
                              LocalAddressText(hostSide.play->ListeningPort(), protocol::NET_PORT);
    EXPECT_EQ(hostSide.front.titles.back(), std::string(PROGRAM_CAPTION) + " - " + again);
}

TEST_F(NetworkFlow, JoiningAPublicGameAsksBeforeALocalGameGoes) {
    ASSERT_TRUE(hostSide.play->Host("Ann", false));
    joinDirs.emplace_back();
    NetProgram bob(joinDirs.back().path().toStdString() + "/");
    test::ListedLobby lobby;
    LobbyGame listed;
    listed.name = "Ann";
    listed.address = "127.0.0.1";
    listed.port = hostSide.play->ListeningPort();
    lobby.games.push_back(listed);
    bob.play->SetLobby(&lobby);
    bob.game.rec.iPlaying = 1; // a local game in progress
    NetworkGameDialog dialog(bob.game, *bob.play);
    dialog.show();
    dialog.RefreshPublicList(false);
    dialog.NameEdit()->setText("Bob");
    ASSERT_EQ(dialog.PublicList()->count(), 1);
    QListWidgetItem* item = dialog.PublicList()->item(0);
    dialog.PublicList()->setCurrentItem(item);

    // Cancel: the local game stays and nothing joins.
    bob.front.answers = {Answer::Cancel};
    emit dialog.PublicList()->itemDoubleClicked(item);
    EXPECT_TRUE(bob.Asked(TEXT_SAVE_FIRST));
    EXPECT_FALSE(dialog.Connecting());
    EXPECT_FALSE(bob.play->Running());
    EXPECT_TRUE(dialog.isVisible());
    // No (do not save): the double click joins.
    bob.front.questions.clear();
    bob.front.answers = {Answer::No};
    emit dialog.PublicList()->itemDoubleClicked(item);
    EXPECT_TRUE(bob.Asked(TEXT_SAVE_FIRST));
    ASSERT_TRUE(WaitFor([&] { return dialog.result() == QDialog::Accepted; }));
    EXPECT_EQ(bob.game.iNetworkStatus, NET_JOINED);
    bob.play->Stop();
}

TEST_F(NetworkFlow, SocketMessagesAndTheirReasonsAreInTheLanguageOfTheRest) {
    joinDirs.emplace_back();
    NetProgram german(joinDirs.back().path().toStdString() + "/", "German");
    // A port nobody listens on: take one, then free it.
    quint16 closedPort = 0;
    {
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
        closedPort = probe.serverPort();
    }
    const std::string closed = "127.0.0.1:" + std::to_string(closedPort);
    ASSERT_TRUE(german.play->Join(closed, "Bea"));
    ASSERT_TRUE(WaitFor([&] { return !german.told.empty(); }));
    const std::string refused = german.told.back();
    EXPECT_NE(refused.find(german.game.TextOf(TEXT_CANNOT_JOIN)), std::string::npos) << refused;
    EXPECT_NE(refused.find(std::string(german.game.TextOf(TEXT_CONNECT_FAILED)) + " " + closed +
                           ": " + german.game.TextOf(TEXT_CONNECT_REFUSED)),
              std::string::npos)
        << refused;
    // An address that cannot be used.
    german.told.clear();
    EXPECT_FALSE(german.play->Join("no such host!", "Bea"));
    ASSERT_EQ(german.told.size(), 1u);
    EXPECT_NE(german.told[0].find("Das ist keine Adresse: no such host!"), std::string::npos)
        << german.told[0];
    // A port that is taken: the caption says "Netzwerkfehler", the text
    // names the port.
    QTcpServer taken;
    ASSERT_TRUE(taken.listen(QHostAddress::Any, 0));
    german.play->SetPort(taken.serverPort());
    german.told.clear();
    german.captions.clear();
    EXPECT_FALSE(german.play->Host("Bea", false));
    ASSERT_EQ(german.told.size(), 1u);
    EXPECT_EQ(german.captions[0], german.game.TextOf(TEXT_NETWORK_ERROR));
    EXPECT_EQ(german.captions[0], "Netzwerkfehler");
    EXPECT_NE(german.told[0].find(std::to_string(taken.serverPort())), std::string::npos);
    for (const std::string& t : german.told)
        EXPECT_EQ(t.find("Failed"), std::string::npos) << t;
}

TEST_F(NetworkFlow, TheWaitingDialogWaitsForAnOpenQuestion) {
    ASSERT_TRUE(hostSide.play->Host("Ann", false));
    NetProgram& bob = JoinHost();
    ASSERT_TRUE(WaitFor([&] { return hostSide.play->ConnectionCount() == 1 && HostDialog(); }));
    const GameSetup chosen = TwoColours();
    hostSide.front.newGameSetup = &chosen;
    HostDialog()->BeginButton()->click();
    ASSERT_TRUE(WaitFor([&] {
        return bob.play->WaitingDialog() == nullptr && bob.game.rec.iPlaying == 1 &&
               bob.game.rec.iCurrentColour >= 0;
    }));
    // Bob is asked something (whether to leave, say) when the game ends:
    // "Waiting for Server" does not open over or under the question.
    bob.game.iQuestionOpen = 1;
    DeclareWinner(hostSide.game, 0);
    ASSERT_TRUE(WaitFor([&] { return bob.game.InWaitingRoom(); }));
    WaitFor([] { return false; }, 3 * QUESTION_RECHECK_MS);
    EXPECT_EQ(bob.play->WaitingDialog(), nullptr);
    // Answered: the dialog follows.
    bob.game.iQuestionOpen = 0;
    ASSERT_TRUE(WaitFor(
        [&] { return qobject_cast<JoinWaitingDialog*>(bob.play->WaitingDialog()) != nullptr; }));
}

TEST_F(NetworkFlow, AHostThatQuitsAfterAGameLeavesTheStartScreenBehindItsMessage) {
    ASSERT_TRUE(hostSide.play->Host("Ann", false));
    NetProgram& bob = JoinHost();
    ASSERT_TRUE(WaitFor([&] { return hostSide.play->ConnectionCount() == 1 && HostDialog(); }));
    const GameSetup chosen = TwoColours();
    hostSide.front.newGameSetup = &chosen;
    HostDialog()->BeginButton()->click();
    ASSERT_TRUE(WaitFor([&] { return bob.game.rec.iPlaying == 1 && !bob.game.InWaitingRoom(); }));
    DeclareWinner(hostSide.game, 0);
    ASSERT_TRUE(WaitFor([&] { return bob.game.InWaitingRoom(); }));
    // The host quits: Bob's message stands over the start screen, not over
    // the finished board whose names are gone.
    bool startScreenFirst = false;
    bob.front.onAsk = [&] {
        startScreenFirst = bob.game.rec.iPlaying == 0 && !bob.front.startScreens.empty();
    };
    hostSide.play->Stop();
    ASSERT_TRUE(WaitFor([&] { return bob.Asked(TEXT_HOST_GONE_TEXT); }));
    EXPECT_TRUE(startScreenFirst);
    EXPECT_EQ(bob.front.questions.back().caption, bob.game.TextOf(net::TEXT_HOST_GONE_CAPTION));
}

TEST_F(NetworkFlow, AGameThatGoesOnAfterTheHostQuitKeepsItsPlayersNames) {
    ASSERT_TRUE(hostSide.play->Host("Ann", false));
    NetProgram& bob = JoinHost();
    ASSERT_TRUE(WaitFor([&] { return hostSide.play->ConnectionCount() == 1 && HostDialog(); }));
    const GameSetup chosen = TwoColours();
    hostSide.front.newGameSetup = &chosen;
    HostDialog()->BeginButton()->click();
    ASSERT_TRUE(WaitFor([&] { return bob.game.rec.iPlaying == 1 && !bob.game.InWaitingRoom(); }));
    int annsColour = -1;
    for (int c = 0; c < 2; ++c)
        if (bob.game.rec.iKind[c] == KIND_NETWORK) annsColour = c;
    ASSERT_GE(annsColour, 0);
    hostSide.play->Stop();
    ASSERT_TRUE(WaitFor([&] { return !bob.play->Running(); }));
    // The computer plays Ann's colour now, under her name.
    EXPECT_EQ(bob.game.rec.iKind[annsColour], KIND_COMPUTER);
    EXPECT_STREQ(bob.game.rec.szName[annsColour], "Ann");
    EXPECT_EQ(bob.game.rec.iPlaying, 1);
}

} // namespace
} // namespace vell
