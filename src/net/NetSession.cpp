// The network session; see NetSession.h for what it does and the checks
// the host makes. The order of the sends and the state each handler sets
// follow the protocol's message table; where a check refuses a message, the
// host's state is left exactly as it was and nothing is relayed.
//
// Connection records are never freed while a handler runs (a handler may
// close its own connection, or another one, through the rules): a closed
// record is marked and removed once the outermost event is done.
#include "net/NetSession.h"

#include "flow/GameFlow.h"
#include "flow/Moves.h"
#include "formats/MapFile.h"
#include "islands/IslandGenerator.h"
#include "islands/ShareOut.h"
#include "model/Board.h"
#include "model/ColourSchemes.h"
#include "model/Game.h"
#include "model/Provinces.h"
#include "protocol/NetTrace.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace vell::net {

using namespace protocol;

namespace {

// The name a colour gets before a network game gives it a player: "#1".."#6".
constexpr char UNNAMED_PREFIX = '#';
// A received day number carries only its low 8 bits.
constexpr int DAY_BYTE_VALUES = 256;
constexpr int DAY_BYTE_HALF = 128;
// Names kept in the record: 63 characters and the terminator.
constexpr size_t RECORD_NAME_CHARS = NAME_CHARS - 1;
// UpdateLobbyPlayers: the name budget is this many characters shared
// among the players, at least LOBBY_NAME_MIN each, for at most
// LOBBY_MAX_CONNECTION_NAMES joined players.
constexpr int LOBBY_NAME_BUDGET = 30;
constexpr int LOBBY_NAME_MIN = 5;
constexpr int LOBBY_MAX_CONNECTION_NAMES = 5;
constexpr const char* LOBBY_PERMANENT_TEXT = "Permanent Server";
// The control character above the printable ones.
constexpr unsigned char DELETE_CHAR = 127;
// The caption of the message shown when the host has gone.
constexpr const char* HOST_GONE_CAPTION = "Network Message";

std::string Bounded(const char* text, size_t size) {
    return std::string(text, strnlen(text, size));
}

void SetName(char (&field)[NAME_CHARS], const std::string& name) {
    std::memset(field, 0, sizeof field);
    std::memcpy(field, name.data(), std::min(name.size(), RECORD_NAME_CHARS));
}

// Control characters shown as '?', for one-line logs.
std::string Printable(const std::string& s) {
    std::string out = s;
    for (char& ch : out) {
        const auto u = static_cast<unsigned char>(ch);
        if (u < ' ' || u == DELETE_CHAR) ch = '?';
    }
    return out;
}

// The full day nearest to `known` whose low 8 bits are `low`.
int UnwrapDay(int known, int low) {
    if (known < 0) known = 0;
    int day = (known & ~(DAY_BYTE_VALUES - 1)) | (low & (DAY_BYTE_VALUES - 1));
    if (day < known - DAY_BYTE_HALF) day += DAY_BYTE_VALUES;
    if (day > known + DAY_BYTE_HALF && day >= DAY_BYTE_VALUES) day -= DAY_BYTE_VALUES;
    return day;
}

Sound SoundOf(int number) {
    switch (number) {
    case NET_SOUND_CONNECT:
        return Sound::Connect;
    case NET_SOUND_DISCONNECT:
        return Sound::Disconnect;
    case NET_SOUND_NEW_GAME:
        return Sound::NewGame;
    default:
        return Sound::Surrender;
    }
}

bool PlaysSound(int number) {
    return number == NET_SOUND_CONNECT || number == NET_SOUND_DISCONNECT ||
           number == NET_SOUND_NEW_GAME || number == NET_SOUND_SURRENDER ||
           number == NET_SOUND_TIMED_OUT;
}

bool SameShared(const Hex& a, const Hex& b) {
    return a.content == b.content && a.colour == b.colour && a.moved == b.moved &&
           a.treasury == b.treasury;
}

} // namespace

struct NetSession::Connection {
    ConnectionId id = NO_CONNECTION;
    std::string address;
    StreamCutter cutter;
    std::string name;
    int colour = -1; // iPlayerColour
    uint8_t red = 0, green = 0, blue = 0;
    int32_t netId = 0;
    bool accepted = false;
    bool attempted = false; // a connect attempt was handled
    bool closed = false;    // closed; removed when no handler runs
    bool overLimit = false; // our output for it passed the limit
    int64_t openedMs = 0;
    bool openedKnown = false;
    int64_t windowStartMs = 0;
    int windowMessages = 0;
    size_t windowBytes = 0;
};

// Hands the messages of one stream to the session.
class NetSession::Sink : public MessageSink {
  public:
    Sink(NetSession& s, Connection* c) : s_(s), c_(c) {}
    bool OnMessage(int32_t type, const uint8_t* payload, size_t size) override {
        if (!c_) return s_.HandleAtJoined(type, payload, size);
        Connection& c = *c_;
        if (c.closed) return false;
        if (++c.windowMessages > MESSAGE_BUDGET) {
            s_.CloseForLimit(c, "more than " + std::to_string(MESSAGE_BUDGET) + " messages in " +
                                    std::to_string(FLOOD_WINDOW_MS / MS_PER_SECOND) + " s");
            return false;
        }
        return s_.HandleAtHost(c, type, payload, size) && !c.closed;
    }

  private:
    NetSession& s_;
    Connection* c_;
};

// Counts the handlers running, and removes closed records after the last.
class NetSession::Busy {
  public:
    explicit Busy(NetSession& s) : s_(s) { ++s_.busy_; }
    ~Busy() {
        if (--s_.busy_ == 0) s_.Reap();
    }
    Busy(const Busy&) = delete;
    Busy& operator=(const Busy&) = delete;

  private:
    NetSession& s_;
};

NetSession::NetSession(Game& game, Transport& transport)
    : game_(game), transport_(transport), previousLink_(game.net) {
    game_.net = this;
}

NetSession::~NetSession() {
    if (game_.Networked()) StopNetworking();
    game_.net = previousLink_;
}

void NetSession::SetObserver(SessionObserver* observer) {
    observer_ = observer;
}

void NetSession::SetLobby(LobbyLink* lobby) {
    lobby_ = lobby ? lobby : &nullLobby_;
}

int NetSession::Role() const {
    return game_.iNetworkStatus;
}

std::string NetSession::LocalAddress() const {
    return localAddress_;
}

// ---- Roles ----

bool NetSession::Host(int role, const PlayerIdentity& self) {
    if (role != NET_HOST && role != NET_PERMANENT) return false;
    if (game_.Networked()) StopNetworking();
    self_ = self;
    if (role == NET_PERMANENT && self_.name.empty()) self_.name = PERMANENT_SERVER_NAME;
    game_.iNetworkStatus = role;
    connectionCount_ = 0;
    netGameStarted_ = 0;
    EnterWaitingRoom(game_);
    return true;
}

void NetSession::Join(const PlayerIdentity& self) {
    if (game_.Networked()) StopNetworking();
    self_ = self;
    game_.iNetworkStatus = NET_JOINED;
    hostLink_ = NO_CONNECTION;
    hostAccepted_ = false;
    ownColour_ = -1;
    netGameStarted_ = 0;
    EnterWaitingRoom(game_);
}

bool NetSession::Announce(const std::string& name) {
    if (!game_.Hosting()) return false;
    if (!lobby_->Add(name, NET_VERSION, game_.iNetworkStatus == NET_PERMANENT)) return false;
    isPublic_ = true;
    lobby_->Day(0);
    return true;
}

// ---- Events from the transport ----

