// The permanent server; see PermanentServer.h.
#include "server/PermanentServer.h"

#include "flow/GameFlow.h"
#include "flow/Timers.h"
#include "formats/LanguageFile.h"
#include "islands/IslandGenerator.h"
#include "islands/ShareOut.h"
#include "model/Board.h"
#include "model/Constants.h"
#include "net/NetId.h"
#include "platform/LocalAddress.h"
#include "protocol/Protocol.h"
#include "server/AdminProtocol.h"

#include <QDateTime>

#include <algorithm>
#include <cstring>

namespace vell {

namespace {

// The language of the server's notices (texts of the language file).
constexpr const char* SERVER_LANGUAGE = "English";
// The name the permanent server announces on the lobby.
constexpr const char* LOBBY_GAME_NAME = "Permanent server";

// Replaces each control character with one '?', so a name holding a line feed cannot break a log
// line in two. The cast matters where char is signed: bytes from 0x80 up, as in UTF-8 names, would
// otherwise be negative and be replaced too.
std::string Plain(const std::string& text) {
    std::string out = text;
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
    return out;
}

// This computer's first IPv4 address that is not the loopback, or empty.
bool AllDigits(const std::string& s) {
    // The empty string is refused explicitly, because all_of is true for an empty range.
    return !s.empty() &&
           std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Joins the words from the given index on with single spaces. An index past the end gives an empty
// text, which the callers take as "nothing was given".
std::string Rest(const std::vector<std::string>& words, size_t from) {
    std::string out;
    for (size_t i = from; i < words.size(); ++i) {
        if (!out.empty()) out += ' ';
        out += words[i];
    }
    return out;
}

// True when a network game can be played on the island with that many
// colours (the share-out of a network game, among colours 0..colours-1).
bool IslandPlayable(int island, int colours) {
    // Works on boards of its own, so the check leaves the running game's board untouched.
    Board generated{};
    GenerateIsland(generated, island);
    Board land{};
    for (int i = 0; i < BOARD_SIZE; ++i)
        if (generated[i].content != SEA && IsLandArea(i)) land[i].content = LAND;
    int32_t kinds[MAX_COLOURS] = {};
    for (int c = 0; c < colours && c < MAX_COLOURS; ++c)
        kinds[c] = KIND_COMPUTER;
    return ShareOutIsland(0, land, kinds) != 0;
}

AdminReply Error(const std::string& why) {
    AdminReply r;
    r.ok = false;
    r.error = why;
    return r;
}

} // namespace

// ---- The lobby ----

LoggingLobby::LoggingLobby(const std::string& url, int gamePort, LogSink log)
    : link_(client_, gamePort), log_(std::move(log)) {
    // The reporter is this object, so failures of the client come back through LobbyFailed and end
    // up in the same log as the reports.
    client_.SetReporter(this);
    client_.SetLobbyAddress(url);
}

bool LoggingLobby::Add(const std::string& name, int version, bool permanent) {
    // Logged before the report is passed on, so the log shows the report ahead of a failure it
    // causes.
    log_("lobby " + Url() + ": add '" + Plain(name) + "' version " + std::to_string(version) +
         (permanent ? " permanent" : "") + " port " + std::to_string(link_.GamePort()));
    return link_.Add(name, version, permanent);
}

void LoggingLobby::Remove() {
    log_("lobby " + Url() + ": remove");
    link_.Remove();
}

void LoggingLobby::Players(const std::string& names, int players, int day) {
    // InFlight is asked before the new report is handed over; afterwards the answer could be about
    // this very report.
    log_("lobby " + Url() + ": players '" + Plain(names) + "' count " + std::to_string(players) +
         " day " + std::to_string(day) +
         (client_.InFlight() ? " (waits for the report in flight)" : ""));
    link_.Players(names, players, day);
}

void LoggingLobby::Day(int day) {
    log_("lobby " + Url() + ": day " + std::to_string(day) +
         (client_.InFlight() ? " (waits for the report in flight)" : ""));
    link_.Day(day);
}

void LoggingLobby::LobbyFailed(LobbyFailure failure, const std::string& text) {
    // Any failure that is neither of the two named kinds is logged as a message. The text comes
    // from outside the program and goes through Plain.
    const char* what = failure == LobbyFailure::Unreachable     ? "unreachable"
                       : failure == LobbyFailure::SoftwareError ? "software error"
                                                                : "message";
    log_("lobby " + Url() + " failed (" + what + "): " + Plain(text));
}

// ---- The server ----

void PermanentServer::Front::WaitingRoomChanged() {
    // Called from inside the rules: look at the new state once they are done.
    server_.ScheduleAfterChange();
}

// Only wires things together: timers get their intervals and signals their slots, but nothing runs
// until Start. The start delay is widened to 64 bits before it is multiplied, so a long delay in
// seconds does not overflow an int.
PermanentServer::PermanentServer(const ServerSettings& settings, const std::string& programFolder,
                                 LogSink log, QObject* parent)
    : QObject(parent), settings_(settings), programFolder_(programFolder), log_(std::move(log)),
      policy_(StartPolicySettings{settings.colours, settings.minPlayers,
                                  static_cast<int64_t>(settings.startAfterS) * MS_PER_S}) {
    game_.programFolder = programFolder_;
    game_.front = &front_;
    stepTimer_.setInterval(settings_.stepMs);
    clockTimer_.setInterval(CLOCK_TICK_MS);
    policyTimer_.setSingleShot(true);
    drainTimer_.setSingleShot(true);
    lobbyTimer_.setInterval(static_cast<int>(settings_.lobbyRefreshS * MS_PER_S));
    connect(&stepTimer_, &QTimer::timeout, this, &PermanentServer::OnStepTick);
    connect(&clockTimer_, &QTimer::timeout, this, &PermanentServer::OnClockTick);
    connect(&policyTimer_, &QTimer::timeout, this, &PermanentServer::OnPolicyWake);
    connect(&drainTimer_, &QTimer::timeout, this, &PermanentServer::Finish);
    connect(&lobbyTimer_, &QTimer::timeout, this, &PermanentServer::OnLobbyRefresh);
    // Finish has two triggers, the transport reporting that it has drained and the drain timer
    // running out. Whichever comes second is ignored there.
    connect(&transport_, &TcpTransport::drained, this, &PermanentServer::Finish);
    connect(&transport_, &TcpTransport::refused, this,
            [this](const QString& address, const QString& reason) {
                metrics_.AcceptRefused(reason.toStdString());
                Log("refused " + address.toStdString() + " at accept: " + reason.toStdString());
            });
    clock_.start();
}

PermanentServer::~PermanentServer() {
    // The session gives the game its previous link back; the transport
    // then cuts what is left.
    session_.reset();
    // The game was given a pointer to front_, so it is taken back before the members are
    // destroyed.
    game_.front = nullptr;
}

// Every log line of the server goes through Plain here, so callers may put player names and
// reasons in as they are.
void PermanentServer::Log(const std::string& line) {
    log_(Plain(line));
}

// Settings that can be wrong (ban list, lobby address, island) are checked before the port is
// opened. Failures after that point have to close the transport again. A missing language file
// only costs the texts of the notices and is no failure.
bool PermanentServer::Start(std::string* error) {
    if (!LoadLanguageFile(game_.texts, programFolder_, SERVER_LANGUAGE))
        Log("warning: no language file " + std::string(SERVER_LANGUAGE) + ".txt in " +
            programFolder_ + "Languages: notices will show " + std::string(TEXT_MISSING));

    // File names are appended to the folder without a separator, so programFolder_ has to end in
    // one.
    const std::string banPath =
        settings_.banPath.empty() ? programFolder_ + SERVER_BAN_FILE : settings_.banPath;
    int skipped = 0;
    if (!bans_.Load(banPath, &skipped)) {
        if (error) *error = "cannot read the ban list " + banPath;
        return false;
    }
    if (skipped > 0)
        Log("ban list " + banPath + ": " + std::to_string(skipped) + " lines are no address");

    // The meter sits between session and transport: the session sends through it, and the
    // transport's events pass it on their way to the session, as wired below. Both directions are
    // set up before Listen, so the first connection already finds them.
    session_ = std::make_unique<net::NetSession>(game_, metrics_.Meter());
    session_->SetObserver(this);
    if (!settings_.lobbyUrl.empty() && !IsLobbyAddress(settings_.lobbyUrl)) {
        if (error) *error = "--lobby " + settings_.lobbyUrl + ": not an http or https address";
        return false;
    }
    metrics_.Meter().SetEvents(session_.get());
    transport_.SetEvents(&metrics_.Meter());
    // The returned text is the reason for refusing, and an empty one lets the address in. The list
    // is consulted at every accept, so a ban or unban counts from the next connection on.
    transport_.SetAcceptCheck([this](const std::string& address) -> std::string {
        return bans_.Contains(address) ? "banned" : std::string();
    });

    // A fixed island is used for every game, so one that cannot be shared out is reported now and
    // not at the first start. A negative number means that none was fixed.
    if (settings_.island >= 0 && !IslandPlayable(settings_.island, settings_.colours)) {
        if (error)
            *error = "island " + std::to_string(settings_.island) + " cannot be shared out among " +
                     std::to_string(settings_.colours) + " colours";
        return false;
    }

    // Only a negative setting stands for the protocol's port; 0 is handed to the transport as it
    // is.
    const int port = settings_.port < 0 ? protocol::NET_PORT : settings_.port;
    if (!transport_.Listen(static_cast<uint16_t>(port), error)) return false;
    session_->SetLocalAddress(LocalAddressText(Port(), protocol::NET_PORT));

    // The default name contains the port, so servers that share a folder but not a port have
    // separate admin sockets.
    adminPath_ = settings_.adminPath.empty() ? programFolder_ + SERVER_ADMIN_PREFIX +
                                                   std::to_string(Port()) + SERVER_ADMIN_SUFFIX
                                             : settings_.adminPath;
    admin_ = std::make_unique<AdminServer>(
        [this](const std::vector<std::string>& words) { return Admin(words); });
    // Stop destroys admin_, which is the very object emitting this signal. The zero timer lets the
    // emission return first.
    connect(admin_.get(), &AdminServer::replied, this, [this] {
        if (stopAfterReply_)
            QTimer::singleShot(0, this, [this] { Stop("stop asked on the admin channel"); });
    });
    if (!admin_->Listen(adminPath_, error)) {
        transport_.StopAll();
        return false;
    }

    net::PlayerIdentity self;
    // Nobody plays here, so the server's identity is never looked at; it
    // writes no identity file.
    self.netId = net::NewNetId();
    self.name = net::PERMANENT_SERVER_NAME;
    // Hosting comes after both sockets are open, so a refusal has to give up the admin socket as
    // well as the port.
    if (!session_->Host(NET_PERMANENT, self)) {
        if (error) *error = "the session refused to host";
        admin_.reset();
        transport_.StopAll();
        return false;
    }
    Log("listening on port " + std::to_string(Port()) + ", admin socket " + adminPath_ + ", " +
        std::to_string(settings_.colours) + " colours, level " + std::to_string(settings_.level) +
        ", start after " + std::to_string(settings_.startAfterS) + " s with at least " +
        std::to_string(settings_.minPlayers) + " players" +
        (settings_.games > 0 ? ", " + std::to_string(settings_.games) + " games" : ""));
    // The lobby is optional: if it cannot be reached, that is logged and the server runs on. An
    // address in the settings wins over the one looked up in the program folder.
    if (settings_.isPublic) {
        std::string problem;
        const std::string url = settings_.lobbyUrl.empty()
                                    ? LobbyAddressSetting(programFolder_, &problem)
                                    : settings_.lobbyUrl;
        if (!problem.empty()) Log("warning: " + problem);
        // The session gets a bare pointer, so lobby_ has to stay alive for as long as the session
        // may use it.
        lobby_ =
            std::make_unique<LoggingLobby>(url, Port(), [this](const std::string& l) { Log(l); });
        session_->SetLobby(lobby_.get());
        // The refresh timer starts only after a successful announcement; an unlisted server has
        // nothing to refresh.
        if (session_->Announce(LOBBY_GAME_NAME)) {
            Log("announced on the lobby");
            lobbyTimer_.start();
        } else
            Log("the lobby could not be reached: the server runs unlisted");
    }
    UpdateTimers();
    return true;
}

// Connections that are still waiting to be accepted do not count as players. Before Start there is
// no session and the answer is 0.
int PermanentServer::AcceptedCount() const {
    if (!session_) return 0;
    int n = 0;
    for (const net::ConnectionInfo& c : session_->Connections())
        if (c.accepted) ++n;
    return n;
}

void PermanentServer::OnEvent(const net::NetEvent& event) {
    // Counted before the log limit below is applied, so the metrics include refusals that the log
    // leaves out.
    metrics_.OnEvent(event);
    if (event.kind == net::EventKind::Refused) {
        const int n = ++refusals_[event.connection];
        // With a limit of N, refusals 1 to N are logged in full, number N + 1 brings this one
        // notice, and later ones are silent until the connection ends.
        if (n == REFUSED_LOG_LIMIT + 1)
            Log("refused " + std::to_string(event.connection) + ": more than " +
                std::to_string(REFUSED_LOG_LIMIT) + " refusals, the rest are counted");
        if (n > REFUSED_LOG_LIMIT) return;
    }
    // The entry is erased when the connection ends. That keeps the map from growing, and if both
    // events come for one connection the total is logged once.
    if (event.kind == net::EventKind::Left || event.kind == net::EventKind::Closed) {
        const auto it = refusals_.find(event.connection);
        if (it != refusals_.end()) {
            if (it->second > REFUSED_LOG_LIMIT)
                Log("refused " + std::to_string(event.connection) + ": " +
                    std::to_string(it->second) + " refusals in all");
            refusals_.erase(it);
        }
    }
    Log(net::FormatEvent(event));
    ScheduleAfterChange();
}

void PermanentServer::ScheduleAfterChange() {
    // Once the session has finished handling what caused it (and once for
    // any number of events in a row).
    if (afterChangePending_) return;
    afterChangePending_ = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared before the call, so a change that AfterChange itself causes schedules another
        // pass and is not lost.
        afterChangePending_ = false;
        AfterChange();
    });
}

