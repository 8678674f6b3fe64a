// The network session's sending: every send operation the rules call, by
// the addressing rule (a joined program sends to the host; a host to every
// connection but the one left out), the notices and the chat typed here.
#include "net/NetSession.h"

#include "flow/GameFlow.h"
#include "model/Board.h"
#include "model/Game.h"
#include "net/ConnectionRecord.h"
#include "protocol/NetTrace.h"

#include <algorithm>

namespace vell::net {

using namespace protocol;
using namespace detail;

namespace {

// Surrender and timing out share one sound through the default. Any unknown number would land
// there too, so PlaysSound has to be asked first.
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

// Compares the four values a ChangeHex message carries; a difference in anything else of a hex
// does not cause a send.
bool SameShared(const Hex& a, const Hex& b) {
    return a.content == b.content && a.colour == b.colour && a.moved == b.moved &&
           a.treasury == b.treasury;
}

} // namespace

// Sends the difference between the board and shared_, the copy of what was last sent to all.
// SendChangeHex updates that copy, so a second call with no change between sends nothing. A hex it
// declines to send stays different and is tried again at the next call.
void NetSession::SendChangedHexes() {
    for (int i = 0; i < BOARD_SIZE; ++i)
        if (!SameShared(game_.board[static_cast<size_t>(i)], shared_[static_cast<size_t>(i)]))
            SendChangeHex(i);
}

// Only a joined program is restricted: the colour to move must be its own and played by a person
// here. The test for c >= 0 keeps a current colour of -1 from matching an own colour of -1.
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
    // A sea hex goes out without a colour, whatever the board still holds for it.
    m.colour = h.content == SEA ? NO_COLOUR : h.colour;
    m.moved = h.moved ? 1 : 0;
    m.treasury = h.treasury;
    Encode(m, scratch_);
    SendToAll(scratch_);
    // The board's hex is stored, not the message's values, because SameShared compares against the
    // board. Storing the message's NO_COLOUR for sea could make an unchanged hex look different at
    // every pass.
    shared_[static_cast<size_t>(hex)] = h;
    NetTrace("<- Sent change hex");
}

void NetSession::SendHolding(int inHand, int boardX, int boardY) {
    if (!game_.Networked() || !OwnMove()) return;
    Holding m;
    m.x = boardX;
    m.y = boardY;
    // Only a castle or a man is named as the piece in hand; anything else goes out as 0, though
    // the position is still sent.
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
    // Everyone addressed has now been sent the full board, so later differences are counted from
    // here.
    shared_ = game_.board;
    NetTrace("<- Sent whole world");
}

// Meant for a single connection, so shared_ stays as it is: the others have not been sent this
// board, and their pending differences must still go out.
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
        // The order of the tests matters: out of play comes first, then the receiver's own colour.
        // With four colours of kinds person, computer, network, network and receiver 2, the
        // entries read other person, computer, own, other person. A watching receiver has colour
        // -1, matches no entry and so gets none marked as its own.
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

// The setup differs for each receiver, so it is encoded anew for every open connection instead of
// going through SendToAll. Connections must have their colours before this is called.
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
    ObserveDay();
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
    // The history runs from day 0 to the current day, so day 5 gives 6 rows. The clamp keeps at
    // least one row and at most MAX_HISTORY_ROWS.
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

