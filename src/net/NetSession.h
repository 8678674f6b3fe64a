// The session of network play: one object per program that takes part in
// a network game, as its host (NET_HOST, a person plays here; or
// NET_PERMANENT, nobody does) or joined to a host (NET_JOINED). It is the
// game's network link (the rules call its Send... operations as they
// always have) and the transport's event handler (bytes in, connections
// opened and closed), and it owns the connection records.
//
// API in short (every call on the one thread that runs the game):
//   NetSession s(game, transport);         // game.net points at s from now on
//   s.SetObserver(&log); s.SetLobby(&lobby); // optional
//   host:   s.Host(NET_PERMANENT, {id, "The Server"});   then the transport
//           reports Opened/Received/Closed; when the owner decides to begin:
//           set game.rec's settings (iColours, iIsland or szMapName,
//           iDifficulty, iTimeLimit, iLevel) and call s.StartNetworkGame().
//           Connections(), Say(), Kick() for an operator; SetLimits() for
//           the limits an operator may set, SetLocalAddress() for the title.
//   joined: s.Join({id, name, r, g, b}); the transport opens the link to the
//           host and calls Opened, and the session sends its connect attempt.
//           OwnColour() and MyTurn() tell a driver when to play; moves made
//           through flow/Moves.h are streamed as a person's program streams
//           them; a driver that writes the board itself (the computer
//           player) calls SendChangedHexes() after each step and
//           EndTurn(game) at the end, which sends whole world and end turn.
//   both:   Tick(nowMs) for the time limits of connections (call it every
//           few hundred milliseconds; the game's own timers are the
//           owner's), SendChat(), StopNetworking(); the destructor stops
//           networking and gives the game back its previous link.
//
// The host trusts no one. Every message is decoded strictly (a stream that
// cannot be cut closes that connection only) and checked against the
// sender's rights before it is applied or relayed; what fails is dropped,
// reported as a Refused event with its reason, and never relayed:
//   - before its connect attempt was accepted, a connection may send
//     nothing else; a second connect attempt is refused;
//   - whole world, change hex, holding and update screen only from the
//     connection that plays the colour to move, while the computer has not
//     taken that colour over; a whole world or change hex that turns sea
//     into land or land into sea, or uses a colour not in play, is refused
//     and the sender gets the host's board back (whole world, to it alone);
//     content codes outside the table never get past the decoder;
//   - surrender only of the sender's own colour; end turn only from the
//     colour to move; victory only when the host's own CheckVictory agrees;
//   - chat only from an accepted connection, at most 511 characters, with a
//     speaker line that is exactly the sender's own name and the language
//     file's suffix (" says:"); typing notices with the sender's own name;
//   - what the mover's holdings, change hexes and whole worlds change: the
//     move checker (MoveChecker.h) lets through only what a legal move
//     explains; the rest is refused and the sender gets the host's board
//     (holding, whole world, update screen). The whole world that ends a
//     turn must show the host's board;
//   - messages meant for joined programs are ignored at a host, and so are
//     sounds: a joined program's notices and their sounds are the host's to
//     make (a surrender is announced by the host when it accepts it);
//   - limits: no connect attempt within CONNECT_TIMEOUT_MS, more than its
//     message or byte budget (token buckets of MESSAGE_BUDGET and
//     BYTE_BUDGET refilled over FLOOD_WINDOW_MS), more than
//     PENDING_LIMIT_BYTES of our output unread, more than MAX_CONNECTIONS
//     connections or more than SessionLimits::connectionsPerAddress from
//     one address, or silent for SessionLimits::idleCloseMs while it plays
//     no colour: that connection is closed. Chat past CHAT_BURST_LINES and
//     one line per CHAT_LINE_MS is refused.
// A joined program decodes what the host sends in the same strict way and
// drops what fails, but otherwise follows the host.
//
// Decisions of this implementation:
//   - The identity number: NetId.h (its own file in the program folder).
//   - A joined program's number of colours in play: the colour entries of
//     each player setup; iColours is one more than the last entry whose kind
//     is not 0 (colours in play are always 0..iColours - 1).
//   - A joined program's own notices (it surrendered, it ran out of time)
//     stay on its own screen; the host, accepting the surrender, tells the
//     others itself (a notice's heading is no player's name, so the host
//     would refuse it as chat).
//   - A header announcing more than MAX_PAYLOAD_BYTES, or a negative
//     length: that connection is closed at once; nothing else changes.
//   - A game longer than MAX_HISTORY_ROWS days: a late joiner gets the rows
//     of days 0..198. A receiver stores row k at day k, so only the first
//     rows land where they belong on every program of this protocol; the
//     later days reach it as graph data when they begin. Its day number is
//     worked out from the row count (the message carries only 8 bits).
//   - Sea in a received whole world keeps the board's own sea colour
//     (NO_COLOUR), so every mirror holds the same board.
//   - A joined program sends change hex and holding only while its own
//     colour is to move (the host would refuse the others).
//   - A player who left gets its colour back by identity only for a colour
//     a network player held (identity 0 is nobody's), and not while another
//     connection still plays it.
//   - When the computer takes a network colour over during its turn (left,
//     timed out, surrendered) while the host holds that player's piece in
//     hand, the hexes the piece was lifted or bought from go back to what
//     they were when the hand filled, so no man or money is lost; the
//     turn's other moves stay.
//   - A joined program that declared its own victory is not shown it again
//     when the host's victory message follows (one fanfare); after any
//     victory it waits for the next game as before the first one.
//   - A holding's pointer position left of or above the board arrives
//     negative (signed pairs) and is relayed as it came.
//   - Names in events have their control characters shown as '?'.
//   - A failed connect is the transport's to report.
#pragma once