void NetSession::Opened(ConnectionId id) {
    Busy busy(*this);
    if (game_.Hosting()) {
        int open = 0;
        for (const auto& c : connections_)
            if (!c->closed) ++open;
        if (open >= MAX_CONNECTIONS) {
            transport_.Close(id);
            Emit({EventKind::Closed, id, -1, 0, "",
                  "more than " + std::to_string(MAX_CONNECTIONS) + " connections"});
            return;
        }
        auto c = std::make_unique<Connection>();
        c->id = id;
        c->address = transport_.PeerAddress(id);
        c->openedMs = nowMs_;
        c->openedKnown = clockKnown_;
        c->windowStartMs = nowMs_;
        connections_.push_back(std::move(c));
        ++connectionCount_;
        if (!netGameStarted_) FlashIfInactive(game_);
        return;
    }
    if (game_.iNetworkStatus == NET_JOINED && hostLink_ == NO_CONNECTION) {
        hostLink_ = id;
        hostCutter_ = std::make_unique<StreamCutter>();
        ConnectAttempt m;
        m.netId = self_.netId;
        m.name = self_.name.substr(0, MAX_NAME_CHARS);
        m.red = self_.red;
        m.green = self_.green;
        m.blue = self_.blue;
        Encode(m, scratch_);
        SendRaw(id, scratch_);
        Emit({EventKind::Connected, id, -1, 0, Printable(self_.name), ""});
        return;
    }
    transport_.Close(id); // not ours: no network game, or a second link to a host
}

void NetSession::Received(ConnectionId id, const uint8_t* data, size_t size) {
    Busy busy(*this);
    NetTrace("-> Receiving data");
    NetTrace("received a stream of size " + std::to_string(size));
    if (game_.Hosting()) {
        Connection* c = Find(id);
        if (!c) return;
        c->windowBytes += size;
        if (c->windowBytes > BYTE_BUDGET) {
            CloseForLimit(*c, "more than " + std::to_string(BYTE_BUDGET) + " bytes in " +
                                  std::to_string(FLOOD_WINDOW_MS / MS_PER_SECOND) + " s");
            return;
        }
        Sink sink(*this, c);
        if (c->cutter.Feed(data, size, sink) == CutResult::Broken && !c->closed)
            CloseForLimit(*c, "a header announces a payload longer than " +
                                  std::to_string(MAX_PAYLOAD_BYTES) + " bytes or a negative one");
        return;
    }
    if (game_.iNetworkStatus == NET_JOINED && id == hostLink_ && hostCutter_) {
        Sink sink(*this, nullptr);
        if (hostCutter_->Feed(data, size, sink) == CutResult::Broken) {
            transport_.Close(hostLink_);
            hostLink_ = NO_CONNECTION;
            HostGone();
        }
    }
}

void NetSession::Closed(ConnectionId id) {
    Busy busy(*this);
    if (game_.Hosting()) {
        if (Connection* c = Find(id)) LoseConnection(*c, "", false);
        return;
    }
    if (game_.iNetworkStatus == NET_JOINED && id == hostLink_) {
        hostLink_ = NO_CONNECTION;
        HostGone();
    }
}

void NetSession::Tick(int64_t nowMs) {
    Busy busy(*this);
    nowMs_ = nowMs;
    clockKnown_ = true;
    if (!game_.Hosting()) return;
    for (size_t k = 0; k < connections_.size(); ++k) {
        Connection& c = *connections_[k];
        if (c.closed) continue;
        if (!c.openedKnown) { // opened before the clock was known: its time starts now
            c.openedMs = nowMs;
            c.openedKnown = true;
            c.windowStartMs = nowMs - FLOOD_WINDOW_MS;
        }
        if (nowMs - c.windowStartMs >= FLOOD_WINDOW_MS) {
            c.windowStartMs = nowMs;
            c.windowMessages = 0;
            c.windowBytes = 0;
        }
        if (!c.attempted && nowMs - c.openedMs >= CONNECT_TIMEOUT_MS)
            CloseForLimit(c, "no connect attempt within " +
                                 std::to_string(CONNECT_TIMEOUT_MS / MS_PER_SECOND) + " s");
        else if (c.overLimit || transport_.Pending(c.id) > PENDING_LIMIT_BYTES)
            CloseForLimit(c, "more than " + std::to_string(PENDING_LIMIT_BYTES) +
                                 " bytes of output unread");
    }
}

// ---- The host's handling ----

bool NetSession::HandleAtHost(Connection& from, int32_t type, const uint8_t* p, size_t n) {
    if (!from.accepted) {
        if (type == NET_CONNECT_ATTEMPT && !from.attempted) return OnConnectAttempt(from, p, n);
        Refuse(from, type, from.attempted ? "its connect attempt was refused" : "not accepted yet");
        return true;
    }
    if (IsForJoinedOnly(type)) {
        Refuse(from, type, "meant for joined programs");
        return true;
    }
    switch (type) {
    case NET_CONNECT_ATTEMPT:
        Refuse(from, type, "a second connect attempt");
        return true;
    case NET_UPDATE_SCREEN:
        if (!DecodeEmpty(p, n)) return Refuse(from, type, "malformed"), true;
        if (!IsMover(from)) return Refuse(from, type, NotMoverReason(from)), true;
        EncodeEmpty(NET_UPDATE_SCREEN, scratch_);
        SendToAll(scratch_, from.id);
        RedrawAll(game_);
        return true;
    case NET_WHOLE_WORLD:
        return OnWholeWorldAtHost(from, p, n);
    case NET_CHANGE_HEX:
        return OnChangeHexAtHost(from, p, n);
    case NET_HOLDING:
        return OnHoldingAtHost(from, p, n);
    case NET_END_TURN: {
        if (!DecodeEmpty(p, n)) return Refuse(from, type, "malformed"), true;
        const int c = from.colour;
        if (c < 0 || c != game_.rec.iCurrentColour || !GameRunning(game_) ||
            game_.rec.iTakenOver[c] != 0 || game_.InWaitingRoom())
            return Refuse(from, type, NotMoverReason(from)), true;
        NetTrace("-> Read end turn");
        CheckerVerdict verdict;
        checker_->Settle(game_, verdict);
        ApplyVerdict(from, verdict, false); // the turn's end sends the host's board to all
        EndTurn(game_);
        return true;
    }
    case NET_VICTORY: {
        Victory m;
        if (!Decode(p, n, m)) return Refuse(from, type, "malformed"), true;
        NetTrace("-> Read victory");
        if (!GameRunning(game_)) return Refuse(from, type, "no game is running"), true;
        if (IsMover(from)) {
            CheckerVerdict verdict;
            checker_->Settle(game_, verdict);
            ApplyVerdict(from, verdict);
        }
        // The host's own check decides; it declares the winner itself and
        // sends whole world, update screen and victory to everybody.
        if (!CheckVictory(game_)) return Refuse(from, type, "the host sees no winner"), true;
        return true;
    }
    case NET_SURRENDER:
        return OnSurrenderAtHost(from, p, n);
    case NET_CHAT:
        return OnChatAtHost(from, p, n);
    case NET_CHAT_TYPING:
        return OnChatTypingAtHost(from, p, n);
    case NET_SOUND:
        // A joined program's sounds belong to its own notices, which the
        // host makes itself for everyone (some sounds hold every program up
        // until they end, so a sender could otherwise stall them all).
        Refuse(from, type, "sounds come only from the host's own notices");
        return true;
    default:
        Refuse(from, type, "unknown message type " + std::to_string(type));
        return true;
    }
}