// Brings the server's own bookkeeping in line with the session: it notices that a game has ended,
// gives up one that cannot go on, and tells the start policy about a new number of players. It may
// be called at any time; when nothing has changed it only refreshes the timers.
void PermanentServer::AfterChange() {
    if (stopping_ || !session_) return;
    const SessionPhase phase = game_.Phase();
    // inGame_ is the server's view and the phase is the game's. When they differ in this way the
    // game has just ended, and GameOver clears inGame_ so that it is handled once.
    if (inGame_ && phase != SessionPhase::Playing) {
        GameOver(game_.rec.iGameOver == 1, "");
        // GameOver calls Stop after the last game asked for; nothing more is to be started then.
        if (stopping_) return;
    } else if (inGame_ && AcceptedCount() == 0) {
        Abandon("nobody is left to play");
    } else if (inGame_ && game_.rec.iDay >= SERVER_MAX_DAYS) {
        Abandon("day " + std::to_string(SERVER_MAX_DAYS) + " reached");
    }
    const int accepted = AcceptedCount();
    // During a game the number is only remembered. The policy learns it from GameEnded once the
    // game is over.
    if (accepted != accepted_) {
        accepted_ = accepted;
        if (!inGame_) policy_.PlayersChanged(accepted_, Now());
    }
    UpdateTimers();
}