// The message goes out first, and only then is the game marked as over. The joined and the host
// branch exclude each other.
void NetSession::SendVictory(int colour) {
    if (!game_.Networked() || colour < 0 || colour >= MAX_COLOURS) return;
    Victory m;
    m.colour = colour;
    Encode(m, scratch_);
    SendToAll(scratch_);
    NetTrace("<- Sent victory");
    if (game_.iNetworkStatus == NET_JOINED) {
        // Its own victory, shown next by the rules; the host's message of it
        // follows, and then the program waits for the next game.
        shownVictory_ = colour;
        netGameStarted_ = 0;
    }
    if (game_.Hosting()) {
        // Emitted while the final board is in place, since the digest is taken from it.
        Emit({EventKind::Victory, NO_CONNECTION, colour, 0, Printable(NameOfColour(colour)),
              BoardDigestText(game_.board)});
        // Back in the waiting room: a program joining now waits for the next
        // game instead of being sent the finished one, and the lobby hears
        // day 0 until the next game begins.
        netGameStarted_ = 0;
        ReportLobbyDay(0);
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
    // The day is the index into dayStats, so one outside the table is dropped before the row is
    // read.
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

// Sends the text and then its sound number as two messages, both passing over leaveOut;
// NO_CONNECTION leaves nobody out. The sound is not played here: NetworkNotice does that itself.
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
        // Searches downward, so with several persons at this program the highest colour speaks for
        // them. Before a game starts, or with no person here, rgb stays null and the line carries
        // no player colour.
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
    // The record's message is tested, not the typed text, because the record is what would be
    // sent.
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
    // A number that PlaysSound does not list stays silent.
    if (PlaysSound(number)) game_.front->PlaySound(SoundOf(number));
}

// The addressing rule: a joined program sends to the host; a host to every
// connection (accepted or not) but the one left out.
void NetSession::SendToAll(const Bytes& bytes, ConnectionId leaveOut) {
    if (game_.iNetworkStatus == NET_JOINED) {
        // With the host as the only receiver, leaveOut plays no part here.
        if (hostLink_ != NO_CONNECTION) SendRaw(hostLink_, bytes);
        return;
    }
    if (!game_.Hosting()) return;
    for (size_t k = 0; k < connections_.size(); ++k) {
        const Connection& c = *connections_[k];
        if (!c.closed && c.id != leaveOut) SendRaw(c.id, bytes);
    }
}

namespace {
// A message's type: the first four bytes, little-endian.
bool IsHoldingMessage(const Bytes& bytes) {
    // The size is checked before the bytes are read, so a shorter message counts as no holding.
    // Each byte is widened before its shift because a plain int could overflow at 24 bits. Bytes
    // 5, 1, 0, 0 give 5 + 256 = 261.
    return bytes.size() >= 4 &&
           (static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
            static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24) ==
               NET_HOLDING;
}
} // namespace

// Holding messages only show the latest pointer, so a slow connection keeps at most one waiting,
// in heldHoldings_. If three arrive during a backlog, the first is stored, the next two each
// replace it, the counter rises by 2 and only the third is written later. Every other message is
// written at once.
void NetSession::SendRaw(ConnectionId id, const Bytes& bytes) {
    const auto held = heldHoldings_.find(id);
    if (IsHoldingMessage(bytes)) {
        if (transport_.Pending(id) > HOLDING_BACKLOG_BYTES) {
            if (held != heldHoldings_.end()) {
                held->second = bytes;
                ++holdingsCoalesced_;
            } else {
                // The map keeps its own copy, so the caller may reuse scratch_ for the next
                // message.
                heldHoldings_.emplace(id, bytes);
            }
            return;
        }
        if (held != heldHoldings_.end()) { // this one is newer
            heldHoldings_.erase(held);
            ++holdingsCoalesced_;
        }
    } else if (held != heldHoldings_.end()) {
        // The waiting pointer goes out ahead of the newer message, even with a backlog, so the
        // receiver gets both in the order they were made. The bytes are moved out first because
        // the erase destroys the entry.
        const Bytes pointer = std::move(held->second);
        heldHoldings_.erase(held);
        Write(id, pointer);
    }
    Write(id, bytes);
}

// Writes out the waiting pointers of connections whose backlog has fallen to the limit or below;
// without this, one would wait until some other message was sent to that connection.
void NetSession::SendHeldHoldings() {
    for (auto it = heldHoldings_.begin(); it != heldHoldings_.end();) {
        if (transport_.Pending(it->first) > HOLDING_BACKLOG_BYTES) {
            ++it;
            continue;
        }
        const ConnectionId id = it->first;
        const Bytes pointer = std::move(it->second);
        // The id and bytes are taken before the erase ends the entry, and the iterator it returns
        // carries the loop on.
        it = heldHoldings_.erase(it);
        Write(id, pointer);
    }
}

void NetSession::Write(ConnectionId id, const Bytes& bytes) {
    NetTrace("<- Sending data");
    transport_.Send(id, bytes.data(), bytes.size());
    NetTrace("sent a stream of size ", bytes.size());
    // The connection is only marked here, since SendToAll and SendPlayerSetup may be in the middle
    // of walking connections_. Only a host applies this limit.
    if (game_.Hosting() && transport_.Pending(id) > PENDING_LIMIT_BYTES)
        if (Connection* c = Find(id)) c->overLimit = true; // closed at the next safe point
}

} // namespace vell::net