#include "model/NetworkLink.h"
#include "net/LobbyLink.h"
#include "net/MoveChecker.h"
#include "net/SessionEvents.h"
#include "net/SessionShared.h"
#include "net/Transport.h"
#include "protocol/Messages.h"
#include "protocol/StreamCutter.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vell {
struct Game;
}

namespace vell::net {

// Limits that keep a host serving everyone else.
// A joining program sends its connect attempt at once; one that has not
// within this time is not a program of this game.
constexpr int64_t CONNECT_TIMEOUT_MS = 30000;
// Messages and bytes one connection may send: a person's program sends a
// holding message for every pointer move (a few hundred a second at most)
// and a whole world (at most 7561 bytes) a turn; ten times that is still
// far below what would keep the host from serving others. Each budget is
// a token bucket that refills over FLOOD_WINDOW_MS, so no stretch of that
// length lets more than twice the budget through, and no second more than
// the budget and a tenth.
constexpr int64_t FLOOD_WINDOW_MS = 10000;
constexpr int MESSAGE_BUDGET = 20000;
constexpr size_t BYTE_BUDGET = size_t{8} << 20;
// Chat lines one connection may send: a short burst (a pasted few lines),
// then one a second, faster than anyone types; more are refused, so a
// sender cannot fill every chat window and the server's log.
constexpr int CHAT_BURST_LINES = 5;
constexpr int64_t CHAT_LINE_MS = 1000;
// A typing notice is relayed and told to the observer at every keystroke,
// but marked as one for a log (a server's) at most once in this time per
// connection.
constexpr int64_t TYPING_TELL_MS = 10000;
// Connections a host keeps from one address by default: a household or a
// school behind one address may bring several players and watchers, but
// one address cannot take every place.
constexpr int DEFAULT_CONNECTIONS_PER_ADDRESS = 8;
// A connection that plays no colour and has sent nothing for this long is
// closed by default (a watcher or a waiting player sends chat or typing
// now and then; a place holder sends nothing). 0 turns it off.
constexpr int64_t DEFAULT_IDLE_CLOSE_MS = 15 * 60 * 1000;
// Output for one connection that its peer has not taken: a program that
// stops reading is dropped before the host's memory fills.
constexpr size_t PENDING_LIMIT_BYTES = size_t{1} << 20;
// Connections a host keeps (the transport refuses more at accept).
constexpr int MAX_CONNECTIONS = 64;
// A holding message only tells where a pointer is now. While a link is
// backed up (output waits in the transport because the peer or the network
// takes it slower than it comes), a newer holding replaces the one held
// back for that link instead of queueing behind it; the held one goes out
// before the next message of any other kind, or at a Tick once the link has
// caught up. Change hex, end turn and every other message always queue.
constexpr size_t HOLDING_BACKLOG_BYTES = 0; // more than this waiting: backed up
// A program joining a running game gets a free computer colour only up to
// this day (later it would join too far behind to matter).
constexpr int LATE_JOIN_LAST_DAY = 4;
// The name of a permanent server's own side of the chat.
constexpr const char* PERMANENT_SERVER_NAME = "The Server";

// Texts of network play (language file numbers).
constexpr int TEXT_HOST_GONE = 4002;
// The caption of that message.
constexpr int TEXT_HOST_GONE_CAPTION = 4064;
constexpr int TEXT_WRONG_VERSION = 4007;
constexpr int TEXT_NOTICE_CAPTION = 4030;
constexpr int TEXT_JOINED_HEADING = 4510;
constexpr int TEXT_JOINED = 4511;
constexpr int TEXT_LEFT_HEADING = 4520;
constexpr int TEXT_LEFT = 4521;
constexpr int TEXT_SAYS = 4600;

// The host's limits that an operator may set (vell-server's options).
struct SessionLimits {
    int connectionsPerAddress = DEFAULT_CONNECTIONS_PER_ADDRESS; // 1..MAX_CONNECTIONS
    int64_t idleCloseMs = DEFAULT_IDLE_CLOSE_MS;                 // 0: never
};

// Who this program is in a network game.
struct PlayerIdentity {
    int32_t netId = 0;
    std::string name;
    uint8_t red = 0, green = 0, blue = 0;
};

// A host's view of one connection.
struct ConnectionInfo {
    ConnectionId id = NO_CONNECTION;
    std::string name;    // empty before the connect attempt
    std::string address; // the transport's text for the peer
    int colour = -1;     // the colour it plays, -1 watching
    bool accepted = false;
    int32_t netId = 0;
};

class NetSession : public NetworkLink, public TransportEvents {
  public:
    NetSession(Game& game, Transport& transport);
    ~NetSession() override;
    NetSession(const NetSession&) = delete;
    NetSession& operator=(const NetSession&) = delete;