// counted tells a finished game from an abandoned one. Only finished games bring the server closer
// to the limit in settings_.games.
void PermanentServer::GameOver(bool counted, const std::string& why) {
    inGame_ = false;
    metrics_.GameFinished(counted);
    if (counted) ++gamesPlayed_;
    // iDay starts at 0, so a game that ends with iDay at 4 is logged as day 5.
    Log("game over on day " + std::to_string(game_.rec.iDay + 1) +
        (why.empty() ? std::string() : ", " + why) + ", " + std::to_string(gamesPlayed_) +
        " games played" + (settings_.games > 0 ? " of " + std::to_string(settings_.games) : ""));
    // A limit of 0 means no limit. At the limit the policy is not told of the end, so no new
    // countdown begins.
    if (settings_.games > 0 && gamesPlayed_ >= settings_.games) {
        Stop("played " + std::to_string(gamesPlayed_) + " games");
        return;
    }
    // The count is taken afresh, because players may have come or gone since the last pass.
    accepted_ = AcceptedCount();
    policy_.GameEnded(accepted_, Now());
}

void PermanentServer::Abandon(const std::string& why) {
    // The record now looks like that of a finished game, so GameOver gets false explicitly. It
    // also clears inGame_, so a later AfterChange does not take the change of phase for another
    // end and count it.
    game_.rec.iGameOver = 1;
    session_->Say("The game is abandoned: " + why + ".");
    EnterWaitingRoom(game_);
    GameOver(false, "abandoned, " + why);
}