bool NetSession::OnConnectAttempt(Connection& from, const uint8_t* p, size_t n) {
    ConnectAttempt m;
    if (!Decode(p, n, m)) {
        Refuse(from, NET_CONNECT_ATTEMPT, "malformed");
        return true;
    }
    NetTrace("-> Read connect attempt: " + m.name);
    from.attempted = true;
    from.name = m.name;
    from.red = m.red;
    from.green = m.green;
    from.blue = m.blue;
    from.netId = m.netId;
    if (m.Version() != NET_VERSION) {
        EncodeEmpty(NET_WRONG_VERSION, scratch_);
        SendRaw(from.id, scratch_);
        Emit({EventKind::WrongVersion, from.id, -1, m.Version(), Printable(from.name), ""});
        // It stops networking on receipt; the link is of no further use.
        transport_.Close(from.id);
        DropRecord(from);
        return false;
    }
    from.accepted = true;
    EncodeEmpty(NET_CONNECTED_OK, scratch_);
    SendRaw(from.id, scratch_);
    NetTrace("<- Send connected OK");
    if (netGameStarted_) {
        AssignLateColour(from);
        SendPlayerSetup();
        SendGameInProgress(from.id);
        SendWholeWorldTo(from.id, 1);
        EncodeEmpty(NET_UPDATE_SCREEN, scratch_);
        SendRaw(from.id, scratch_);
    }
    Emit({EventKind::Joined, from.id, from.colour, 0, Printable(from.name), from.address});
    NetworkNotice(from.name + " " + game_.TextOf(TEXT_JOINED), game_.TextOf(TEXT_JOINED_HEADING),
                  NET_SOUND_CONNECT);
    UpdateLobbyPlayers();
    return true;
}

void NetSession::AssignLateColour(Connection& c) {
    GameRecord& rec = game_.rec;
    c.colour = -1;
    const int n = ColoursInPlay(game_);
    // A player who left gets its colour back (identity 0 is nobody's), but
    // not while it is that colour's turn, and not while another connection
    // still plays it.
    for (int i = n - 1; i >= 0 && c.netId != 0; --i) {
        if (rec.iTakenOver[i] != 1 || rec.iNetId[i] != c.netId || rec.iKind[i] != KIND_NETWORK)
            continue;
        if (i == rec.iCurrentColour || ColourPlayedByOther(i, c.id)) return;
        c.colour = i;
        rec.iTakenOver[i] = 0;
        RedrawAll(game_);
        return;
    }
    if (rec.iDay > LATE_JOIN_LAST_DAY) return;
    for (int i = n - 1; i >= 0; --i) {
        if (rec.iKind[i] != KIND_COMPUTER || i == rec.iCurrentColour) continue;
        c.colour = i;
        rec.iKind[i] = KIND_NETWORK;
        rec.iTakenOver[i] = 0;
        rec.iNetId[i] = c.netId;
        SetName(rec.szName[i], c.name);
        RedrawAll(game_);
        return;
    }
}

bool NetSession::ColourPlayedByOther(int colour, ConnectionId except) const {
    for (const auto& o : connections_)
        if (!o->closed && o->id != except && o->colour == colour) return true;
    return false;
}

std::string NetSession::NotMoverReason(const Connection& c) const {
    if (!GameRunning(game_) || game_.InWaitingRoom()) return "no game is running";
    if (c.colour < 0) return "it plays no colour";
    if (c.colour != game_.rec.iCurrentColour) return "not its colour's turn";
    return "its colour is played by the computer";
}

bool NetSession::IsMover(const Connection& c) const {
    const int col = c.colour;
    return c.accepted && GameRunning(game_) && !game_.InWaitingRoom() && col >= 0 &&
           col == game_.rec.iCurrentColour && game_.rec.iKind[col] == KIND_NETWORK &&
           game_.rec.iTakenOver[col] == 0;
}

// A land hex of a colour in play, or sea where the host has sea: the only
// changes a player may make.
std::string NetSession::CheckHex(int index, int content, int colour) const {
    const Hex& h = game_.board[static_cast<size_t>(index)];
    const std::string where = " at hex " + std::to_string(index);
    if (h.content == SEA && content != SEA) return "sea turned into land" + where;
    if (h.content != SEA && content == SEA) return "land turned into sea" + where;
    if (content != SEA && (colour < 0 || colour >= ColoursInPlay(game_)))
        return "colour " + std::to_string(colour) + " is not in play" + where;
    return {};
}

bool NetSession::OnWholeWorldAtHost(Connection& from, const uint8_t* p, size_t n) {
    WholeWorld& world = *world_;
    if (!Decode(p, n, world)) {
        Refuse(from, NET_WHOLE_WORLD, "malformed");
        return true;
    }
    NetTrace("-> Read whole world");
    if (!IsMover(from)) {
        Refuse(from, NET_WHOLE_WORLD, NotMoverReason(from));
        return true;
    }
    for (int i = 0; i < BOARD_SIZE; ++i) {
        const WorldHex& w = world.hexes[static_cast<size_t>(i)];
        if (std::string why = CheckHex(i, w.content, w.colour); !why.empty()) {
            Refuse(from, NET_WHOLE_WORLD, why);
            SendWholeWorldTo(from.id, 0);
            return true;
        }
    }
    CheckerVerdict verdict;
    std::string why;
    const bool accepted = checker_->OnWholeWorld(game_, world, verdict, why);
    const bool refused = ApplyVerdict(from, verdict, false);
    if (!accepted) {
        Refuse(from, NET_WHOLE_WORLD, why);
        SendTruthTo(from);
        RedrawAll(game_);
        return true;
    }
    if (refused) SendTruthTo(from);
    ApplyWorld(world, game_.board);
    world.seaFlag = 0;
    Encode(world, scratch_);
    SendToAll(scratch_, from.id);
    shared_ = game_.board;
    FindProvinces(game_, 1);
    checker_->Adopt(game_);
    RedrawAll(game_);
    return true;
}

bool NetSession::OnChangeHexAtHost(Connection& from, const uint8_t* p, size_t n) {
    ChangeHex m;
    if (!Decode(p, n, m)) {
        Refuse(from, NET_CHANGE_HEX, "malformed");
        return true;
    }
    NetTrace(m.redraw ? "-> Read Change Hex - REDRAW" : "-> Read Change Hex");
    if (!IsMover(from)) {
        Refuse(from, NET_CHANGE_HEX, NotMoverReason(from));
        return true;
    }
    if (std::string why = CheckHex(m.hex, m.content, m.colour); !why.empty()) {
        Refuse(from, NET_CHANGE_HEX, why);
        SendWholeWorldTo(from.id, 0);
        return true;
    }
    CheckerVerdict verdict;
    checker_->OnChangeHex(game_, m, verdict);
    ApplyVerdict(from, verdict);
    return true;
}

bool NetSession::OnHoldingAtHost(Connection& from, const uint8_t* p, size_t n) {
    Holding m;
    if (!Decode(p, n, m)) {
        Refuse(from, NET_HOLDING, "malformed");
        return true;
    }
    NetTrace(m.redraw ? "-> Read Holding - REDRAW" : "-> Read Holding");
    if (!IsMover(from)) {
        Refuse(from, NET_HOLDING, NotMoverReason(from));
        return true;
    }
    CheckerVerdict verdict;
    checker_->OnHolding(game_, m, verdict);
    ApplyVerdict(from, verdict);
    return true;
}