    void SetObserver(SessionObserver* observer);
    void SetLobby(LobbyLink* lobby); // null for none
    // The host's limits (values out of range are held to it).
    void SetLimits(const SessionLimits& limits);

    // Becomes the host (role NET_HOST or NET_PERMANENT) and opens the
    // waiting room; the transport listens. Returns false for another role.
    bool Host(int role, const PlayerIdentity& self);
    // Becomes a joined program; the connect attempt goes out when the
    // transport reports the link to the host open.
    void Join(const PlayerIdentity& self);
    // Announces the hosted game to the lobby (the name, version 105); on
    // success the game is public: players and days are reported, and the
    // game is withdrawn when networking stops.
    bool Announce(const std::string& name);
    bool IsPublic() const { return isPublic_; }

    // The host's start of a game from the settings in game.rec; false (and
    // nothing changed) when not hosting or when the island cannot be made.
    // A permanent server draws the island at random unless chooseIsland
    // is false (then game.rec.iIsland or szMapName is used as set). The
    // shared generator is seeded from `tickCount` (the program's millisecond
    // clock, which differs from run to run); without one, from the time the
    // session last ticked (deterministic, for tests).
    bool StartNetworkGame(bool chooseIsland = true, std::optional<uint32_t> tickCount = {});
    // The day shown to users (0 between games) told to the lobby again, for
    // an owner that refreshes the lobby's entry; the session itself tells
    // it of every new day and of who plays.
    void ReportLobbyDay(int day);

    // This computer's address as the players see it (dotted text, empty
    // when unknown), set by the session's owner: the title of a hosted
    // game shows it.
    void SetLocalAddress(const std::string& address);
    std::string LocalAddress() const;

    // Time limits of connections; nowMs from any steady clock.
    void Tick(int64_t nowMs);

    // An operator's view and actions (host).
    std::vector<ConnectionInfo> Connections() const;
    int ConnectionCount() const { return connectionCount_; }
    void Say(const std::string& text);
    // A notice naming the connection and the reason, then the connection is
    // closed and its colour handed to the computer as for a lost one.
    bool Kick(ConnectionId id, const std::string& reason);

    // A joined program's view.
    int OwnColour() const;
    bool MyTurn() const;
    bool HostAccepted() const { return hostAccepted_; }
    // Sends a change hex for every hex that differs from what the other
    // programs were last told (for a driver that writes the board itself).
    void SendChangedHexes() override;

    // Chat, both roles: a line typed here, and the typing notice.
    void SendChat(const std::string& text);
    void SendChatTyping();

    // Holding messages that a newer one replaced on a backed-up link.
    uint64_t HoldingsCoalesced() const { return holdingsCoalesced_; }
    // The host's move checker (tests and the fuzz target look at it).
    MoveChecker& Checker() { return *checker_; }