// Both callers, the policy and the admin command, have made sure that no game is running. The
// settings are written into the record again for each game, so nothing an earlier game left in
// these fields carries over.
void PermanentServer::StartGame(const std::string& why) {
    GameRecord& rec = game_.rec;
    rec.iColours = settings_.colours;
    rec.iDifficulty = settings_.difficulty;
    rec.iTimeLimit = settings_.timeLimit;
    for (int c = 0; c < MAX_COLOURS; ++c)
        rec.iLevel[c] = settings_.level;
    // The whole array is cleared, not just its first byte, so no part of an earlier map name stays
    // in the record.
    std::memset(rec.szMapName, 0, sizeof rec.szMapName);
    if (settings_.island >= 0) rec.iIsland = settings_.island;
    Log("starting a game (" + why + ") with " + std::to_string(AcceptedCount()) +
        " joined programs");
    if (!session_->StartNetworkGame(settings_.island < 0,
                                    static_cast<uint32_t>(QDateTime::currentMSecsSinceEpoch()))) {
        Log("the game could not be started; trying again after the quiet period");
        // A failed start is reported to the policy like a finished game, so it waits again before
        // the next try. inGame_ stays false and no game is counted.
        policy_.GameEnded(AcceptedCount(), Now());
        UpdateTimers();
        return;
    }
    inGame_ = true;
    policy_.GameStarted();
    UpdateTimers();
}

