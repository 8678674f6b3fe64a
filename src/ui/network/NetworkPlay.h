// Network play of the desktop program: the one owner of the network session,
// its TCP transport and the lobby while this program hosts or has joined a
// game, and of the windows around it (the Network Game dialog, the two
// waiting dialogs, the chat window). It starts hosting and joining for the
// Network Game dialog, the permanent-server request and Begin, hands what
// the session reports to the windows, and stops everything again. The
// rules and the messages are the session's; this class only connects them
// to the screen.
#pragma once

#include "model/LobbyFormat.h"
#include "net/LobbyLink.h"
#include "net/SessionEvents.h"
#include "platform/LobbyClient.h"
#include "platform/LobbyLinkQt.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QDialog;
class QKeyEvent;
class QWidget;

namespace vell {

struct Game;
class ChatWindow;
class HostWaitingDialog;
class JoinWaitingDialog;
class TcpTransport;
namespace net {
class NetSession;
}

// How often the session's connection clock runs (the wait for a connect
// attempt, flood windows): as often as the turn clock.
constexpr int NETWORK_TICK_MS = 333;
// A joining program gives up when the host has not answered its connect
// attempt this long after the link opened (the transport's own limit
// covers the link itself).
constexpr int JOIN_ANSWER_TIMEOUT_MS = 10000;

// While a question is open the waiting dialog looks again this often
// whether it may show.
constexpr int QUESTION_RECHECK_MS = 100;

// The chat window is placed again this long after it opened, once the
// window manager has put its frame round it.
constexpr int CHAT_FRAME_SETTLE_MS = 300;

// Texts of network play (language file numbers).
constexpr int TEXT_NETWORK_WORD = 3000;
constexpr int TEXT_HOST_GONE_TEXT = 4002;
constexpr int TEXT_YOUR_ADDRESS = 4004;
constexpr int TEXT_WRONG_VERSION_TEXT = 4007;
constexpr int TEXT_ASK_STOP_HOSTING = 4010;
constexpr int TEXT_ASK_LEAVE_JOINED = 4011;
constexpr int TEXT_NOBODY_JOINED = 4020;
constexpr int TEXT_NETWORK_CAPTION = 4030;
// The joining address or name could not be used (language file texts,
// with the transport's own description after them).
constexpr int TEXT_CANNOT_JOIN = 5324;
constexpr int TEXT_NAME_NEEDED = 5325;
constexpr int TEXT_LOBBY_UNREACHABLE = LOBBY_UNREACHABLE_TEXT;

// The lobby as the desktop program uses it: the host's four requests of
// the session and the public games list of the Network Game dialog.
class DesktopLobby : public net::LobbyLink {
  public:
    // Fetches the public games; returns their number (0 on failure, which
    // is reported when showErrors is set).
    virtual int List(bool showErrors) = 0;
    virtual std::vector<LobbyGame> Games() const = 0;
};

// A lobby that cannot be reached: the list is empty and an announcement
// fails, each with text 5334 when errors are to be shown. For a program
// that has no lobby client, and for tests.
class UnreachableLobby : public DesktopLobby {
  public:
    // tell shows a text (the caller's message box).
    explicit UnreachableLobby(std::function<void(int textNumber)> tell) : tell_(std::move(tell)) {}
    bool Add(const std::string&, int, bool) override;
    void Remove() override {}
    void Players(const std::string&, int, int) override {}
    void Day(int) override {}
    int List(bool showErrors) override;
    std::vector<LobbyGame> Games() const override { return {}; }

  private:
    std::function<void(int)> tell_;
};

// The lobby of the program: the lobby client at the address of the
// program folder's setting; its failures are shown in message boxes (the
// unreachable lobby as text 5334, caption "Vell").
class ClientLobby : public DesktopLobby, public LobbyReporter {
  public:
    // tell shows a lobby failure (the owner's message box).
    ClientLobby(const Game& game, std::function<void(const QString&)> tell);
    ~ClientLobby() override;
    // The port this program hosts on (named in the announcement).
    void SetGamePort(int port);
    LobbyClient& Client() { return *client_; }

    bool Add(const std::string& name, int version, bool permanent) override;
    void Remove() override;
    void Players(const std::string& names, int players, int day) override;
    void Day(int day) override;
    int List(bool showErrors) override;
    std::vector<LobbyGame> Games() const override;
    void LobbyFailed(LobbyFailure failure, const std::string& text) override;

  private:
    const Game& game_;
    std::function<void(const QString&)> tell_;
    std::unique_ptr<LobbyClient> client_;
    std::unique_ptr<LobbyLinkQt> link_;
};

class NetworkPlay : public QObject, public net::SessionObserver {
    Q_OBJECT
  public:
    // window: the main window (dialogs are centred on it, the chat window
    // stands beside it).
    NetworkPlay(Game& game, QWidget* window, QObject* parent = nullptr);
    ~NetworkPlay() override;