    // ---- NetworkLink: the send side the rules call ----
    void SendChangeHex(int hex) override;
    void SendHolding(int inHand, int boardX, int boardY) override;
    void SendWholeWorld(int seaFlag) override;
    void SendUpdateScreen() override;
    void SendPlayerSetup() override;
    void SendPlayerNumber() override;
    void SendGameStarts() override;
    void SendEndTurn() override;
    void SendVictory(int colour) override;
    void SendSurrender(int colour) override;
    void SendGraphData(int day) override;
    void NetworkNotice(const std::string& message, const std::string& heading, int kind) override;
    void CloseConnectionsOfColour(int colour) override;
    void StopNetworking() override;

    // ---- TransportEvents ----
    void Opened(ConnectionId id) override;
    void Received(ConnectionId id, const uint8_t* data, size_t size) override;
    void Closed(ConnectionId id) override;

    struct Connection; // a host's record of one joined program

  private:
    class Sink;
    class Busy;
    friend class Sink;
    friend class Busy;

    // Who may send a message type to a host.
    enum class Sender {
        Joining,  // a connection whose connect attempt is not yet handled
        Accepted, // any accepted connection
        Mover,    // the connection playing the colour to move, not taken over
        Nobody,   // no connection: the host makes these itself
    };
    // One row of the host's table: the type, who may send it, why a payload
    // that fails its decoder is refused, and the step that decodes it,
    // checks the sender and runs its handler.
    struct HostRule {
        int32_t type;
        Sender sender;
        const char* malformed;
        bool (NetSession::*run)(Connection& from, const HostRule& rule, const uint8_t* payload,
                                size_t size);
    };
    // The joined program's table: the type and the step that decodes it
    // and runs its handler (what fails its decoder is dropped).
    struct JoinedRule {
        int32_t type;
        bool (NetSession::*run)(const uint8_t* payload, size_t size);
    };

    // ---- Host side (HostSide.cpp) ----
    static const HostRule* FindHostRule(int32_t type);
    bool HandleAtHost(Connection& from, int32_t type, const uint8_t* payload, size_t size);
    template <class M, bool (NetSession::*On)(Connection&, M&)>
    bool AtHost(Connection& from, const HostRule& rule, const uint8_t* payload, size_t size);
    bool OnConnectAttempt(Connection& from, protocol::ConnectAttempt& m);
    bool OnUpdateScreenAtHost(Connection& from, detail::Empty<protocol::NET_UPDATE_SCREEN>& m);
    bool OnWholeWorldAtHost(Connection& from, protocol::WholeWorld& world);
    bool OnChangeHexAtHost(Connection& from, protocol::ChangeHex& m);
    bool OnHoldingAtHost(Connection& from, protocol::Holding& m);
    bool OnEndTurnAtHost(Connection& from, detail::Empty<protocol::NET_END_TURN>& m);
    bool OnVictoryAtHost(Connection& from, protocol::Victory& m);
    bool OnSurrenderAtHost(Connection& from, protocol::Surrender& m);
    bool OnChatAtHost(Connection& from, protocol::ChatRecord& m);
    bool OnChatTypingAtHost(Connection& from, protocol::ChatTyping& m);
    void OpenedAtHost(ConnectionId id);
    void ReceivedAtHost(Connection& c, const uint8_t* data, size_t size);
    void TickAtHost(int64_t nowMs);
    void AssignLateColour(Connection& c);
    bool ColourPlayedByOther(int colour, ConnectionId except) const;
    bool IsMover(const Connection& c) const;
    std::string NotMoverReason(const Connection& c) const;
    std::string CheckHex(int index, int content, int colour) const;
    // A person's speaker line in chat: the name and the language file's suffix.
    std::string SpeakerLine(const std::string& name) const;
    void Refuse(Connection& from, int32_t type, const std::string& reason);
    void DropRecord(Connection& c);
    void CloseForLimit(Connection& c, const std::string& reason);
    void LoseConnection(Connection& c, const std::string& why, bool closedHere);
    void ReturnRemotePiece();
    void StopHosting();
    // What the move checker decided: refusals reported, accepted messages
    // relayed; with a refusal (and sendTruth) the sender gets the host's
    // board. Returns true when something was refused.
    bool ApplyVerdict(Connection& from, const CheckerVerdict& v, bool sendTruth = true);
    // The verdict for the message being handled, emptied: one kept for all,
    // so that its lists keep their room and a message allocates nothing.
    // Messages are handled one at a time (a handler never runs inside
    // another: the transports hand in bytes only from their own events).
    CheckerVerdict& FreshVerdict();
    void SendTruthTo(Connection& from);

    // ---- Lobby reports (LobbyReports.cpp) ----
    void ObserveDay();
    void UpdateLobbyPlayers();