// Derives from the current state which timers should run. Every path that changes the state ends
// here, so the timers need no care elsewhere, and an idle server is not woken needlessly.
void PermanentServer::UpdateTimers() {
    if (stopping_) {
        stepTimer_.stop();
        clockTimer_.stop();
        policyTimer_.stop();
        return;
    }
    const bool playing = inGame_ && game_.Phase() == SessionPhase::Playing;
    // start() on a running QTimer begins its interval again. This runs after every tick, so
    // without the comparison the timers would keep putting each other off.
    if (playing != stepTimer_.isActive()) playing ? stepTimer_.start() : stepTimer_.stop();
    // Connection limits (the wait for a connect attempt, floods) need the
    // clock whenever somebody is connected; an empty idle server sleeps.
    const bool clock = playing || (session_ && session_->ConnectionCount() > 0) ||
                       transport_.ConnectionCount() > 0;
    if (clock != clockTimer_.isActive()) clock ? clockTimer_.start() : clockTimer_.stop();
    // A negative time means the policy is waiting for nothing, as is the case during a game.
    const int64_t wake = inGame_ ? -1 : policy_.NextWakeMs();
    if (wake < 0) {
        policyTimer_.stop();
    } else {
        const int64_t delay = std::max<int64_t>(0, wake - Now());
        // A wake time already past gives 0 and fires in the next round of the event loop. A delay
        // too long for an int is cut; the timer then fires early, and OnPolicyWake polls and arms
        // it again.
        policyTimer_.start(static_cast<int>(std::min<int64_t>(delay, INT32_MAX)));
    }
}