    // The port a hosting copy listens on and a joining copy connects to
    // when the address names none.
    void SetPort(uint16_t port) { port_ = port; }
    uint16_t Port() const { return port_; }
    // The lobby (the program's lobby client unless a stand-in is set; null
    // gives the program's own back).
    void SetLobby(DesktopLobby* lobby);
    DesktopLobby& Lobby() { return *lobby_; }
    // This computer's address as the players see it (LocalAddressText).
    std::string LocalAddress() const;

    // ---- What the windows ask ----
    bool Running() const;
    net::NetSession* Session() const { return session_.get(); }
    // Start Game: hosts with a person here. False, with the message shown,
    // when the port cannot be had or the lobby refuses a public game;
    // nothing is left running then.
    bool Host(const std::string& name, bool makePublic);
    // Join: starts connecting to address ("host" or "host:port"). False,
    // with the message shown, for an address that cannot be used. Then
    // joinFinished follows: ok once the host accepted, else with the
    // reason shown (unreachable, wrong version, no answer).
    bool Join(const std::string& address, const std::string& name);
    bool Joining() const { return joinPending_; }
    // The permanent-server request: host as a permanent server, announced
    // on the lobby; false (nothing running) when the port or the lobby fails.
    bool BecomePermanentServer();
    // Leaves the network game (no questions; the callers ask them).
    void Stop();

    // The host's waiting room: the names its dialog lists, in order (the
    // own name first for a host with a person here), and Begin.
    std::vector<std::string> WaitingNames() const;
    int ConnectionCount() const;
    // Begin: text 4020 with nobody connected; else the New Game dialog in
    // its network mode, and the game starts, or the waiting dialog comes back.
    void Begin();
    // Cancel of the host's waiting dialog: asks text 4010 when somebody is
    // connected; stops hosting unless the answer is No.
    void CancelHosting();
    // Cancel of the joined side's waiting dialog.
    void CancelJoined();
    // The New network game command while a network game runs: text 4010
    // (a host with connections) or 4011 (joined); true when it was left.
    bool AskAndLeave();
    // The close question of the main window: true when the window may close.
    bool MayClose();
    // Text 4010 or 4011 as for leaving, without leaving: true unless No.
    bool MayLeave();

    // The command New network game: the Network Game dialog without a
    // network game (and the waiting dialog after it), else the question
    // whether to leave it.
    void NewNetworkGameCommand();

    // The windows.
    QDialog* WaitingDialog() const;
    ChatWindow* Chat() const;
    void OpenChatWindow();
    void CloseChatWindow();
    // The session's waiting room opened or closed (FrontEnd::WaitingRoomChanged).
    void WaitingRoomChanged();
    // The Network Game dialog closed or opened (the waiting dialog waits for it).
    void SetSetupDialogOpen(bool open);
    // The main window moved or changed its size: the chat window stays
    // beside it, the waiting dialog centred on it.
    void MainWindowMoved();
    // A key pressed in the main window or the graphs window: true when it
    // went to the chat window (a typed character other than Backspace,
    // without Ctrl or Alt, while the chat window is open).
    bool PassKeyToChat(const QKeyEvent& event);
    // Passes the keys of the main window and the graphs window on to the
    // chat window (an event filter of the application).
    bool eventFilter(QObject* watched, QEvent* event) override;

    // A message box over the waiting dialog or the main window (a warning
    // icon for the socket messages); its caption as given.
    void Tell(const QString& text, const QString& caption, bool warning = false);
    // Where the messages go: a message box unless a test set another.
    std::function<void(const QString& text, const QString& caption, bool warning)> tell;
    // The port a host listens on now (the chosen one, or the one the
    // system gave for port 0); 0 when not listening.
    uint16_t ListeningPort() const;

    // net::SessionObserver
    void OnEvent(const net::NetEvent& event) override;

  signals:
    // A Join has been answered: accepted, or refused/failed (already shown).
    void joinFinished(bool ok);
    // The connections or names of the waiting room changed.
    void connectionsChanged();
    // Network play stopped (the window title and menus follow).
    void stopped();

  private:
    void MakeSession();
    void StopTransport();
    void FinishJoin(bool ok, const QString& message);
    void TellLater(const QString& text, const QString& caption, bool warning = false);
    void SyncWaitingDialog();
    void CloseWaitingDialog();
    void AddChatEntry(const net::NetEvent& event);
    QString Text(int number) const;

    Game& game_;
    QWidget* window_;
    uint16_t port_;
    std::unique_ptr<ClientLobby> clientLobby_;
    DesktopLobby* lobby_ = nullptr;
    // The transport and the session, made at the first hosting or joining
    // and kept for the run (the session stays the game's network link).
    std::unique_ptr<TcpTransport> transport_;
    std::unique_ptr<net::NetSession> session_;
    // The session's clock: a steady count, whatever the wall clock does.
    QElapsedTimer steady_;
    QTimer tick_;
    QTimer joinTimer_;
    bool joinPending_ = false;
    // The name this program plays under in the network game running.
    std::string ownName_;
    bool setupDialogOpen_ = false;
    bool beginOpen_ = false;
    bool stopping_ = false;
    QPointer<ChatWindow> chat_;
    QPointer<QDialog> waiting_;
};

} // namespace vell
