// Network play of the desktop program; see NetworkPlay.h.
#include "ui/network/NetworkPlay.h"

#include "flow/GameFlow.h"
#include "flow/NewGame.h"
#include "model/Game.h"
#include "net/NetId.h"
#include "net/NetSession.h"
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
// A start the policy wants while a dialog or question is open is tried
// again this much later.
constexpr int POLICY_RETRY_MS = 1000;

uint32_t TickCount() {
    return static_cast<uint32_t>(QDateTime::currentMSecsSinceEpoch());
}

} // namespace

// ---- The unreachable lobby ----

bool UnreachableLobby::Add(const std::string&, int, bool) {
    problem_ = {true, true, ""};
    return false;
}

int UnreachableLobby::List(bool showErrors) {
    problem_ = showErrors ? LobbyProblem{true, true, ""} : LobbyProblem{};
    return 0;
}

// ---- The program's lobby ----

ClientLobby::ClientLobby(const Game& game, LobbyClient& client, LobbyLinkQt& link)
    : client_(client), link_(link) {
    client_.SetReporter(this);
    client_.SetLobbyAddress(LobbyAddressSetting(game.programFolder));
}

ClientLobby::~ClientLobby() {
    client_.SetReporter(nullptr);
}

bool ClientLobby::Add(const std::string& name, int version, bool permanent) {
    problem_ = {};
    return link_.Add(name, version, permanent);
}
void ClientLobby::Remove() {
    link_.Remove();
}
void ClientLobby::Players(const std::string& names, int players, int day) {
    link_.Players(names, players, day);
}
void ClientLobby::Day(int day) {
    link_.Day(day);
}
int ClientLobby::List(bool showErrors) {
    problem_ = {};
    return client_.LobbyList(showErrors);
}
std::vector<LobbyGame> ClientLobby::Games() const {
    return client_.PublicGames();
}

void ClientLobby::LobbyFailed(LobbyFailure failure, const std::string& text) {
    problem_.failed = true;
    problem_.unreachable = failure == LobbyFailure::Unreachable;
    problem_.text = text;
}

// ---- Network play ----

NetworkPlay::NetworkPlay(Game& game, QWidget* window, GameClock* clock, QObject* parent)
    : QObject(parent), game_(game), window_(window), hostPort_(GAME_PORT), program_(game, clock),
      policy_(StartPolicySettings{}) {
    clientLobby_ = std::make_unique<ClientLobby>(game_, program_.Lobby(), program_.LobbyLink());
    lobby_ = clientLobby_.get();
    program_.SetObserver(this);
    program_.SetLobbyLink(lobby_);
    QCoreApplication::instance()->installEventFilter(this);
    connect(&program_, &NetworkProgram::joinFailedBecause, this,
            [this](ConnectFailure reason, const QString& address, int waitedMs) {
                if (joinPending_)
                    FinishJoin(false, Text(TEXT_CANNOT_JOIN) + QStringLiteral("\n\n") +
                                          ConnectFailureText(game_, reason, address, waitedMs));
            });
    policyTimer_.setSingleShot(true);
    connect(&policyTimer_, &QTimer::timeout, this, &NetworkPlay::OnPolicyWake);
}

NetworkPlay::~NetworkPlay() {
    QCoreApplication::instance()->removeEventFilter(this);
    policyTimer_.stop();
    program_.SetObserver(nullptr);
    delete waiting_.data();
    delete chat_.data();
}

void NetworkPlay::SetLobby(DesktopLobby* lobby) {
    lobby_ = lobby ? lobby : clientLobby_.get();
    program_.SetLobbyLink(lobby_);
}

QString NetworkPlay::Text(int number) const {
    return QString::fromUtf8(game_.TextOf(number));
}

std::string NetworkPlay::LocalAddress() const {
    return program_.LocalAddress(hostPort_);
}

bool NetworkPlay::Running() const {
    return program_.Networked();
}

uint16_t NetworkPlay::ListeningPort() const {
    return program_.ListeningPort();
}

