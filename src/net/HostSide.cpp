// The host's side of the network session: admitting connections, the table
// of what each message type needs of its sender, one handler per type,
// and losing connections (their colours go to the computer). The host
// trusts no one: see NetSession.h for the checks.
#include "net/NetSession.h"

#include "flow/GameFlow.h"
#include "model/Board.h"
#include "model/Game.h"
#include "model/Provinces.h"
#include "net/ConnectionRecord.h"
#include "protocol/NetTrace.h"

#include <algorithm>
#include <type_traits>
#include <utility>

namespace vell::net {

using namespace protocol;
using namespace detail;

namespace {

// Why a host refuses what only it sends.
constexpr const char* FOR_JOINED = "meant for joined programs";
// A joined program's sounds belong to its own notices, which the host
// makes itself for everyone (some sounds hold every program up until they
// end, so a sender could otherwise stall them all).
constexpr const char* HOST_SOUNDS = "sounds come only from the host's own notices";
constexpr const char* MALFORMED = "malformed";

} // namespace

const NetSession::HostRule* NetSession::FindHostRule(int32_t type) {
    using S = Sender;
    using N = NetSession;
    static const HostRule rules[] = {
        {NET_CONNECT_ATTEMPT, S::Joining, MALFORMED,
         &N::AtHost<ConnectAttempt, &N::OnConnectAttempt>},
        {NET_CONNECTED_OK, S::Nobody, FOR_JOINED, nullptr},
        {NET_GAME_IN_PROGRESS, S::Nobody, FOR_JOINED, nullptr},
        {NET_WRONG_VERSION, S::Nobody, FOR_JOINED, nullptr},
        {NET_GAME_STARTS, S::Nobody, FOR_JOINED, nullptr},
        {NET_UPDATE_SCREEN, S::Mover, MALFORMED,
         &N::AtHost<Empty<NET_UPDATE_SCREEN>, &N::OnUpdateScreenAtHost>},
        {NET_WHOLE_WORLD, S::Mover, MALFORMED, &N::AtHost<WholeWorld, &N::OnWholeWorldAtHost>},
        {NET_PLAYER_SETUP, S::Nobody, FOR_JOINED, nullptr},
        {NET_PLAYER_NUMBER, S::Nobody, FOR_JOINED, nullptr},
        {NET_CHANGE_HEX, S::Mover, MALFORMED, &N::AtHost<ChangeHex, &N::OnChangeHexAtHost>},
        {NET_HOLDING, S::Mover, MALFORMED, &N::AtHost<Holding, &N::OnHoldingAtHost>},
        {NET_END_TURN, S::Mover, MALFORMED, &N::AtHost<Empty<NET_END_TURN>, &N::OnEndTurnAtHost>},
        {NET_VICTORY, S::Accepted, MALFORMED, &N::AtHost<Victory, &N::OnVictoryAtHost>},
        {NET_SURRENDER, S::Accepted, MALFORMED, &N::AtHost<Surrender, &N::OnSurrenderAtHost>},
        {NET_CHAT, S::Accepted, "malformed or longer than 511 characters",
         &N::AtHost<ChatRecord, &N::OnChatAtHost>},
        {NET_CHAT_TYPING, S::Accepted, MALFORMED, &N::AtHost<ChatTyping, &N::OnChatTypingAtHost>},
        {NET_GRAPH_DATA, S::Nobody, FOR_JOINED, nullptr},
        {NET_SOUND, S::Nobody, HOST_SOUNDS, nullptr},
    };
    static_assert(MAX_CHAT_CHARS == 511, "the chat row's refusal names the limit");
    for (const HostRule& r : rules)
        if (r.type == type) return &r;
    return nullptr;
}

// The checks every message passes, in this order: the connection's message
// budget, its acceptance, the type's row (who may send it), the decoder,
// the sender's rights; then the type's handler.
bool NetSession::HandleAtHost(Connection& from, int32_t type, const uint8_t* p, size_t n) {
    if (from.closed) return false;
    if (!from.messages.Take(1, nowMs_)) {
        CloseForLimit(from, "more than " + std::to_string(MESSAGE_BUDGET) + " messages in " +
                                std::to_string(FLOOD_WINDOW_MS / MS_PER_SECOND) + " s");
        return false;
    }
    const HostRule* rule = FindHostRule(type);
    if (!from.accepted) {
        if (rule && rule->sender == Sender::Joining && !from.attempted)
            return (this->*rule->run)(from, *rule, p, n) && !from.closed;
        Refuse(from, type, from.attempted ? "its connect attempt was refused" : "not accepted yet");
        return !from.closed;
    }
    if (!rule)
        Refuse(from, type, "unknown message type " + std::to_string(type));
    else if (rule->sender == Sender::Nobody)
        Refuse(from, type, rule->malformed);
    else if (rule->sender == Sender::Joining)
        Refuse(from, type, "a second connect attempt");
    else
        return (this->*rule->run)(from, *rule, p, n) && !from.closed;
    return !from.closed;
}

template <class M, bool (NetSession::*On)(NetSession::Connection&, M&)>
bool NetSession::AtHost(Connection& from, const HostRule& rule, const uint8_t* p, size_t n) {
    auto run = [&](M& m) {
        if (!Decode(p, n, m)) {
            Refuse(from, rule.type, rule.malformed);
            return true;
        }
        // The trace line is made only for a hook that reads it.
        if (NetTraceOn())
            if (const std::string line = ReadLine(m); !line.empty()) NetTrace(line);
        if (rule.sender == Sender::Mover && !IsMover(from)) {
            Refuse(from, rule.type, NotMoverReason(from));
            return true;
        }
        return (this->*On)(from, m);
    };
    if constexpr (std::is_same_v<M, WholeWorld>) {
        return run(*world_); // large: decoded aside
    } else {
        M m{};
        return run(m);
    }
}

// ---- Admission ----

void NetSession::OpenedAtHost(ConnectionId id) {
    int open = 0;
    for (const auto& c : connections_)
        if (!c->closed) ++open;
    if (open >= MAX_CONNECTIONS) {
        transport_.Close(id);
        Emit({EventKind::Closed, id, -1, 0, "",
              "more than " + std::to_string(MAX_CONNECTIONS) + " connections"});
        return;
    }
    const std::string address = transport_.PeerAddress(id);
    int fromAddress = 0;
    for (const auto& c : connections_)
        if (!c->closed && c->address == address) ++fromAddress;
    if (fromAddress >= limits_.connectionsPerAddress) {
        transport_.Close(id);
        Emit({EventKind::Closed, id, -1, 0, "",
              "more than " + std::to_string(limits_.connectionsPerAddress) + " connections from " +
                  address});
        return;
    }
    auto c = std::make_unique<Connection>();
    c->id = id;
    c->address = address;
    c->openedMs = c->heardMs = nowMs_;
    c->openedKnown = clockKnown_;
    c->messages.Restart(nowMs_);
    c->bytes.Restart(nowMs_);
    c->chat.Restart(nowMs_);
    connections_.push_back(std::move(c));
    ++connectionCount_;
    if (!netGameStarted_) FlashIfInactive(game_);
}

void NetSession::TickAtHost(int64_t nowMs) {
    for (size_t k = 0; k < connections_.size(); ++k) {
        Connection& c = *connections_[k];
        if (c.closed) continue;
        if (!c.openedKnown) { // opened before the clock was known: its time starts now
            c.openedMs = c.heardMs = nowMs;
            c.openedKnown = true;
            c.messages.Restart(nowMs);
            c.bytes.Restart(nowMs);
            c.chat.Restart(nowMs);
        }
        if (!c.attempted && nowMs - c.openedMs >= CONNECT_TIMEOUT_MS)
            CloseForLimit(c, "no connect attempt within " +
                                 std::to_string(CONNECT_TIMEOUT_MS / MS_PER_SECOND) + " s");
        else if (limits_.idleCloseMs > 0 && c.colour < 0 &&
                 nowMs - c.heardMs >= limits_.idleCloseMs)
            CloseForLimit(c, "silent for " + std::to_string(limits_.idleCloseMs / MS_PER_SECOND) +
                                 " s and plays no colour");
        else if (c.overLimit || transport_.Pending(c.id) > PENDING_LIMIT_BYTES)
            CloseForLimit(c, "more than " + std::to_string(PENDING_LIMIT_BYTES) +
                                 " bytes of output unread");
    }
}

bool NetSession::OnConnectAttempt(Connection& from, ConnectAttempt& m) {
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

// ---- Rights ----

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
    // Called for every hex of a whole world: the words are made only for
    // a refusal.
    const Hex& h = game_.board[static_cast<size_t>(index)];
    const auto where = [index] { return " at hex " + std::to_string(index); };
    if (h.content == SEA && content != SEA) return "sea turned into land" + where();
    if (h.content != SEA && content == SEA) return "land turned into sea" + where();
    if (content != SEA && (colour < 0 || colour >= ColoursInPlay(game_)))
        return "colour " + std::to_string(colour) + " is not in play" + where();
    return {};
}

std::string NetSession::SpeakerLine(const std::string& name) const {
    return name + " " + game_.TextOf(TEXT_SAYS) + ":";
}

void NetSession::Refuse(Connection& from, int32_t type, const std::string& reason) {
    Emit({EventKind::Refused, from.id, from.colour, type, Printable(from.name), reason});
}

CheckerVerdict& NetSession::FreshVerdict() {
    verdict_.accepted.clear();
    verdict_.refused.clear();
    verdict_.boardChanged = false;
    return verdict_;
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

// ---- One handler per message type ----

bool NetSession::OnUpdateScreenAtHost(Connection& from, Empty<NET_UPDATE_SCREEN>&) {
    EncodeEmpty(NET_UPDATE_SCREEN, scratch_);
    SendToAll(scratch_, from.id);
    RedrawAll(game_);
    return true;
}

bool NetSession::OnWholeWorldAtHost(Connection& from, WholeWorld& world) {
    for (int i = 0; i < BOARD_SIZE; ++i) {
        const WorldHex& w = world.hexes[static_cast<size_t>(i)];
        if (std::string why = CheckHex(i, w.content, w.colour); !why.empty()) {
            Refuse(from, NET_WHOLE_WORLD, why);
            SendWholeWorldTo(from.id, 0);
            return true;
        }
    }
    CheckerVerdict& verdict = FreshVerdict();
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

bool NetSession::OnChangeHexAtHost(Connection& from, ChangeHex& m) {
    if (std::string why = CheckHex(m.hex, m.content, m.colour); !why.empty()) {
        Refuse(from, NET_CHANGE_HEX, why);
        SendWholeWorldTo(from.id, 0);
        return true;
    }
    CheckerVerdict& verdict = FreshVerdict();
    checker_->OnChangeHex(game_, m, verdict);
    ApplyVerdict(from, verdict);
    return true;
}

bool NetSession::OnHoldingAtHost(Connection& from, Holding& m) {
    // The hand fills: what the board was before it lifts or buys the piece
    // (the sender's holding comes before the change hex of its lift or buy,
    // and the checker changes the board only once that has come), for a
    // take-over that puts only the piece back.
    if (game_.rec.iInHand == 0 && m.piece != 0) handEmptyBoard_ = game_.board;
    CheckerVerdict& verdict = FreshVerdict();
    checker_->OnHolding(game_, m, verdict);
    ApplyVerdict(from, verdict);
    return true;
}

bool NetSession::OnEndTurnAtHost(Connection& from, Empty<NET_END_TURN>&) {
    NetTrace("-> Read end turn");
    CheckerVerdict& verdict = FreshVerdict();
    checker_->Settle(game_, verdict);
    ApplyVerdict(from, verdict, false); // the turn's end sends the host's board to all
    EndTurn(game_);
    return true;
}

bool NetSession::OnVictoryAtHost(Connection& from, Victory&) {
    if (!GameRunning(game_)) return Refuse(from, NET_VICTORY, "no game is running"), true;
    if (IsMover(from)) {
        CheckerVerdict& verdict = FreshVerdict();
        checker_->Settle(game_, verdict);
        ApplyVerdict(from, verdict);
    }
    // The host's own check decides; it declares the winner itself and
    // sends whole world, update screen and victory to everybody.
    if (!CheckVictory(game_)) return Refuse(from, NET_VICTORY, "the host sees no winner"), true;
    return true;
}

bool NetSession::OnSurrenderAtHost(Connection& from, Surrender& m) {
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

bool NetSession::OnChatAtHost(Connection& from, ChatRecord& m) {
    if (!from.chat.Take(1, nowMs_)) {
        Refuse(from, NET_CHAT,
               "more than " + std::to_string(CHAT_BURST_LINES) + " lines at once or one a " +
                   std::to_string(CHAT_LINE_MS) + " ms after that");
        return true;
    }
    // The speaker line is the sender's own name and the language file's
    // suffix, nothing else: no other player's name that begins like its
    // own, and no heading of the host's notices.
    if (m.speaker != SpeakerLine(from.name)) {
        Refuse(from, NET_CHAT,
               "the speaker line is not its own name followed by \" " +
                   std::string(game_.TextOf(TEXT_SAYS)) + ":\"");
        return true;
    }
    Encode(m, scratch_);
    SendToAll(scratch_, from.id);
    Emit({EventKind::Chat, from.id, from.colour, 0, Printable(m.speaker), Printable(m.message),
          m.red, m.green, m.blue});
    return true;
}

bool NetSession::OnChatTypingAtHost(Connection& from, ChatTyping& m) {
    if (m.name != from.name) {
        Refuse(from, NET_CHAT_TYPING, "not its own name");
        return true;
    }
    Encode(m, scratch_);
    SendToAll(scratch_, from.id);
    // Every keystroke is relayed and told (a chat window shows it); the
    // first of each TYPING_TELL_MS is marked as the one a log keeps.
    const bool first = from.typingToldMs < 0 || nowMs_ - from.typingToldMs >= TYPING_TELL_MS;
    if (first) from.typingToldMs = nowMs_;
    Emit({EventKind::Typing, from.id, from.colour, first ? 1 : 0, Printable(m.name), ""});
    return true;
}

// ---- Losing connections ----

void NetSession::DropRecord(Connection& c) {
    if (c.closed) return;
    c.closed = true;
    --connectionCount_;
    heldHoldings_.erase(c.id); // only a pointer's place: nothing to keep for a closed link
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
// when the computer takes its colour over mid-turn, the piece goes back
// where it came from (the man to his hex, the money of a purchase to its
// capital) and the rest of the turn's moves stay on the board.
void NetSession::ReturnRemotePiece() {
    if (game_.rec.iInHand == 0) return;
    for (int i = 0; i < BOARD_SIZE; ++i) {
        Hex& h = game_.board[static_cast<size_t>(i)];
        const Hex& before = handEmptyBoard_[static_cast<size_t>(i)];
        if (h.content == before.content && h.colour == before.colour && h.moved == before.moved &&
            h.treasury == before.treasury)
            continue;
        h.content = before.content;
        h.colour = before.colour;
        h.moved = before.moved;
        h.treasury = before.treasury;
    }
    game_.rec.iInHand = 0;
    FindProvinces(game_, 0);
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

void NetSession::StopHosting() {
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
}

// ---- An operator's view and actions ----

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

} // namespace vell::net