bool NetSession::OnSurrenderAtHost(Connection& from, const uint8_t* p, size_t n) {
    Surrender m;
    if (!Decode(p, n, m)) {
        Refuse(from, NET_SURRENDER, "malformed");
        return true;
    }
    NetTrace("-> Read surrender");
    const int c = m.colour;
    if (c != from.colour) {
        Refuse(from, NET_SURRENDER, "colour " + std::to_string(c) + " is not its own");
        return true;
    }
    if (!GameRunning(game_) || game_.rec.iTakenOver[c] != 0) {
        Refuse(from, NET_SURRENDER,
               GameRunning(game_) ? "its colour is taken over already" : "no game is running");
        return true;
    }
    GameRecord& rec = game_.rec;
    if (c == rec.iCurrentColour) ReturnRemotePiece();
    rec.iTakenOver[c] = 1;
    rec.iLevel[c] = TAKEOVER_LEVEL;
    Emit({EventKind::TakenOver, from.id, c, 0, Printable(NameOfColour(c)), "surrendered"});
    // The others hear of it from the host (a joined program's own notice
    // stays on its own screen).
    NoticeTo(NameOfColour(c) + " " + game_.TextOf(TEXT_SURRENDERED),
             game_.TextOf(TEXT_SURRENDERED_HEADING), NET_SOUND_SURRENDER, from.id);
    SendPlayerSetup();
    SendUpdateScreen();
    RedrawAll(game_);
    if (!CheckVictory(game_) && c == rec.iCurrentColour) EndTurn(game_);
    return true;
}

bool NetSession::OnChatAtHost(Connection& from, const uint8_t* p, size_t n) {
    ChatRecord m;
    if (!Decode(p, n, m)) {
        Refuse(from, NET_CHAT,
               "malformed or longer than " + std::to_string(MAX_CHAT_CHARS) + " characters");
        return true;
    }
    NetTrace("-> Read Chat");
    // The speaker line is the sender's own name and the language file's
    // suffix, nothing else: no other player's name that begins like its
    // own, and no heading of the host's notices.
    if (m.speaker != SpeakerLine(from.name)) {
        Refuse(from, NET_CHAT,
               "the speaker line is not its own name followed by \"" + std::string(" ") +
                   game_.TextOf(TEXT_SAYS) + ":\"");
        return true;
    }
    Encode(m, scratch_);
    SendToAll(scratch_, from.id);
    Emit({EventKind::Chat, from.id, from.colour, 0, Printable(m.speaker), Printable(m.message),
          m.red, m.green, m.blue});
    return true;
}

bool NetSession::OnChatTypingAtHost(Connection& from, const uint8_t* p, size_t n) {
    ChatTyping m;
    if (!Decode(p, n, m)) {
        Refuse(from, NET_CHAT_TYPING, "malformed");
        return true;
    }
    NetTrace("-> Read Chat Typing");
    if (m.name != from.name) {
        Refuse(from, NET_CHAT_TYPING, "not its own name");
        return true;
    }
    Encode(m, scratch_);
    SendToAll(scratch_, from.id);
    Emit({EventKind::Typing, from.id, from.colour, 0, Printable(m.name), ""});
    return true;
}

std::string NetSession::SpeakerLine(const std::string& name) const {
    return name + " " + game_.TextOf(TEXT_SAYS) + ":";
}

void NetSession::Refuse(Connection& from, int32_t type, const std::string& reason) {
    Emit({EventKind::Refused, from.id, from.colour, type, Printable(from.name), reason});
}

bool NetSession::ApplyVerdict(Connection& from, const CheckerVerdict& v, bool sendTruth) {
    for (const auto& [type, reason] : v.refused)
        Refuse(from, type, reason);
    int redraw = 0;
    for (const CheckedMessage& m : v.accepted) {
        if (m.type == NET_CHANGE_HEX) {
            // The host's board holds the change already (the checker made it).
            shared_[static_cast<size_t>(m.change.hex)] =
                game_.board[static_cast<size_t>(m.change.hex)];
            redraw |= m.change.redraw ? RENDER_ALL : RENDER_BOARD | RENDER_MINIMAP;
            Encode(m.change, scratch_);
        } else {
            ApplyHolding(m.holding);
            Encode(m.holding, scratch_);
        }
        SendToAll(scratch_, from.id);
    }
    if (v.boardChanged) redraw |= RENDER_BOARD | RENDER_MINIMAP;
    if (redraw) game_.front->Redraw(redraw);
    if (!v.refused.empty() && sendTruth) SendTruthTo(from);
    return !v.refused.empty();
}

// The host's true board to a sender whose message was refused: the piece
// in hand as the host knows it, the whole world and a redraw, as after an
// undo, so that a faithful program goes on from the truth.
void NetSession::SendTruthTo(Connection& from) {
    Holding h;
    h.x = std::clamp(game_.iPointerX - 1, 0, PAIR_MAX);
    h.y = std::clamp(game_.iPointerY + 1, 0, PAIR_MAX);
    h.piece = game_.rec.iInHand == CASTLE || IsMan(game_.rec.iInHand) ? game_.rec.iInHand : 0;
    h.redraw = 1;
    Encode(h, scratch_);
    SendRaw(from.id, scratch_);
    SendWholeWorldTo(from.id, 0);
    EncodeEmpty(NET_UPDATE_SCREEN, scratch_);
    SendRaw(from.id, scratch_);
}

// ---- Losing connections ----

void NetSession::DropRecord(Connection& c) {
    if (c.closed) return;
    c.closed = true;
    --connectionCount_;
}

void NetSession::CloseForLimit(Connection& c, const std::string& reason) {
    if (c.closed) return;
    transport_.Close(c.id);
    Emit({EventKind::Closed, c.id, c.colour, 0, Printable(c.name), reason});
    LoseConnection(c, reason, true);
}

void NetSession::LoseConnection(Connection& c, const std::string& why, bool closedHere) {
    if (c.closed) return;
    const bool accepted = c.accepted;
    const int colour = c.colour;
    const std::string name = c.name;
    DropRecord(c);
    if (!closedHere) transport_.Close(c.id);
    if (!accepted) return;
    Emit({EventKind::Left, c.id, colour, 0, Printable(name), why});
    UpdateLobbyPlayers();
    NetworkNotice(name + " " + game_.TextOf(TEXT_LEFT), game_.TextOf(TEXT_LEFT_HEADING),
                  NET_SOUND_DISCONNECT);
    if (game_.InWaitingRoom()) return;
    GameRecord& rec = game_.rec;
    if (rec.iPlaying == 1 && rec.iGameOver == 0 && netGameStarted_ && colour >= 0 &&
        rec.iTakenOver[colour] == 0 && !ColourPlayedByOther(colour, c.id)) {
        if (colour == rec.iCurrentColour) ReturnRemotePiece();
        rec.iTakenOver[colour] = 1;
        rec.iLevel[colour] = TAKEOVER_LEVEL;
        Emit({EventKind::TakenOver, c.id, colour, 0, Printable(NameOfColour(colour)),
              why.empty() ? "left" : why});
        SendPlayerSetup();
        SendUpdateScreen();
        RedrawAll(game_);
        if (!CheckVictory(game_) && colour == rec.iCurrentColour) EndTurn(game_);
    }
}

// A network player's piece in hand lives only in the messages it sent:
// when the computer takes its colour over mid-turn, the turn starts again
// from its snapshot so that no man or money is lost.
void NetSession::ReturnRemotePiece() {
    if (game_.rec.iInHand == 0) return;
    UndoAllMoves(game_);
    game_.rec.iInHand = 0;
    SendWholeWorld(0);
}