void PermanentServer::OnStepTick() {
    StepTimerTick(game_);
    // Called directly, not scheduled: the rules have returned by now, so the new state can be
    // looked at.
    AfterChange();
}

void PermanentServer::OnClockTick() {
    // The game's clock runs only during play, while the session's tick is also needed for
    // connections in the waiting room.
    if (inGame_ && game_.Phase() == SessionPhase::Playing) ClockTimerTick(game_);
    session_->Tick(Now());
    AfterChange();
}

void PermanentServer::OnPolicyWake() {
    if (stopping_ || inGame_) return;
    // One poll can bring an announcement, a start, both or neither. After neither, or an
    // announcement alone, UpdateTimers arms the timer for the next wake time.
    const StartPolicy::Decision d = policy_.Poll(Now());
    if (d.announceSeconds >= 0) {
        const std::string text = "The next game starts in " + std::to_string(d.announceSeconds) +
                                 (d.announceSeconds == 1 ? " second." : " seconds.");
        session_->Say(text);
        Log("countdown: " + std::to_string(d.announceSeconds) + " s");
    }
    if (d.start) {
        StartGame("start policy");
        // StartGame has updated the timers itself, whether it succeeded or not.
        return;
    }
    UpdateTimers();
}

void PermanentServer::OnLobbyRefresh() {
    if (stopping_ || !session_ || !session_->IsPublic()) {
        // The timer ends itself once the game is no longer public.
        lobbyTimer_.stop();
        return;
    }
    const bool playing = inGame_ && game_.Phase() == SessionPhase::Playing;
    // Days in play are reported from 1 up, so 0 is free to say that no game is running.
    session_->ReportLobbyDay(playing ? game_.rec.iDay + 1 : 0);
}

// Order matters. The flag comes first, so that calls made on the way find the server stopping and
// UpdateTimers halts its timers. The admin socket goes next, then the session ends its networking
// while the transport can still send.
void PermanentServer::Stop(const std::string& why) {
    if (stopping_) return;
    stopping_ = true;
    Log("stopping: " + why);
    lobbyTimer_.stop();
    UpdateTimers();
    admin_.reset();
    if (session_) session_->StopNetworking();
    // Started before StopAll: if drained comes at once, Finish stops this timer. Started
    // afterwards, it would run on after the end.
    drainTimer_.start(SERVER_DRAIN_MS);
    transport_.StopAll(); // `drained` may come at once
}

void PermanentServer::Finish() {
    // The transport may report drained while the server is in normal service; that is no reason to
    // finish.
    if (finished_ || !stopping_) return;
    finished_ = true;
    drainTimer_.stop();
    Log("stopped after " + std::to_string(gamesPlayed_) + " games");
    emit finished(0);
}

// ---- The admin channel ----

std::vector<net::ConnectionInfo> PermanentServer::Named(const std::string& name) const {
    // Returns copies, so the result stays usable after a connection is kicked.
    std::vector<net::ConnectionInfo> out;
    for (const net::ConnectionInfo& c : session_->Connections())
        if (c.accepted && c.name == name) out.push_back(c);
    // A number is tried only when no accepted player has that very name, so a player called "12"
    // is found by name first. Nine digits at most (999999999) fit an int, so stoi cannot throw.
    if (out.empty() && AllDigits(name) && name.size() < 10) {
        const int id = std::stoi(name);
        // Unlike the search by name, this also finds connections that are not accepted yet, so
        // they can be kicked by number.
        for (const net::ConnectionInfo& c : session_->Connections())
            if (c.id == id) out.push_back(c);
    }
    return out;
}