    // ---- Joined side (JoinedSide.cpp) ----
    static const JoinedRule* FindJoinedRule(int32_t type);
    bool HandleAtJoined(int32_t type, const uint8_t* payload, size_t size);
    template <class M, bool (NetSession::*On)(M&)>
    bool AtJoined(const uint8_t* payload, size_t size);
    bool OnConnectedOk(detail::Empty<protocol::NET_CONNECTED_OK>& m);
    bool OnWrongVersion(detail::Empty<protocol::NET_WRONG_VERSION>& m);
    bool OnGameInProgress(protocol::GameInProgress& m);
    bool OnGameStarts(detail::Empty<protocol::NET_GAME_STARTS>& m);
    bool OnUpdateScreenAtJoined(detail::Empty<protocol::NET_UPDATE_SCREEN>& m);
    bool OnWholeWorldAtJoined(protocol::WholeWorld& world);
    bool OnPlayerSetup(protocol::PlayerSetup& m);
    bool OnPlayerNumber(protocol::PlayerNumber& m);
    bool OnChangeHexAtJoined(protocol::ChangeHex& m);
    bool OnHoldingAtJoined(protocol::Holding& m);
    bool OnVictoryAtJoined(protocol::Victory& m);
    bool OnChatAtJoined(protocol::ChatRecord& m);
    bool OnChatTypingAtJoined(protocol::ChatTyping& m);
    bool OnGraphData(protocol::GraphData& m);
    bool OnSound(protocol::NetSound& m);
    void OpenedAtJoined(ConnectionId id);
    void TakeHostsGame(int currentColour);
    void HostGone();
    void ShowNotice(const std::string& text);

    // ---- Both (NetSession.cpp) ----
    void ApplyChangeHex(const protocol::ChangeHex& m);
    void ApplyHolding(const protocol::Holding& m);
    Connection* Find(ConnectionId id);
    void Reap();
    std::string NameOfColour(int colour) const;
    void Emit(NetEvent event);

    // ---- Sending by the addressing rule (SessionSending.cpp) ----
    bool OwnMove() const;
    void SendToAll(const protocol::Bytes& bytes, ConnectionId leaveOut = NO_CONNECTION);
    void SendRaw(ConnectionId id, const protocol::Bytes& bytes);
    void Write(ConnectionId id, const protocol::Bytes& bytes);
    void SendHeldHoldings();
    void SendWholeWorldTo(ConnectionId id, int seaFlag);
    void SendGameInProgress(ConnectionId id);
    protocol::PlayerSetup SetupFor(int receiverColour) const;
    void NoticeTo(const std::string& message, const std::string& heading, int kind,
                  ConnectionId leaveOut);
    void PlayNoticeSound(int number);

    Game& game_;
    Transport& transport_;
    NetworkLink* previousLink_;
    SessionObserver* observer_ = nullptr;
    NullLobby nullLobby_;
    LobbyLink* lobby_ = &nullLobby_;
    PlayerIdentity self_;
    SessionLimits limits_;
    bool isPublic_ = false;
    // The day last told to the lobby (as users count it, 0 between games).
    int lobbyDay_ = -1;
    int netGameStarted_ = 0;

    // Host.
    std::vector<std::unique_ptr<Connection>> connections_;
    int connectionCount_ = 0;
    int busy_ = 0; // handlers running: closed records are removed after the last

    // Joined.
    ConnectionId hostLink_ = NO_CONNECTION;
    std::unique_ptr<protocol::StreamCutter> hostCutter_;
    bool hostAccepted_ = false;
    int ownColour_ = -1;

    int64_t nowMs_ = 0;
    bool clockKnown_ = false;
    // What the other programs were last told of each hex (SendChangedHexes).
    Board shared_{};
    // Host: the board when the mover's hand last filled (ReturnRemotePiece).
    Board handEmptyBoard_{};
    // Joined: the winner this program has shown the victory of, -1 none.
    int shownVictory_ = -1;
    // The host's judge of what the mover's messages change.
    std::unique_ptr<MoveChecker> checker_ = std::make_unique<MoveChecker>();
    CheckerVerdict verdict_; // see FreshVerdict
    // A received world, decoded aside before it is checked and applied.
    std::unique_ptr<protocol::WholeWorld> world_ = std::make_unique<protocol::WholeWorld>();
    protocol::Bytes scratch_;
    // The holding held back for each backed-up link (see HOLDING_BACKLOG_BYTES).
    std::map<ConnectionId, protocol::Bytes> heldHoldings_;
    uint64_t holdingsCoalesced_ = 0;
};

} // namespace vell::net