void NetSession::CloseConnectionsOfColour(int colour) {
    Busy busy(*this);
    if (!game_.Hosting()) return;
    if (colour == game_.rec.iCurrentColour) ReturnRemotePiece();
    for (size_t k = 0; k < connections_.size(); ++k) {
        Connection& c = *connections_[k];
        if (c.closed || c.colour != colour) continue;
        transport_.Close(c.id);
        Emit({EventKind::Closed, c.id, colour, 0, Printable(c.name), "took too long"});
        Emit({EventKind::Left, c.id, colour, 0, Printable(c.name), "took too long"});
        DropRecord(c);
    }
    Emit({EventKind::TakenOver, NO_CONNECTION, colour, 0, Printable(NameOfColour(colour)),
          "timed out"});
    UpdateLobbyPlayers();
}

bool NetSession::Kick(ConnectionId id, const std::string& reason) {
    Busy busy(*this);
    Connection* c = Find(id);
    if (!game_.Hosting() || !c) return false;
    const std::string why = reason.empty() ? "kicked" : reason;
    NetworkNotice(c->name + " - " + why, self_.name, NET_SOUND_DISCONNECT);
    CloseForLimit(*c, "kicked: " + why);
    return true;
}

void NetSession::Say(const std::string& text) {
    if (!game_.Networked()) return;
    NetworkNotice(text, self_.name, NET_SOUND_NONE);
}

std::vector<ConnectionInfo> NetSession::Connections() const {
    std::vector<ConnectionInfo> out;
    for (const auto& c : connections_)
        if (!c->closed)
            out.push_back(
                {c->id, Printable(c->name), c->address, c->colour, c->accepted, c->netId});
    return out;
}

// ---- Starting a game ----

bool NetSession::StartNetworkGame(bool chooseIsland, std::optional<uint32_t> tickCount) {
    Busy busy(*this);
    if (!game_.Hosting()) return false;
    const bool permanent = game_.iNetworkStatus == NET_PERMANENT;
    GameRecord rec = game_.rec;
    SharedRandom& random = game_.random;
    random.Seed(tickCount ? *tickCount : static_cast<uint32_t>(nowMs_));
    if (permanent && chooseIsland) rec.iIsland = random.Next() % (ISLAND_COUNT - 1);
    rec.iColours = std::clamp(rec.iColours, MIN_COLOURS, MAX_COLOURS);
    const int n = rec.iColours;
    for (int i = 0; i < MAX_COLOURS; ++i) {
        rec.iKind[i] = i < n ? KIND_COMPUTER : KIND_NONE;
        const char name[] = {UNNAMED_PREFIX, static_cast<char>('1' + i), '\0'};
        SetName(rec.szName[i], name);
        rec.iNetId[i] = 0;
    }
    int free = n;
    if (!permanent) {
        const int a = random.Next() % n;
        rec.iKind[a] = KIND_PERSON;
        SetName(rec.szName[a], self_.name);
        SetSideColour(rec, a, {self_.red, self_.green, self_.blue});
        --free;
    }
    std::vector<std::pair<Connection*, int>> colours;
    for (const auto& c : connections_) {
        if (c->closed) continue;
        int colour = -1;
        if (c->accepted && free > 0) {
            do
                colour = random.Next() % n;
            while (rec.iKind[colour] != KIND_COMPUTER);
            rec.iKind[colour] = KIND_NETWORK;
            SetName(rec.szName[colour], c->name);
            SetSideColour(rec, colour, {c->red, c->green, c->blue});
            rec.iNetId[colour] = c->netId;
            --free;
        }
        colours.emplace_back(c.get(), colour);
    }

    // The island, built aside: the game changes only when it is playable.
    Board land{};
    int cells[BOARD_SIZE] = {};
    if (rec.iIsland < 0) {
        const std::string path =
            MapFilePath(game_.programFolder, Bounded(rec.szMapName, MAP_NAME_CHARS));
        if (path.empty() || !ReadMapFile(path, cells)) return false;
    } else {
        if (!IsIslandNumber(rec.iIsland)) return false;
        Board island{};
        GenerateIsland(island, rec.iIsland);
        LandCellsOf(island, cells);
    }
    for (int i = 0; i < BOARD_SIZE; ++i)
        if (cells[i] == 1 && IsLandArea(i)) land[static_cast<size_t>(i)].content = LAND;
    if (!ShareOutIsland(0, land, rec.iKind)) return false;

    game_.rec = rec;
    for (auto& [c, colour] : colours)
        c->colour = colour;
    PickComputerColours(game_);
    SpreadColours(game_.rec);
    game_.front->ColoursChanged();
    game_.board = land;
    std::string text;
    for (int i = 0; i < game_.rec.iColours; ++i) {
        const int kind = game_.rec.iKind[i];
        text += (i ? ", " : "") + std::to_string(i) + " " + Printable(NameOfColour(i)) +
                (kind == KIND_PERSON    ? " (here)"
                 : kind == KIND_NETWORK ? " (network)"
                                        : " (computer)");
    }
    Emit({EventKind::GameStarted, NO_CONNECTION, -1, game_.rec.iIsland, "", text});
    netGameStarted_ = 1;
    StartGame(game_, 0);
    UpdateLobbyPlayers();
    LeaveWaitingRoom(game_);

    return true;
}

void NetSession::UpdateLobbyPlayers() {
    if (!isPublic_ || !game_.Hosting()) return;
    const int budget = std::max(LOBBY_NAME_MIN, LOBBY_NAME_BUDGET / (connectionCount_ + 1));
    const bool permanent = game_.iNetworkStatus == NET_PERMANENT;
    std::string text;
    if (!permanent) text = self_.name.substr(0, static_cast<size_t>(budget));
    int added = 0;
    for (const auto& c : connections_) {
        if (c->closed || !c->accepted || added == LOBBY_MAX_CONNECTION_NAMES) continue;
        if (!(permanent && added == 0)) text += ", ";
        text += c->name.substr(0, static_cast<size_t>(budget));
        ++added;
    }
    if (permanent && added == 0) text = LOBBY_PERMANENT_TEXT;
    lobby_->Players(text, added + 1, netGameStarted_ ? game_.rec.iDay + 1 : 0);
}

void NetSession::ReportLobbyDay(int day) {
    if (isPublic_ && game_.Hosting()) lobby_->Day(day);
}

// ---- The joined program's handling ----