AdminReply PermanentServer::Metrics() const {
    // The gauges are values of the moment and are read on request; the running counters are kept
    // by metrics_ itself.
    ServerGauges g;
    g.connectionsOpen = transport_.ConnectionCount();
    g.accepted = AcceptedCount();
    g.playing = inGame_;
    g.day = inGame_ ? game_.rec.iDay + 1 : 0;
    AdminReply reply;
    reply.lines = metrics_.Lines(g);
    return reply;
}

// The admin socket's handler. It runs inside AdminServer::Serve, which answers an empty request
// itself, so words[0] exists. What it returns is written to the client after it has returned.
AdminReply PermanentServer::Admin(const std::vector<std::string>& words) {
    Log("admin: " + JoinAdminWords(words));
    if (stopping_) return Error("the server is stopping");
    const std::string& command = words[0];
    AdminReply reply;
    if (command == "status") {
        if (words.size() != 1) return Error("status takes no arguments");
        reply = Status();
    } else if (command == "metrics") {
        if (words.size() != 1) return Error("metrics takes no arguments");
        reply = Metrics();
    } else if (command == "say") {
        const std::string text = Rest(words, 1);
        if (text.empty()) return Error("say needs a text");
        // A text that is too long is refused as a whole, not cut, so the operator knows that
        // nothing was said.
        if (text.size() > protocol::MAX_CHAT_CHARS)
            return Error("a chat line holds at most " + std::to_string(protocol::MAX_CHAT_CHARS) +
                         " characters");
        session_->Say(text);
    } else if (command == "kick") {
        reply = Kick(words);
    } else if (command == "ban") {
        reply = Ban(words);
    } else if (command == "unban") {
        reply = Unban(words);
    } else if (command == "start") {
        if (words.size() != 1) return Error("start takes no arguments");
        if (inGame_) return Error("a game is running");
        std::string why;
        if (!StartPolicy::OperatorMayStart(AcceptedCount(), &why)) return Error(why);
        StartGame("asked on the admin channel");
    } else if (command == "stop") {
        if (words.size() != 1) return Error("stop takes no arguments");
        // Only a flag: stopping here would close the admin socket before the "ok" is sent. The
        // stop follows once the reply has been written.
        stopAfterReply_ = true;
    } else if (command == "help") {
        reply.lines = {"status",           "metrics",       "say TEXT", "kick NAME|NUMBER [REASON]",
                       "ban ADDRESS|NAME", "unban ADDRESS", "start",    "stop"};
    } else {
        return Error("unknown command '" + Plain(command) + "' (try help)");
    }
    if (!reply.ok) Log("admin: error: " + reply.error);
    // Commands can remove players or start a game, so the state is looked at again after each one.
    ScheduleAfterChange();
    return reply;
}

AdminReply PermanentServer::Status() const {
    AdminReply r;
    const SessionPhase phase = game_.Phase();
    const bool playing = inGame_ && phase == SessionPhase::Playing;
    r.lines.push_back("port " + std::to_string(Port()));
    r.lines.push_back(std::string("state ") + (playing ? "playing" : "waiting"));
    r.lines.push_back("games-played " + std::to_string(gamesPlayed_) +
                      (settings_.games > 0 ? " of " + std::to_string(settings_.games) : ""));
    r.lines.push_back("players " + std::to_string(AcceptedCount()) + " min " +
                      std::to_string(settings_.minPlayers) + " colours " +
                      std::to_string(settings_.colours));
    if (!inGame_ && policy_.CountingDown()) {
        const int64_t left = std::max<int64_t>(0, policy_.DeadlineMs() - Now());
        // Rounded up to whole seconds: 1500 ms left give (1500 + 999) / 1000 = 2, and the line
        // reads 0 only when no time is left.
        r.lines.push_back("countdown " + std::to_string((left + MS_PER_S - 1) / MS_PER_S));
    }
    // Island and day are taken from the record only while it describes a game. strnlen bounds the
    // names below, as a name that fills its array has no closing zero.
    if (game_.rec.iPlaying == 1) {
        const GameRecord& rec = game_.rec;
        r.lines.push_back(
            rec.iIsland >= 0
                ? "island " + std::to_string(rec.iIsland)
                : "island map " +
                      QuoteAdminWord(Plain(std::string(
                          rec.szMapName, strnlen(rec.szMapName, sizeof rec.szMapName)))));
        r.lines.push_back("day " + std::to_string(rec.iDay + 1));
        const int c = rec.iCurrentColour;
        // The colour is used as an index into szName, so it is checked against the range first.
        if (playing && c >= 0 && c < MAX_COLOURS)
            r.lines.push_back("to-move " + std::to_string(c) + " " +
                              QuoteAdminWord(Plain(std::string(
                                  rec.szName[c], strnlen(rec.szName[c], sizeof rec.szName[c])))));
        else
            r.lines.push_back("to-move none");
    }
    for (const net::ConnectionInfo& c : session_->Connections()) {
        std::string line = "connection " + std::to_string(c.id) + " " +
                           QuoteAdminWord(Plain(c.name)) + " address " + c.address + " ";
        // An accepted connection without a colour, marked by a negative number, is a watcher.
        if (!c.accepted)
            line += "not-accepted";
        else if (c.colour >= 0)
            line += "colour " + std::to_string(c.colour);
        else
            line += "watching";
        r.lines.push_back(line);
    }
    return r;
}