void NetworkPlay::Tell(const QString& text, const QString& caption, bool warning) {
    if (tell) {
        tell(text, caption, warning);
        return;
    }
    QWidget* owner = waiting_ && waiting_->isVisible() ? waiting_.data() : window_;
    if (warning) {
        QMessageBox box(QMessageBox::Warning, caption, text, QMessageBox::Ok, owner);
        LabelMessageBoxButtons(box, game_.texts);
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

void NetworkPlay::Prepare() {
    stopping_ = false;
    policyTimer_.stop();
    accepted_ = 0;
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

bool NetworkPlay::StartHosting(int role, const std::string& name, uint16_t port) {
    Prepare();
    std::string error;
    if (!program_.Host(role, Identity(game_, name), port, &error)) {
        program_.Stop();
        Tell(ListenFailureText(game_, program_.LastListenFailure(), port), Text(TEXT_NETWORK_ERROR),
             true);
        return false;
    }
    ownName_ = name;
    return true;
}

bool NetworkPlay::AnnounceOrSay(const std::string& name, int textNumber, int adviceNumber) {
    if (Session()->Announce(name)) return true;
    const LobbyProblem problem = lobby_->LastProblem();
    QString text;
    if (problem.failed && !problem.unreachable && !problem.text.empty())
        text = QString::fromStdString(problem.text); // the lobby's own word
    else
        text = Text(textNumber) + QLatin1Char(' ') + QString::fromStdString(lobby_->Address()) +
               QStringLiteral(".\n\n") + Text(adviceNumber);
    Stop();
    Tell(text, QString::fromUtf8(PROGRAM_CAPTION));
    return false;
}

bool NetworkPlay::Host(const std::string& name, bool makePublic) {
    if (Running() || joinPending_) return false;
    if (!StartHosting(NET_HOST, name, hostPort_)) return false;
    // A public game that cannot be listed says why and what to do; nothing
    // stays running.
    if (makePublic && !AnnounceOrSay(name, TEXT_CANNOT_LIST_GAME, TEXT_CANNOT_LIST_GAME_ADVICE))
        return false;
    OpenChatWindow();
    UpdateTitle(game_);
    return true;
}

bool NetworkPlay::Join(const std::string& address, const std::string& name) {
    if (Running() || joinPending_) return false;
    Prepare();
    ownName_ = name;
    std::string error;
    if (!program_.Join(address, Identity(game_, name), &error)) {
        Stop();
        Tell(Text(TEXT_CANNOT_JOIN) + QStringLiteral("\n\n") + BadAddressText(game_, address),
             QString::fromUtf8(PROGRAM_CAPTION));
        return false;
    }
    joinPending_ = true;
    return true;
}

void NetworkPlay::FinishJoin(bool ok, const QString& message) {
    if (!joinPending_) return;
    joinPending_ = false;
    if (!ok) {
        Stop();
        if (!message.isEmpty()) TellLater(message, QString::fromUtf8(PROGRAM_CAPTION));
    }
    emit joinFinished(ok);
}

bool NetworkPlay::BecomePermanentServer(uint16_t port) {
    if (Running() || joinPending_) return false;
    if (!StartHosting(NET_PERMANENT, net::PERMANENT_SERVER_NAME, port != 0 ? port : hostPort_))
        return false;
    if (!AnnounceOrSay(LOBBY_PERMANENT_NAME, TEXT_CANNOT_LIST_SERVER,
                       TEXT_CANNOT_LIST_SERVER_ADVICE))
        return false;
    // Games start by the start policy, as vell-server's do; the colours of
    // the last game, all of them when it had too few.
    StartPolicySettings settings;
    settings.colours = game_.rec.iColours >= MIN_COLOURS && game_.rec.iColours <= MAX_COLOURS
                           ? game_.rec.iColours
                           : MAX_COLOURS;
    settings.quietMs = quietMs_;
    policy_ = StartPolicy(settings);
    OpenChatWindow();
    UpdateTitle(game_);
    if (window_) window_->activateWindow();
    return true;
}

void NetworkPlay::Stop() {
    if (stopping_) return;
    stopping_ = true;
    joinPending_ = false;
    policyTimer_.stop();
    inGame_ = false;
    program_.Stop();
    LeaveWaitingRoom(game_);
    CloseWaitingDialog();
    CloseChatWindow();
    UpdateTitle(game_);
    stopping_ = false;
    emit stopped();
}

// ---- The permanent server's start policy ----

void NetworkPlay::SetStartQuietMs(int64_t ms) {
    quietMs_ = ms;
}

int NetworkPlay::AcceptedCount() const {
    int n = 0;
    if (Session())
        for (const net::ConnectionInfo& c : Session()->Connections())
            if (c.accepted) ++n;
    return n;
}

void NetworkPlay::PolicyChanged() {
    if (stopping_ || !Running() || game_.iNetworkStatus != NET_PERMANENT) return;
    const int64_t now = program_.Now();
    const bool playing = !game_.InWaitingRoom();
    if (inGame_ && !playing) {
        inGame_ = false;
        accepted_ = AcceptedCount();
        policy_.GameEnded(accepted_, now);
    } else if (!inGame_ && playing) {
        inGame_ = true; // started by Begin
        policy_.GameStarted();
    }
    const int accepted = AcceptedCount();
    if (accepted != accepted_) {
        accepted_ = accepted;
        if (!inGame_) policy_.PlayersChanged(accepted_, now);
    }
    const int64_t wake = inGame_ ? -1 : policy_.NextWakeMs();
    if (wake < 0) {
        policyTimer_.stop();
        return;
    }
    policyTimer_.start(static_cast<int>(std::clamp<int64_t>(wake - now, 0, INT32_MAX)));
}

void NetworkPlay::OnPolicyWake() {
    if (stopping_ || !Running() || inGame_ || game_.iNetworkStatus != NET_PERMANENT) return;
    // Not while the New Game dialog of Begin or a question is open: later.
    if (beginOpen_ || game_.iQuestionOpen) {
        policyTimer_.start(POLICY_RETRY_MS);
        return;
    }
    const StartPolicy::Decision d = policy_.Poll(program_.Now());
    if (d.announceSeconds >= 0) Session()->Say(StartPolicy::CountdownText(d.announceSeconds));
    if (d.start) {
        StartPermanentGame();
        return;
    }
    PolicyChanged();
}

void NetworkPlay::StartPermanentGame() {
    GameRecord& rec = game_.rec;
    rec.iColours = policy_.Colours();
    std::memset(rec.szMapName, 0, sizeof rec.szMapName);
    if (Session()->StartNetworkGame(true, TickCount())) {
        inGame_ = true;
        policy_.GameStarted();
        CloseWaitingDialog();
    } else {
        policy_.GameEnded(AcceptedCount(), program_.Now());
    }
    PolicyChanged();
}

// ---- The waiting room ----

std::vector<std::string> NetworkPlay::WaitingNames() const {
    std::vector<std::string> names;
    if (!Session()) return names;
    if (game_.iNetworkStatus == NET_HOST) names.push_back(ownName_);
    for (const net::ConnectionInfo& c : Session()->Connections())
        if (!c.name.empty()) names.push_back(c.name);
    return names;
}

int NetworkPlay::ConnectionCount() const {
    return Session() ? Session()->ConnectionCount() : 0;
}

void NetworkPlay::Begin() {
    if (!Session() || !game_.Hosting() || beginOpen_) return;
    if (ConnectionCount() == 0) {
        Tell(Text(TEXT_NOBODY_JOINED), QString::fromUtf8(PROGRAM_CAPTION));
        return;
    }
    beginOpen_ = true;
    if (waiting_) waiting_->hide();
    game_.random.Seed(TickCount());
    const int proposed = static_cast<int>(game_.random.Next() % PROPOSED_ISLAND_MODULO);
    GameSetup chosen = SetupOf(game_.rec);
    // The front end proposes islands 1-based.
    const bool ok = game_.front->RunNewGameDialog(NEW_GAME_NETWORK, proposed + 1, chosen);
    beginOpen_ = false;
    if (ok && Session() && game_.Hosting()) {
        // The settings it produced go into the record; the session gives
        // out the colours and makes the island.
        ApplySetup(chosen, game_.rec);
        if (Session()->StartNetworkGame(true, TickCount())) {
            PolicyChanged();
            CloseWaitingDialog();
            return;
        }
    }
    SyncWaitingDialog();
}

void NetworkPlay::CancelHosting() {
    if (!Session()) return;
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
    chat->setAttribute(Qt::WA_DeleteOnClose);
    chat->sendLine = [this](const std::string& line) {
        if (Session()) Session()->SendChat(line);
    };
    chat->sendTyping = [this] {
        if (Session()) Session()->SendChatTyping();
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
    chat_.clear();
}

void NetworkPlay::WaitingRoomChanged() {
    // Called from inside the rules: act once they are done.
    QTimer::singleShot(0, this, &NetworkPlay::SyncWaitingDialog);
    QTimer::singleShot(0, this, &NetworkPlay::PolicyChanged);
}

void NetworkPlay::SetSetupDialogOpen(bool open) {
    setupDialogOpen_ = open;
    if (!open) SyncWaitingDialog();
}

void NetworkPlay::SyncWaitingDialog() {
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
    if (!window_ || window_->isVisible()) {
        dialog->show();
        CentreOver(*dialog, window_);
        // The main window keeps the focus (its keys go to the chat window).
        if (window_) window_->activateWindow();
    }
}

void NetworkPlay::CloseWaitingDialog() {
    if (QDialog* d = waiting_.data()) {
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
    if (event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    const QString text = event.text();
    if (text.isEmpty() || !text.at(0).isPrint()) return false;
    chat_->PassKey(event);
    return true;
}

bool NetworkPlay::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress || !chat_) return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget) return false;
    QWidget* top = widget->window();
    if (top != window_ && !qobject_cast<GraphsWindow*>(top)) return false;
    return PassKeyToChat(*static_cast<QKeyEvent*>(event));
}

void NetworkPlay::NewNetworkGameCommand() {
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
    // The start policy looks at the new state once the session is done.
    if (game_.iNetworkStatus == NET_PERMANENT)
        QTimer::singleShot(0, this, &NetworkPlay::PolicyChanged);
    switch (event.kind) {
    case net::EventKind::Joined:
    case net::EventKind::Left:
    case net::EventKind::WrongVersion:
    case net::EventKind::Closed:
        emit connectionsChanged();
        break;
    case net::EventKind::Accepted:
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
        QTimer::singleShot(0, this, [this] { Stop(); });
        break;
    default:
        break;
    }
}

void NetworkPlay::AddChatEntry(const net::NetEvent& event) {
    if (!chat_) return;
    ChatEntry entry;
    entry.message = event.text;
    entry.heading = event.name;
    entry.red = event.red;
    entry.green = event.green;
    entry.blue = event.blue;
    // Own lines (sent from here, no connection) keep the typing note.
    const bool ownLine = event.connection == net::NO_CONNECTION;
    chat_->AddEntry(entry, !ownLine);
}

} // namespace vell