bool NetSession::HandleAtJoined(int32_t type, const uint8_t* p, size_t n) {
    GameRecord& rec = game_.rec;
    switch (type) {
    case NET_CONNECTED_OK:
        if (!DecodeEmpty(p, n)) return true;
        hostAccepted_ = true;
        Emit({EventKind::Accepted, hostLink_, -1, 0, "", ""});
        return true;
    case NET_WRONG_VERSION: {
        if (!DecodeEmpty(p, n)) return true;
        const std::string notice = game_.TextOf(TEXT_WRONG_VERSION);
        LeaveWaitingRoom(game_);
        StopNetworking();
        Emit({EventKind::Notice, NO_CONNECTION, -1, 0, "", notice});
        ShowNotice(notice);
        return false;
    }
    case NET_GAME_IN_PROGRESS: {
        GameInProgress m;
        if (!Decode(p, n, m)) return true;
        NetTrace("-> Read game is in progress");
        OnGameInProgress(m);
        return true;
    }
    case NET_GAME_STARTS:
        if (!DecodeEmpty(p, n)) return true;
        rec.iPlaying = 1;
        netGameStarted_ = 1;
        rec.iGameOver = 0;
        rec.iInHand = rec.iSelected = 0;
        rec.iCurrentColour = -1;
        rec.iDay = 0;
        game_.dayStats = DayHistory{};
        ForgetLocalGame();
        LeaveWaitingRoom(game_);
        return true;
    case NET_UPDATE_SCREEN:
        if (DecodeEmpty(p, n)) RedrawAll(game_);
        return true;
    case NET_WHOLE_WORLD: {
        WholeWorld& world = *world_;
        if (!Decode(p, n, world)) return true;
        NetTrace("-> Read whole world");
        ApplyWorld(world, game_.board);
        shared_ = game_.board;
        FindProvinces(game_, 1);
        RedrawAll(game_);
        return true;
    }
    case NET_PLAYER_SETUP: {
        PlayerSetup m;
        if (!Decode(p, n, m)) return true;
        NetTrace("-> Read player setup");
        OnPlayerSetup(m);
        return true;
    }
    case NET_PLAYER_NUMBER: {
        PlayerNumber m;
        if (!Decode(p, n, m)) return true;
        NetTrace("-> Read player number");
        OnPlayerNumber(m);
        return true;
    }
    case NET_CHANGE_HEX: {
        ChangeHex m;
        if (!Decode(p, n, m)) return true;
        NetTrace(m.redraw ? "-> Read Change Hex - REDRAW" : "-> Read Change Hex");
        ApplyChangeHex(m);
        return true;
    }
    case NET_HOLDING: {
        Holding m;
        if (!Decode(p, n, m)) return true;
        NetTrace(m.redraw ? "-> Read Holding - REDRAW" : "-> Read Holding");
        ApplyHolding(m);
        return true;
    }
    case NET_VICTORY: {
        Victory m;
        if (!Decode(p, n, m)) return true;
        NetTrace("-> Read victory");
        RedrawAll(game_);
        ShowVictory(game_, m.colour);
        Emit({EventKind::Victory, hostLink_, m.colour, 0, Printable(NameOfColour(m.colour)),
              BoardDigestText(game_.board)});
        return true;
    }
    case NET_CHAT: {
        ChatRecord m;
        if (!Decode(p, n, m)) return true;
        NetTrace("-> Read Chat");
        Emit({EventKind::Chat, hostLink_, -1, 0, Printable(m.speaker), Printable(m.message), m.red,
              m.green, m.blue});
        return true;
    }
    case NET_CHAT_TYPING: {
        ChatTyping m;
        if (!Decode(p, n, m)) return true;
        NetTrace("-> Read Chat Typing");
        Emit({EventKind::Typing, hostLink_, -1, 0, Printable(m.name), ""});
        return true;
    }
    case NET_GRAPH_DATA: {
        GraphData m;
        if (!Decode(p, n, m)) return true;
        NetTrace("-> Read graph data");
        const int day = UnwrapDay(rec.iDay, m.day);
        if (day >= 0 && day < DAY_HISTORY) game_.dayStats[static_cast<size_t>(day)] = m.row;
        game_.front->RefreshGraphs();
        return true;
    }
    case NET_SOUND: {
        NetSound m;
        if (!Decode(p, n, m)) return true;
        NetTrace("-> Read Network Sound");
        PlayNoticeSound(m.sound);
        return true;
    }
    default:
        return true; // meant for a host, or unknown: consumed and ignored
    }
}

void NetSession::OnGameInProgress(const GameInProgress& m) {
    GameRecord& rec = game_.rec;
    rec.iPlaying = 1;
    netGameStarted_ = 1;
    rec.iGameOver = 0;
    rec.iInHand = rec.iSelected = 0;
    rec.iCurrentColour = m.currentColour;
    // The rows are days 0..count-1, so the day is the first at or after the
    // last row that has the 8 bits received.
    rec.iDay = m.day;
    while (rec.iDay < static_cast<int>(m.rows.size()) - 1)
        rec.iDay += DAY_BYTE_VALUES;
    game_.iTurnClock = m.clockSeconds * MS_PER_SECOND;
    game_.dayStats = DayHistory{};
    ForgetLocalGame();
    for (size_t k = 0; k < m.rows.size() && k < game_.dayStats.size(); ++k)
        game_.dayStats[k] = m.rows[k];
    LeaveWaitingRoom(game_);
    UpdateTitle(game_);
    game_.front->RefreshGraphs();
}

// A game from the host is no challenge and belongs to no file here: a
// later Save must not write it over the file of an earlier game.
void NetSession::ForgetLocalGame() {
    GameRecord& rec = game_.rec;
    rec.iChallenge = 0;
    std::memset(rec.szFilePath, 0, sizeof rec.szFilePath);
    std::memset(rec.szFileTitle, 0, sizeof rec.szFileTitle);
}

void NetSession::OnPlayerSetup(const PlayerSetup& m) {
    GameRecord& rec = game_.rec;
    rec.iDifficulty = m.difficulty;
    rec.iTimeLimit = m.timeLimit;
    rec.iIsland = m.island;
    std::memset(rec.szMapName, 0, sizeof rec.szMapName);
    std::memcpy(rec.szMapName, m.mapName.data(),
                std::min(m.mapName.size(), sizeof rec.szMapName - 1));
    ownColour_ = -1;
    int lastInPlay = -1;
    SchemeColours scheme{};
    for (int i = 0; i < MAX_COLOURS; ++i) {
        const SetupEntry& e = m.colours[static_cast<size_t>(i)];
        rec.iKind[i] = e.kind;
        rec.iTakenOver[i] = e.takenOver;
        SetName(rec.szName[i], e.name);
        SetSideColour(rec, i, {e.red, e.green, e.blue});
        scheme[static_cast<size_t>(i)] = {e.red, e.green, e.blue};
        if (e.kind == SETUP_OWN) ownColour_ = i;
        if (e.kind != SETUP_NOT_IN_PLAY) lastInPlay = i;
        // The host's computer plays at the game's difficulty; should the
        // host go, this program plays those colours on at that level.
        if (e.kind == SETUP_COMPUTER)
            rec.iLevel[i] = std::clamp(m.difficulty - 1, LEVEL_MIN, LEVEL_MAX);
    }
    // The colours in play are 0..iColours - 1: one more than the last entry
    // that is in play.
    rec.iColours = std::clamp(lastInPlay + 1, MIN_COLOURS, MAX_COLOURS);
    SetThemeDefaultColours(game_, scheme);
    game_.front->ColoursChanged();
    if (netGameStarted_) RedrawAll(game_);
    Emit({EventKind::Setup, hostLink_, ownColour_, rec.iColours, Printable(self_.name), ""});
}

void NetSession::OnPlayerNumber(const PlayerNumber& m) {
    GameRecord& rec = game_.rec;
    const bool changed = m.currentColour != rec.iCurrentColour;
    rec.iCurrentColour = m.currentColour;
    rec.iDay = UnwrapDay(rec.iDay, m.day);
    const int c = m.currentColour;
    const bool ours = c >= 0 && game_.IsPersonHere(c);
    if (changed) {
        game_.iComputerMoving = 0;
        if (ours) {
            rec.iInHand = rec.iLifted = rec.iSelected = 0;
            rec.iBlink = 0;
            game_.undoDepth = 0;
            TakeTurnStartSnapshot(game_);
            FlashIfInactive(game_);
            game_.front->PlaySound(Sound::YourTurn);
            game_.front->ShowNormalCursor();
            game_.front->Redraw(RENDER_MINIMAP);
        }
    }
    game_.iTurnClock = 0;
    game_.iSecondsLeft = -1;
    UpdateTitle(game_);
    game_.front->RefreshGraphs();
    if (changed) Emit({EventKind::Turn, hostLink_, c, ours ? 1 : 0, "", ""});
}

void NetSession::ApplyChangeHex(const ChangeHex& m) {
    Hex& h = game_.board[static_cast<size_t>(m.hex)];
    const int was = h.colour;
    h.content = static_cast<int16_t>(m.content);
    h.colour = static_cast<int16_t>(m.content == SEA ? NO_COLOUR : m.colour);
    h.moved = static_cast<int16_t>(m.moved);
    h.treasury = static_cast<int16_t>(std::min<int>(m.treasury, TREASURY_CEILING));
    shared_[static_cast<size_t>(m.hex)] = h;
    game_.front->Redraw(m.redraw          ? RENDER_ALL
                        : h.colour != was ? RENDER_BOARD | RENDER_MINIMAP
                                          : 0);
}