AdminReply PermanentServer::Kick(const std::vector<std::string>& words) {
    if (words.size() < 2) return Error("kick needs a name");
    const std::vector<net::ConnectionInfo> who = Named(words[1]);
    if (who.empty()) return Error("nobody is connected as '" + Plain(words[1]) + "'");
    // Several people may use the same name. Nobody is kicked on a guess; the numbers in the status
    // lines tell them apart.
    if (who.size() > 1)
        return Error(std::to_string(who.size()) + " connections are named '" + Plain(words[1]) +
                     "': kick by number (see status)");
    std::string reason = Rest(words, 2);
    if (reason.empty()) reason = "kicked by the operator";
    if (!session_->Kick(who[0].id, reason)) return Error("the connection could not be kicked");
    // A default reply has ok set and no lines, so the operator sees just "ok".
    return {};
}

AdminReply PermanentServer::Ban(const std::vector<std::string>& words) {
    if (words.size() != 2) return Error("ban needs one address or name");
    std::vector<std::string> addresses;
    // The word is read as an address first and as a name only if it is none. A name shared by
    // several connections bans each of their addresses, where kick would refuse.
    const std::string canonical = BanList::Canonical(words[1]);
    if (!canonical.empty()) {
        addresses.push_back(canonical);
    } else {
        for (const net::ConnectionInfo& c : Named(words[1]))
            if (!BanList::Canonical(c.address).empty())
                addresses.push_back(BanList::Canonical(c.address));
        if (addresses.empty())
            return Error("'" + Plain(words[1]) +
                         "' is no address and nobody connected has that name");
    }
    AdminReply r;
    for (const std::string& a : addresses) {
        std::string why;
        // An address already on the list is reported as banned again, not as an error. If saving
        // fails, the addresses handled before it stay banned.
        if (!bans_.Contains(a) && !bans_.Add(a, &why)) return Error(why);
        r.lines.push_back("banned " + a);
        Log("banned " + a);
    }
    // Whoever is connected from a banned address leaves now.
    for (const net::ConnectionInfo& c : session_->Connections())
        if (bans_.Contains(c.address)) session_->Kick(c.id, "banned");
    return r;
}

AdminReply PermanentServer::Unban(const std::vector<std::string>& words) {
    if (words.size() != 2) return Error("unban needs one address");
    std::string why;
    // Only addresses are taken here, not names: the list stores no names, and Remove compares the
    // canonical text.
    if (!bans_.Remove(words[1], &why)) return Error(why);
    AdminReply r;
    // Remove succeeded, so the word is an address and its canonical text is not empty.
    r.lines.push_back("unbanned " + BanList::Canonical(words[1]));
    Log("unbanned " + BanList::Canonical(words[1]));
    return r;
}

} // namespace vell
