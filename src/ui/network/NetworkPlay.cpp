// Network play of the desktop program; see NetworkPlay.h.
#include "ui/network/NetworkPlay.h"

#include "flow/GameFlow.h"
#include "flow/NewGame.h"
#include "model/Game.h"
#include "net/NetId.h"
#include "net/NetSession.h"
#include "platform/LocalAddress.h"
#include "platform/TcpTransport.h"
#include "protocol/Protocol.h"
#include "ui/dialogs/GraphsWindow.h"
#include "ui/dialogs/MessageBoxes.h"
#include "ui/dialogs/NewGameDialog.h"
#include "ui/network/ChatWindow.h"
#include "ui/network/NetworkGameDialog.h"
#include "ui/network/WaitingDialogs.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDateTime>
#include <QKeyEvent>
#include <QMessageBox>
#include <QWidget>

#include <algorithm>
#include <cstring>

namespace vell {

namespace {

// Island numbers a network game's New Game dialog may propose: the next
// random number modulo this.
constexpr int PROPOSED_ISLAND_MODULO = 9999;

// The count is cut to its low 32 bits, so it wraps about every 49.7 days. Begin uses it as a seed;
// the session's clock runs on steady_ instead.
uint32_t TickCount() {
    return static_cast<uint32_t>(QDateTime::currentMSecsSinceEpoch());
}

} // namespace

// ---- The unreachable lobby ----

bool UnreachableLobby::Add(const std::string&, int, bool) {
    // An empty std::function throws when called, so tell_ is tested first. Unlike List, an
    // announcement has no way to ask for silence and reports each time.
    if (tell_) tell_(TEXT_LOBBY_UNREACHABLE);
    return false;
}

int UnreachableLobby::List(bool showErrors) {
    if (showErrors && tell_) tell_(TEXT_LOBBY_UNREACHABLE);
    return 0;
}

// ---- The program's lobby ----

ClientLobby::ClientLobby(const Game& game, std::function<void(const QString&)> tell)
    : game_(game), tell_(std::move(tell)), client_(std::make_unique<LobbyClient>()) {
    // The link is made last because it takes a reference to the client. link_ is also declared
    // after client_ in the class, so it is destroyed first and its reference holds to the end;
    // keep that order.
    client_->SetReporter(this);
    client_->SetLobbyAddress(LobbyAddressSetting(game.programFolder));
    link_ = std::make_unique<LobbyLinkQt>(*client_);
}

ClientLobby::~ClientLobby() = default;

void ClientLobby::SetGamePort(int port) {
    link_->SetGamePort(port);
}

bool ClientLobby::Add(const std::string& name, int version, bool permanent) {
    return link_->Add(name, version, permanent);
}
void ClientLobby::Remove() {
    link_->Remove();
}
void ClientLobby::Players(const std::string& names, int players, int day) {
    link_->Players(names, players, day);
}
void ClientLobby::Day(int day) {
    link_->Day(day);
}
int ClientLobby::List(bool showErrors) {
    return client_->LobbyList(showErrors);
}
std::vector<LobbyGame> ClientLobby::Games() const {
    return client_->PublicGames();
}

// An unreachable lobby is told in the player's language from the language file. For other failures
// the text passed in is shown as it came, read as UTF-8.
void ClientLobby::LobbyFailed(LobbyFailure failure, const std::string& text) {
    const QString shown = failure == LobbyFailure::Unreachable
                              ? QString::fromUtf8(game_.TextOf(LOBBY_UNREACHABLE_TEXT))
                              : QString::fromStdString(text);
    if (tell_) tell_(shown);
}

// ---- Network play ----

NetworkPlay::NetworkPlay(Game& game, QWidget* window, QObject* parent)
    : QObject(parent), game_(game), window_(window), port_(protocol::NET_PORT) {
    // Every lobby message has the program's caption.
    clientLobby_ = std::make_unique<ClientLobby>(
        game_, [this](const QString& text) { Tell(text, QString::fromUtf8(PROGRAM_CAPTION)); });
    // lobby_ is a plain pointer that owns nothing: it points at the program's own lobby until
    // SetLobby puts another in its place.
    lobby_ = clientLobby_.get();
    // Started once and not restarted for a later game, so the times handed to Tick keep rising
    // over the whole run.
    steady_.start();
    // Only the interval is set here. MakeSession starts the timer and StopTransport stops it, so
    // the session gets no ticks between games.
    tick_.setInterval(NETWORK_TICK_MS);
    connect(&tick_, &QTimer::timeout, this, [this] {
        if (session_) session_->Tick(steady_.elapsed());
    });
    // Installed on the application, the filter sees the events of every object in the GUI thread,
    // which is how keys typed in the graphs window are caught too.
    QCoreApplication::instance()->installEventFilter(this);
    joinTimer_.setSingleShot(true);
    // One timer covers both waits: the transport's limit for opening the link, then
    // JOIN_ANSWER_TIMEOUT_MS for the host's answer.
    joinTimer_.setInterval(JOIN_TIMEOUT_MS + JOIN_ANSWER_TIMEOUT_MS);
    connect(&joinTimer_, &QTimer::timeout, this, [this] {
        if (joinPending_) FinishJoin(false, Text(TEXT_CANNOT_JOIN));
    });
}

NetworkPlay::~NetworkPlay() {
    QCoreApplication::instance()->removeEventFilter(this);
    tick_.stop();
    // Stopping the session could otherwise report events to this object while its parts are being
    // taken down.
    if (session_) session_->SetObserver(nullptr);
    // The session first: it gives the game its previous link back and
    // still talks to its transport while it stops.
    session_.reset();
    transport_.reset();
    // Both are QPointers, so a window that has already been deleted, by its parent for example,
    // reads as null here, and deleting null does nothing.
    delete waiting_.data();
    delete chat_.data();
}

void NetworkPlay::SetLobby(DesktopLobby* lobby) {
    // A lobby passed in stays the caller's and must outlive its use here. A session that exists is
    // told at once; otherwise MakeSession hands the lobby over.
    lobby_ = lobby ? lobby : clientLobby_.get();
    if (session_) session_->SetLobby(lobby_);
}

QString NetworkPlay::Text(int number) const {
    return QString::fromUtf8(game_.TextOf(number));
}

std::string NetworkPlay::LocalAddress() const {
    // The port really listened on wins over the chosen one. With port_ 0 and 51234 given by the
    // system, the address is made with 51234 once listening, and with 0 before that.
    const uint16_t listening = ListeningPort();
    return LocalAddressText(listening ? listening : port_,
                            static_cast<uint16_t>(protocol::NET_PORT));
}

bool NetworkPlay::Running() const {
    // Both tests are needed: the session object is kept after a game ends, so its existence alone
    // does not mean that a network game is running.
    return session_ != nullptr && game_.Networked();
}

uint16_t NetworkPlay::ListeningPort() const {
    return transport_ && transport_->Listening() ? transport_->ListeningPort() : 0;
}

void NetworkPlay::Tell(const QString& text, const QString& caption, bool warning) {
    // A handler set here replaces the message box entirely, and iQuestionOpen is then left
    // untouched.
    if (tell) {
        tell(text, caption, warning);
        return;
    }
    QWidget* owner = waiting_ && waiting_->isVisible() ? waiting_.data() : window_;
    if (warning) {
        QMessageBox box(QMessageBox::Warning, caption, text, QMessageBox::Ok, owner);
        LabelMessageBoxButtons(box, game_.texts);
        // exec runs its own event loop, in which SyncWaitingDialog may be called. This flag makes
        // it wait and look again, so that no waiting dialog appears beside the box.
        game_.iQuestionOpen = 1;
        box.exec();
        game_.iQuestionOpen = 0;
        return;
    }
    game_.iQuestionOpen = 1;
    AskWithTexts(owner, game_.texts, text, caption, Buttons::Ok);
    game_.iQuestionOpen = 0;
}

void NetworkPlay::TellLater(const QString& text, const QString& caption, bool warning) {
    // Out of the socket handler first: a message box runs its own event
    // loop, in which more of the stream would arrive.
    QTimer::singleShot(0, this, [this, text, caption, warning] { Tell(text, caption, warning); });
}

void NetworkPlay::MakeSession() {
    // One session and one transport serve every network game of the run:
    // the session is the game's network link from its first use on, and
    // hosting or joining again starts it afresh.
    if (!session_) {
        // The transport comes first because the session is built on a reference to it. The signal
        // is connected inside this block too, so a second game does not connect it twice and
        // report one failure two times.
        transport_ = std::make_unique<TcpTransport>();
        session_ = std::make_unique<net::NetSession>(game_, *transport_);
        session_->SetObserver(this);
        transport_->SetEvents(session_.get());
        connect(transport_.get(), &TcpTransport::connectFailedBecause, this,
                [this](ConnectFailure reason, const QString& address, int waitedMs) {
                    if (joinPending_)
                        FinishJoin(false, Text(TEXT_CANNOT_JOIN) + QStringLiteral("\n\n") +
                                              ConnectFailureText(game_, reason, address, waitedMs));
                });
    }
    // From here on the steps run for every game, since the port or the lobby may have been changed
    // since the last one.
    clientLobby_->SetGamePort(port_);
    session_->SetLobby(lobby_);
    session_->SetLocalAddress(LocalAddress());
    stopping_ = false;
    tick_.start();
}

void NetworkPlay::StopTransport() {
    tick_.stop();
    joinTimer_.stop();
    // The sockets are stopped but the transport object stays, because the session still refers to
    // it and the next game uses both again.
    if (transport_) transport_->StopAll();
}

namespace {
net::PlayerIdentity Identity(const Game& game, const std::string& name) {
    net::PlayerIdentity self;
    self.netId = net::LoadOrCreateNetId(game.programFolder);
    self.name = name;
    self.red = game.options.ownRed;
    self.green = game.options.ownGreen;
    self.blue = game.options.ownBlue;
    return self;
}
} // namespace

bool NetworkPlay::Host(const std::string& name, bool makePublic) {
    if (Running()) return false;
    MakeSession();
    std::string error;
    // The port is taken before the session starts hosting. When that fails there is no game to
    // leave, so StopTransport is enough and the stopped signal is not sent.
    if (!transport_->Listen(port_, &error)) {
        StopTransport();
        Tell(ListenFailureText(game_, transport_->LastListenFailure(), port_),
             Text(TEXT_NETWORK_ERROR), true);
        return false;
    }
    // Set a second time because MakeSession ran before the port was open; only now is a port
    // chosen by the system known.
    session_->SetLocalAddress(LocalAddress());
    ownName_ = name;
    if (!session_->Host(NET_HOST, Identity(game_, name))) {
        Stop();
        return false;
    }
    // A public game: the lobby reports its own failure; nothing stays running.
    if (makePublic && !session_->Announce(name)) {
        // The session is already hosting at this point, so the full Stop is needed to undo it.
        Stop();
        return false;
    }
    OpenChatWindow();
    UpdateTitle(game_);
    return true;
}

bool NetworkPlay::Join(const std::string& address, const std::string& name) {
    if (Running() || joinPending_) return false;
    MakeSession();
    ownName_ = name;
    // The session gets its identity before the connection is begun, so it is ready when the link
    // opens.
    session_->Join(Identity(game_, name));
    std::string error;
    // False means that no attempt is under way. joinPending_ is still false then, so joinFinished
    // is not emitted and the return value alone tells the caller. Stop comes before Tell, whose
    // message box would otherwise keep the ticks running.
    if (!transport_->Connect(address, static_cast<uint16_t>(port_), &error)) {
        Stop();
        Tell(Text(TEXT_CANNOT_JOIN) + QStringLiteral("\n\n") + BadAddressText(game_, address),
             QString::fromUtf8(PROGRAM_CAPTION));
        return false;
    }
    // From here on the result comes through FinishJoin, whichever of acceptance, connect failure,
    // notice, closing host or timeout is first.
    joinPending_ = true;
    joinTimer_.start();
    return true;
}

void NetworkPlay::FinishJoin(bool ok, const QString& message) {
    // The first result wins and later ones are dropped here. The flag is cleared before Stop runs,
    // so an event raised while stopping cannot finish the same join twice.
    if (!joinPending_) return;
    joinPending_ = false;
    joinTimer_.stop();
    if (!ok) {
        Stop();
        // An empty message means that the session has already shown the reason itself.
        if (!message.isEmpty()) TellLater(message, QString::fromUtf8(PROGRAM_CAPTION));
    }
    emit joinFinished(ok);
}

bool NetworkPlay::BecomePermanentServer() {
    if (Running() || joinPending_) return false;
    MakeSession();
    std::string error;
    if (!transport_->Listen(port_, &error)) {
        StopTransport();
        Tell(ListenFailureText(game_, transport_->LastListenFailure(), port_),
             Text(TEXT_NETWORK_ERROR), true);
        return false;
    }
    session_->SetLocalAddress(LocalAddress());
    ownName_ = net::PERMANENT_SERVER_NAME;
    // Hosting as NET_PERMANENT keeps the own name out of WaitingNames, which adds it for NET_HOST
    // alone. The announcement is not optional here: without it the server is stopped again.
    if (!session_->Host(NET_PERMANENT, Identity(game_, ownName_))) {
        Stop();
        return false;
    }
    if (!session_->Announce(LOBBY_PERMANENT_NAME)) {
        Stop();
        return false;
    }
    OpenChatWindow();
    UpdateTitle(game_);
    if (window_) window_->activateWindow();
    return true;
}

void NetworkPlay::Stop() {
    // Leaving the session and closing the windows can lead back here; the flag makes such an inner
    // call return at once.
    if (stopping_) return;
    stopping_ = true;
    // Clearing the flag here ends a pending join without joinFinished; stopped is the signal that
    // follows.
    joinPending_ = false;
    // The session leaves before StopTransport closes the sockets, because it still talks through
    // them while it stops.
    if (session_ && game_.Networked()) session_->StopNetworking();
    LeaveWaitingRoom(game_);
    StopTransport();
    CloseWaitingDialog();
    CloseChatWindow();
    UpdateTitle(game_);
    // Cleared before the signal, so a slot of stopped may itself start or stop network play.
    stopping_ = false;
    emit stopped();
}

// ---- The waiting room ----

std::vector<std::string> NetworkPlay::WaitingNames() const {
    // Connections without a name yet are left out. A host Ann with connections Bob, one unnamed
    // and Cid gives Ann, Bob, Cid.
    std::vector<std::string> names;
    if (!session_) return names;
    if (game_.iNetworkStatus == NET_HOST) names.push_back(ownName_);
    for (const net::ConnectionInfo& c : session_->Connections())
        if (!c.name.empty()) names.push_back(c.name);
    return names;
}

int NetworkPlay::ConnectionCount() const {
    return session_ ? session_->ConnectionCount() : 0;
}

void NetworkPlay::Begin() {
    // beginOpen_ keeps a second Begin out while the New Game dialog of the first is still open.
    if (!session_ || !game_.Hosting() || beginOpen_) return;
    if (ConnectionCount() == 0) {
        Tell(Text(TEXT_NOBODY_JOINED), QString::fromUtf8(PROGRAM_CAPTION));
        return;
    }
    // While this is set SyncWaitingDialog leaves the waiting dialog alone, so the one hidden below
    // does not come back over the New Game dialog.
    beginOpen_ = true;
    if (waiting_) waiting_->hide();
    game_.random.Seed(TickCount());
    // The remainder lies in 0 to 9998 and is offered one higher, as 1 to 9999: a random number of
    // 25000 leaves 5002 and is proposed as 5003.
    const int proposed = static_cast<int>(game_.random.Next() % PROPOSED_ISLAND_MODULO);
    // The dialog works on this copy, so cancelling it leaves the game record as it was.
    GameSetup chosen = SetupOf(game_.rec);
    // The front end proposes islands 1-based.
    const bool ok = game_.front->RunNewGameDialog(NEW_GAME_NETWORK, proposed + 1, chosen);
    // Must be cleared before the SyncWaitingDialog at the end, which would otherwise return
    // without showing the waiting dialog again.
    beginOpen_ = false;
    // Session and hosting are tested again because network play may have ended while the dialog
    // was open.
    if (ok && session_ && game_.Hosting()) {
        // The settings it produced go into the record; the session gives
        // out the colours and makes the island.
        ApplySetup(chosen, game_.rec);
        if (session_->StartNetworkGame(true, TickCount())) {
            CloseWaitingDialog();
            return;
        }
    }
    SyncWaitingDialog();
}

void NetworkPlay::CancelHosting() {
    if (!session_) return;
    if (ConnectionCount() > 0) {
        const Answer a = AskQuestion(game_, game_.TextOf(TEXT_ASK_STOP_HOSTING), Buttons::YesNo);
        if (a == Answer::No) return;
    }
    CancelJoined();
}

void NetworkPlay::CancelJoined() {
    // Leaving a waiting room after a finished game goes back to the start screen.
    const bool won = game_.rec.iGameOver == 1;
    Stop();
    if (won) {
        game_.rec.iPlaying = 0;
        game_.front->DrawStartScreen(game_.iChallengeIsland);
        UpdateTitle(game_);
    }
}

bool NetworkPlay::AskAndLeave() {
    if (!MayLeave()) return false;
    Stop();
    return true;
}

bool NetworkPlay::MayLeave() {
    if (!Running()) return true;
    // Zero stands for nothing to ask: a host with no connections may leave without a question.
    int question = 0;
    if (game_.Hosting() && ConnectionCount() > 0) question = TEXT_ASK_STOP_HOSTING;
    if (game_.iNetworkStatus == NET_JOINED) question = TEXT_ASK_LEAVE_JOINED;
    if (question == 0) return true;
    return AskQuestion(game_, game_.TextOf(question), Buttons::YesNo) != Answer::No;
}

bool NetworkPlay::MayClose() {
    return MayLeave();
}

// ---- Windows ----

QDialog* NetworkPlay::WaitingDialog() const {
    return waiting_.data();
}

ChatWindow* NetworkPlay::Chat() const {
    return chat_.data();
}

void NetworkPlay::OpenChatWindow() {
    if (chat_) return;
    auto* chat = new ChatWindow(game_, window_);
    // Closing deletes the window, and the QPointer chat_ then turns null by itself; that is why
    // its users test it first.
    chat->setAttribute(Qt::WA_DeleteOnClose);
    chat->sendLine = [this](const std::string& line) {
        if (session_) session_->SendChat(line);
    };
    chat->sendTyping = [this] {
        if (session_) session_->SendChatTyping();
    };
    chat_ = chat;
    if (window_) chat->PlaceBeside(*window_);
    chat->show();
    // The window manager frames a new window in its own time; its frame
    // counts in the height, so the place is worked out again once framed.
    QTimer::singleShot(CHAT_FRAME_SETTLE_MS, this, [this] { MainWindowMoved(); });
}

void NetworkPlay::CloseChatWindow() {
    if (chat_) chat_->close();
    // Cleared at once rather than when the deletion happens, so OpenChatWindow can make a new
    // window straight away.
    chat_.clear();
}

void NetworkPlay::WaitingRoomChanged() {
    // Called from inside the rules: act once they are done.
    QTimer::singleShot(0, this, &NetworkPlay::SyncWaitingDialog);
}

void NetworkPlay::SetSetupDialogOpen(bool open) {
    setupDialogOpen_ = open;
    // Opening only sets the flag. Changes held back meanwhile are caught up here when the dialog
    // closes.
    if (!open) SyncWaitingDialog();
}

void NetworkPlay::SyncWaitingDialog() {
    // This method compares the windows with the present state instead of following single changes,
    // so it may be called at any time and repeatedly.
    if (!Running() || !game_.InWaitingRoom()) {
        CloseWaitingDialog();
        return;
    }
    if (setupDialogOpen_ || beginOpen_) return;
    // A question is open (leave the game?): the waiting dialog waits until
    // it is answered rather than standing over or under it.
    if (game_.iQuestionOpen) {
        QTimer::singleShot(QUESTION_RECHECK_MS, this, &NetworkPlay::SyncWaitingDialog);
        return;
    }
    const bool host = game_.Hosting();
    if (waiting_) {
        // A dialog left from the other role, host or joined, does not fit and is replaced below.
        const bool isHost = qobject_cast<HostWaitingDialog*>(waiting_.data()) != nullptr;
        if (isHost == host) {
            if (!waiting_->isVisible() && window_ && window_->isVisible()) waiting_->show();
            if (host) static_cast<HostWaitingDialog*>(waiting_.data())->Refresh();
            return;
        }
        CloseWaitingDialog();
    }
    QDialog* dialog = host ? static_cast<QDialog*>(new HostWaitingDialog(game_, *this, window_))
                           : static_cast<QDialog*>(new JoinWaitingDialog(game_, *this, window_));
    waiting_ = dialog;
    // With the main window hidden the dialog is made but not shown; a later call shows it once the
    // main window is visible.
    if (!window_ || window_->isVisible()) {
        dialog->show();
        CentreOver(*dialog, window_);
        // The main window keeps the focus (its keys go to the chat window).
        if (window_) window_->activateWindow();
    }
}

void NetworkPlay::CloseWaitingDialog() {
    if (QDialog* d = waiting_.data()) {
        // The pointer is cleared first, so code reached through hide no longer finds the dialog.
        // deleteLater is used because the call may come from one of the dialog's own buttons,
        // whose handler must still return.
        waiting_.clear();
        d->hide();
        d->deleteLater();
    }
}

void NetworkPlay::MainWindowMoved() {
    if (!window_) return;
    if (chat_) chat_->PlaceBeside(*window_);
    if (waiting_ && waiting_->isVisible()) CentreOver(*waiting_, window_);
}

bool NetworkPlay::PassKeyToChat(const QKeyEvent& event) {
    if (!Running() || !chat_ || event.key() == Qt::Key_Backspace) return false;
    // Shift is not in the list: Shift+A arrives as a printable letter and goes to the chat, while
    // Ctrl+C stays with the window. Arrow keys give no text and Enter no printable one, so both
    // stop below.
    if (event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    const QString text = event.text();
    if (text.isEmpty() || !text.at(0).isPrint()) return false;
    chat_->PassKey(event);
    return true;
}

bool NetworkPlay::eventFilter(QObject* watched, QEvent* event) {
    // This runs for every event of the application, so the cheapest tests come first. Returning
    // true swallows the key, and the window it was typed in does not see it.
    if (event->type() != QEvent::KeyPress || !chat_) return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget) return false;
    QWidget* top = widget->window();
    // Keys in other windows, the chat window and dialogs among them, go their normal way.
    if (top != window_ && !qobject_cast<GraphsWindow*>(top)) return false;
    return PassKeyToChat(*static_cast<QKeyEvent*>(event));
}

void NetworkPlay::NewNetworkGameCommand() {
    // A join still waiting for its answer is not Running, so MayLeave asks nothing and the attempt
    // is simply stopped.
    if (Running() || joinPending_) {
        AskAndLeave();
        return;
    }
    if (ShowNetworkGameDialog(window_, game_, *this)) {
        SyncWaitingDialog();
        if (window_) window_->activateWindow();
    }
}

// ---- What the session reports ----

void NetworkPlay::OnEvent(const net::NetEvent& event) {
    switch (event.kind) {
    case net::EventKind::Joined:
    case net::EventKind::Left:
    case net::EventKind::WrongVersion:
    case net::EventKind::Closed:
        emit connectionsChanged();
        break;
    case net::EventKind::Accepted:
        // The chat window is open before joinFinished goes out, so its receivers already find it.
        OpenChatWindow();
        FinishJoin(true, QString());
        break;
    case net::EventKind::Chat:
        AddChatEntry(event);
        break;
    case net::EventKind::Typing:
        if (chat_) chat_->ShowTyping(event.name);
        break;
    case net::EventKind::Notice:
        // The session shows the notice itself (another version, say): a
        // Join waiting for its answer has failed with it.
        if (joinPending_) FinishJoin(false, QString());
        break;
    case net::EventKind::HostClosed:
        // The session has stopped and says so; the windows follow.
        if (joinPending_) FinishJoin(false, QString());
        // Put off until the session's handler has returned, because Stop calls back into the
        // session and its transport.
        QTimer::singleShot(0, this, [this] { Stop(); });
        break;
    default:
        break;
    }
}

void NetworkPlay::AddChatEntry(const net::NetEvent& event) {
    // A line that arrives with no chat window open is dropped, not kept for later.
    if (!chat_) return;
    ChatEntry entry;
    entry.message = event.text;
    entry.heading = event.name;
    entry.red = event.red;
    entry.green = event.green;
    entry.blue = event.blue;
    // Own lines (sent from here, no connection) keep the typing note.
    const bool ownLine = event.connection == net::NO_CONNECTION;
    // A line from another player passes true, an own line false.
    chat_->AddEntry(entry, !ownLine);
}

} // namespace vell