void NetSession::ApplyHolding(const Holding& m) {
    // Where the sender's pointer is on the board, one pixel right and one
    // up (the window and view offsets are the renderer's to add).
    game_.rec.iInHand = m.piece;
    game_.iPointerX = m.x + 1;
    game_.iPointerY = m.y - 1;
    if (m.redraw) game_.front->Redraw(RENDER_POINTER);
}

void NetSession::HostGone() {
    const bool over = game_.rec.iGameOver == 1;
    LeaveWaitingRoom(game_);
    StopNetworking();
    Emit({EventKind::HostClosed, NO_CONNECTION, -1, 0, "", ""});
    AskQuestion(game_, game_.TextOf(TEXT_HOST_GONE), Buttons::Ok, HOST_GONE_CAPTION);
    if (over) {
        game_.rec.iPlaying = 0;
        game_.front->DrawStartScreen(game_.iChallengeIsland);
    }
}

void NetSession::ShowNotice(const std::string& text) {
    if (game_.iNetworkStatus == NET_PERMANENT) return;
    AskQuestion(game_, text, Buttons::Ok, game_.TextOf(TEXT_NOTICE_CAPTION));
}

// ---- A joined program's view ----

int NetSession::OwnColour() const {
    return game_.iNetworkStatus == NET_JOINED ? ownColour_ : -1;
}

bool NetSession::MyTurn() const {
    const int c = OwnColour();
    return c >= 0 && GameRunning(game_) && !game_.InWaitingRoom() &&
           game_.rec.iCurrentColour == c && game_.IsPersonHere(c);
}

void NetSession::SendChangedHexes() {
    for (int i = 0; i < BOARD_SIZE; ++i)
        if (!SameShared(game_.board[static_cast<size_t>(i)], shared_[static_cast<size_t>(i)]))
            SendChangeHex(i);
}

// ---- The send side ----

bool NetSession::OwnMove() const {
    if (game_.iNetworkStatus != NET_JOINED) return true;
    const int c = game_.rec.iCurrentColour;
    return c >= 0 && c == ownColour_ && game_.IsPersonHere(c);
}

void NetSession::SendChangeHex(int hex) {
    if (!game_.Networked() || !IsValidIndex(hex) || !OwnMove()) return;
    const Hex& h = game_.board[static_cast<size_t>(hex)];
    ChangeHex m;
    m.hex = hex;
    m.content = h.content;
    m.colour = h.content == SEA ? NO_COLOUR : h.colour;
    m.moved = h.moved ? 1 : 0;
    m.treasury = h.treasury;
    Encode(m, scratch_);
    SendToAll(scratch_);
    shared_[static_cast<size_t>(hex)] = h;
    NetTrace("<- Sent change hex");
}

void NetSession::SendHolding(int inHand, int boardX, int boardY) {
    if (!game_.Networked() || !OwnMove()) return;
    Holding m;
    m.x = boardX;
    m.y = boardY;
    m.piece = inHand == CASTLE || IsMan(inHand) ? inHand : 0;
    m.redraw = 1;
    Encode(m, scratch_);
    SendToAll(scratch_);
    NetTrace("<- Sent Holding - REDRAW");
}

void NetSession::SendWholeWorld(int seaFlag) {
    if (!game_.Networked()) return;
    EncodeWorld(game_.board, seaFlag, scratch_);
    SendToAll(scratch_);
    shared_ = game_.board;
    NetTrace("<- Sent whole world");
}

void NetSession::SendWholeWorldTo(ConnectionId id, int seaFlag) {
    EncodeWorld(game_.board, seaFlag, scratch_);
    SendRaw(id, scratch_);
    NetTrace("<- Sent whole world");
}

void NetSession::SendUpdateScreen() {
    if (!game_.Networked()) return;
    EncodeEmpty(NET_UPDATE_SCREEN, scratch_);
    SendToAll(scratch_);
    NetTrace("<- Sent update screen");
}

PlayerSetup NetSession::SetupFor(int receiverColour) const {
    const GameRecord& rec = game_.rec;
    PlayerSetup m;
    m.difficulty = std::clamp(rec.iDifficulty, DIFFICULTY_MIN, DIFFICULTY_MAX);
    m.timeLimit = std::clamp(rec.iTimeLimit, 0, SETUP_TIME_LIMIT_MAX);
    m.island = rec.iIsland;
    m.mapName = Bounded(rec.szMapName, MAX_MAP_NAME_CHARS);
    const int n = ColoursInPlay(game_);
    for (int i = 0; i < MAX_COLOURS; ++i) {
        SetupEntry& e = m.colours[static_cast<size_t>(i)];
        const int kind = rec.iKind[i];
        e.kind = i >= n || kind == KIND_NONE ? SETUP_NOT_IN_PLAY
                 : i == receiverColour       ? SETUP_OWN
                 : kind == KIND_COMPUTER     ? SETUP_COMPUTER
                                             : SETUP_OTHER_PERSON;
        e.takenOver = rec.iTakenOver[i] ? 1 : 0;
        e.name = Bounded(rec.szName[i], SETUP_NAME_BYTES - 1);
        e.red = rec.bRed[i];
        e.green = rec.bGreen[i];
        e.blue = rec.bBlue[i];
    }
    return m;
}

void NetSession::SendPlayerSetup() {
    if (!game_.Hosting()) return;
    for (size_t k = 0; k < connections_.size(); ++k) {
        const Connection& c = *connections_[k];
        if (c.closed) continue;
        Encode(SetupFor(c.colour), scratch_);
        SendRaw(c.id, scratch_);
    }
    NetTrace("<- Sent player setup");
    if (NetTraceOn()) {
        NetTrace("island #" + std::to_string(game_.rec.iIsland));
        for (int i = 0; i < ColoursInPlay(game_); ++i) {
            const int kind = game_.rec.iKind[i];
            NetTrace(std::string(kind == KIND_PERSON    ? "Human: "
                                 : kind == KIND_NETWORK ? "Network: "
                                                        : "Computer: ") +
                     NameOfColour(i));
        }
    }
}

void NetSession::SendPlayerNumber() {
    if (!game_.Hosting()) return;
    // A turn begins: the checker follows the mover from the host's board.
    checker_->BeginTurn(game_);
    PlayerNumber m;
    m.currentColour = game_.rec.iCurrentColour;
    m.day = game_.rec.iDay;
    Encode(m, scratch_);
    SendToAll(scratch_);
}

void NetSession::SendGameStarts() {
    if (!game_.Hosting()) return;
    EncodeEmpty(NET_GAME_STARTS, scratch_);
    SendToAll(scratch_);
    NetTrace("<- Sent game starts");
}

void NetSession::SendGameInProgress(ConnectionId id) {
    GameInProgress m;
    m.currentColour = game_.rec.iCurrentColour;
    m.day = game_.rec.iDay;
    m.clockSeconds = game_.iTurnClock / MS_PER_SECOND;
    const int rows = std::clamp(game_.rec.iDay + 1, 1, MAX_HISTORY_ROWS);
    m.rows.assign(game_.dayStats.begin(), game_.dayStats.begin() + rows);
    Encode(m, scratch_);
    SendRaw(id, scratch_);
    NetTrace("<- Sent game is in progress");
}

void NetSession::SendEndTurn() {
    if (game_.iNetworkStatus != NET_JOINED) return; // the host never sends it
    EncodeEmpty(NET_END_TURN, scratch_);
    SendToAll(scratch_);
    NetTrace("<- End Turn");
}

void NetSession::SendVictory(int colour) {
    if (!game_.Networked() || colour < 0 || colour >= MAX_COLOURS) return;
    Victory m;
    m.colour = colour;
    Encode(m, scratch_);
    SendToAll(scratch_);
    NetTrace("<- Sent victory");
    if (game_.Hosting()) {
        Emit({EventKind::Victory, NO_CONNECTION, colour, 0, Printable(NameOfColour(colour)),
              BoardDigestText(game_.board)});
        // Back in the waiting room: a program joining now waits for the next
        // game instead of being sent the finished one, and the lobby hears
        // day 0 until the next game begins.
        netGameStarted_ = 0;
        if (isPublic_) lobby_->Day(0);
    }
}

void NetSession::SendSurrender(int colour) {
    if (game_.iNetworkStatus != NET_JOINED || colour < 0 || colour >= MAX_COLOURS) return;
    Surrender m;
    m.colour = colour;
    Encode(m, scratch_);
    SendToAll(scratch_);
    NetTrace("<- Sent surrender");
}

void NetSession::SendGraphData(int day) {
    if (!game_.Hosting() || day < 0 || day >= DAY_HISTORY) return;
    GraphData m;
    m.day = day;
    m.row = game_.dayStats[static_cast<size_t>(day)];
    Encode(m, scratch_);
    SendToAll(scratch_);
    NetTrace("<- Sent graph data");
}

void NetSession::NetworkNotice(const std::string& message, const std::string& heading, int kind) {
    if (game_.iNetworkStatus == NET_JOINED) {
        // A joined program's own notice (it surrendered, it ran out of time)
        // stays here: the host tells the others itself.
        const ChatRecord r = MakeChatRecord(message, heading, nullptr);
        PlayNoticeSound(kind);
        Emit({EventKind::Chat, NO_CONNECTION, -1, 0, Printable(r.speaker), Printable(r.message)});
        return;
    }
    NoticeTo(message, heading, kind, NO_CONNECTION);
    PlayNoticeSound(kind);
}

void NetSession::NoticeTo(const std::string& message, const std::string& heading, int kind,
                          ConnectionId leaveOut) {
    if (!game_.Networked()) return;
    const ChatRecord r = MakeChatRecord(message, heading, nullptr);
    Encode(r, scratch_);
    SendToAll(scratch_, leaveOut);
    NetTrace("<- Sent Chat");
    NetSound s;
    s.sound = kind;
    Encode(s, scratch_);
    SendToAll(scratch_, leaveOut);
    NetTrace("<- Sent Network Sound");
    Emit({EventKind::Chat, NO_CONNECTION, -1, 0, Printable(r.speaker), Printable(r.message)});
}

void NetSession::SendChat(const std::string& text) {
    if (!game_.Networked()) return;
    const std::string speaker = SpeakerLine(self_.name);
    const uint8_t* rgb = nullptr;
    uint8_t colour[3] = {};
    if (netGameStarted_) {
        for (int c = MAX_COLOURS - 1; c >= 0; --c)
            if (game_.rec.iKind[c] == KIND_PERSON) {
                colour[0] = game_.rec.bRed[c];
                colour[1] = game_.rec.bGreen[c];
                colour[2] = game_.rec.bBlue[c];
                rgb = colour;
                break;
            }
    }
    const ChatRecord r = MakeChatRecord(text, speaker, rgb);
    if (r.message.empty()) return;
    Encode(r, scratch_);
    SendToAll(scratch_);
    NetTrace("<- Sent Chat");
    Emit({EventKind::Chat, NO_CONNECTION, -1, 0, Printable(r.speaker), Printable(r.message), r.red,
          r.green, r.blue});
}

void NetSession::SendChatTyping() {
    if (!game_.Networked()) return;
    ChatTyping m;
    m.name = self_.name.substr(0, MAX_NAME_CHARS);
    Encode(m, scratch_);
    SendToAll(scratch_);
    NetTrace("<- Sent Chat Typing");
}

void NetSession::PlayNoticeSound(int number) {
    if (PlaysSound(number)) game_.front->PlaySound(SoundOf(number));
}

// The addressing rule: a joined program sends to the host; a host to every
// connection (accepted or not) but the one left out.
void NetSession::SendToAll(const Bytes& bytes, ConnectionId leaveOut) {
    if (game_.iNetworkStatus == NET_JOINED) {
        if (hostLink_ != NO_CONNECTION) SendRaw(hostLink_, bytes);
        return;
    }
    if (!game_.Hosting()) return;
    for (size_t k = 0; k < connections_.size(); ++k) {
        const Connection& c = *connections_[k];
        if (!c.closed && c.id != leaveOut) SendRaw(c.id, bytes);
    }
}

void NetSession::SendRaw(ConnectionId id, const Bytes& bytes) {
    NetTrace("<- Sending data");
    transport_.Send(id, bytes.data(), bytes.size());
    NetTrace("sent a stream of size " + std::to_string(bytes.size()));
    if (game_.Hosting() && transport_.Pending(id) > PENDING_LIMIT_BYTES)
        if (Connection* c = Find(id)) c->overLimit = true; // closed at the next safe point
}

// ---- Stopping ----

void NetSession::StopNetworking() {
    Busy busy(*this);
    game_.front->PlaySound(Sound::Disconnect);
    if (game_.Hosting()) {
        for (size_t k = 0; k < connections_.size(); ++k) {
            Connection& c = *connections_[k];
            if (c.closed) continue;
            transport_.Close(c.id);
            DropRecord(c);
        }
        connectionCount_ = 0;
        if (isPublic_) {
            lobby_->Remove();
            isPublic_ = false;
        }
    } else if (hostLink_ != NO_CONNECTION) {
        transport_.Close(hostLink_);
        hostLink_ = NO_CONNECTION;
    }
    GameRecord& rec = game_.rec;
    for (int c = 0; c < MAX_COLOURS; ++c) {
        rec.iTakenOver[c] = 0;
        if (rec.iKind[c] == KIND_NETWORK) {
            rec.iKind[c] = KIND_COMPUTER;
            rec.iLevel[c] = TAKEOVER_LEVEL;
            std::memset(rec.szName[c], 0, sizeof rec.szName[c]);
        }
    }
    hostAccepted_ = false;
    ownColour_ = -1;
    netGameStarted_ = 0;
    game_.iNetworkStatus = NET_NONE;
    LeaveWaitingRoom(game_);
}

// ---- Helpers ----

NetSession::Connection* NetSession::Find(ConnectionId id) {
    for (const auto& c : connections_)
        if (c->id == id && !c->closed) return c.get();
    return nullptr;
}

void NetSession::Reap() {
    // Limits found while sending are acted on here, where no handler runs.
    for (size_t k = 0; k < connections_.size(); ++k)
        if (!connections_[k]->closed && connections_[k]->overLimit) {
            ++busy_;
            CloseForLimit(*connections_[k], "more than " + std::to_string(PENDING_LIMIT_BYTES) +
                                                " bytes of output unread");
            --busy_;
        }
    std::erase_if(connections_, [](const std::unique_ptr<Connection>& c) { return c->closed; });
}

std::string NetSession::NameOfColour(int colour) const {
    if (colour < 0 || colour >= MAX_COLOURS) return {};
    return Bounded(game_.rec.szName[colour], NAME_CHARS);
}

void NetSession::Emit(NetEvent event) {
    if (observer_) observer_->OnEvent(event);
}

} // namespace vell::net
