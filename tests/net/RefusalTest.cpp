// The host trusts no one: every message a sender has no right to send now,
// or whose values leave their tables, is refused with its reason, changes
// nothing at the host and reaches nobody else; the limits close the one
// connection that breaks them and the others go on being served. A joined
// program drops what it cannot decode.
#include "NetFixture.h"

#include <functional>

using namespace vell;
using namespace vell::net;
using namespace vell::protocol;
using namespace vell::test;

namespace {

// A header and a payload as given.
Bytes Message(int32_t type, const Bytes& payload) {
    Bytes b;
    // The length comes from the payload itself, so a message built here is framed correctly and
    // can be refused only for its type, its values or its sender.
    PutHeader(b, type, payload.size());
    b.insert(b.end(), payload.begin(), payload.end());
    return b;
}

Bytes Empty(MessageType type) {
    Bytes b;
    EncodeEmpty(type, b);
    return b;
}

// The first land hex of a colour, or -1.
int LandOf(const Board& board, int colour) {
    // Hexes are tried in index order and anything but sea counts, so the result may carry a man, a
    // capital or another piece. The -1 for a colour without land is not checked by the callers,
    // which rely on the colour still holding some.
    for (int i = 0; i < BOARD_SIZE; ++i)
        if (board[i].content != SEA && board[i].colour == colour) return i;
    return -1;
}

class RefusalTest : public NetTest {
  public:
    // A permanent server, three joined programs on four colours (one is the
    // computer's), and a network colour to move.
    void SetUpGame() {
        // The programs of an earlier round go before the new host is made. The raw connections are
        // forgotten too, so that index 0 in SendRaw(0, ...) means the first one opened after this
        // call.
        joined.clear();
        raws.clear();
        rawIds.clear();
        MakeHost(NET_PERMANENT);
        Join("Ann", 1);
        Join("Ann Marie", 2);
        Join("Bo", 3);
        Start(4, 5);
        // The current colour has to belong to a joined program before PlayerOf is asked for it; on
        // a computer colour there would be no program to call the mover.
        UntilNetworkTurn();
        mover = PlayerOf(host->game.rec.iCurrentColour);
        // The loop does not stop at the first match, so the last joined program that is not to
        // move wins: Bo normally, or Ann Marie when Bo is the mover.
        for (const auto& p : joined)
            if (p.get() != mover) other = p.get();
        // This is picked by join order and not by turn, so it may be the same program as mover or
        // other.
        ann = joined[0].get();
    }
    Program* mover = nullptr;
    Program* other = nullptr; // a joined program that is not to move
    Program* ann = nullptr;   // whose name begins another's
};

} // namespace

// Each case starts a new game, sends one message past the sender's own session and compares the
// host before and after. One refusal more in the log, with the right reason, is the only
// difference allowed, apart from the board that goes back to the sender in the cases marked
// boardBack.
TEST_F(RefusalTest, WhatASenderMayNotSendChangesNothingAndReachesNobody) {
    enum Who { MOVER, OTHER, ANN, UNACCEPTED };
    struct Case {
        const char* what;
        Who who;
        // The table is built before any game exists, so the bytes come from a function that is
        // called after SetUpGame, when the colours and the board of that round can be looked up.
        std::function<Bytes(RefusalTest&)> bytes;
        const char* reason;
        bool boardBack = false; // the sender gets the host's board
        // This runs before the host's state is copied, so what it alters belongs to the starting
        // point and does not count as a change made by the message.
        std::function<void(RefusalTest&)> prepare = nullptr;
    };
    // The hex is looked up on the host's board, the one the message will be judged against.
    const auto ownLand = [](RefusalTest& t, Program* p) {
        return LandOf(t.host->game.board, p->session->OwnColour());
    };
    const Case cases[] = {
        {"a whole world that makes land of sea", MOVER,
         [](RefusalTest& t) {
             // The message is a copy of the host's board with one hex altered, the first sea hex
             // that IsLandArea accepts. That single difference is what the host must find in a
             // whole world.
             Board b = t.host->game.board;
             for (int i = 0; i < BOARD_SIZE; ++i)
                 if (b[i].content == SEA && IsLandArea(i)) {
                     b[i].content = LAND;
                     b[i].colour = static_cast<int16_t>(t.mover->session->OwnColour());
                     break;
                 }
             Bytes out;
             EncodeWorld(b, 0, out);
             return out;
         },
         "sea turned into land", true},
        {"a change hex that makes sea of land", MOVER,
         [&](RefusalTest& t) {
             return Encoded(ChangeHex{ownLand(t, t.mover), NO_COLOUR, SEA, 0, 0, 0});
         },
         "land turned into sea", true},
        {"a change hex with a colour not in play", MOVER,
         [&](RefusalTest& t) {
             // A game of four uses colours 0 to 3, so 4 is the first number out of play.
             return Encoded(ChangeHex{ownLand(t, t.mover), 4, LAND, 0, 0, 0});
         },
         "colour 4 is not in play", true},
        {"a change hex with content code 2", MOVER,
         [&](RefusalTest& t) {
             // A valid message is encoded first and then its content byte, the fourth of the
             // payload, is overwritten. It fails while being decoded, before it can be compared
             // with the board, so no board goes back to the sender.
             Bytes b = Encoded(ChangeHex{ownLand(t, t.mover), 0, LAND, 0, 0, 0});
             b[HEADER_BYTES + 3] = 2;
             return b;
         },
         "malformed"},
        {"a whole world out of turn", OTHER,
         [](RefusalTest& t) {
             // The board sent is the host's own, unchanged. Nothing in it could be objected to,
             // which leaves the sender's turn as the reason.
             Bytes out;
             EncodeWorld(t.host->game.board, 0, out);
             return out;
         },
         "not its colour's turn"},
        {"a change hex out of turn", OTHER,
         [&](RefusalTest& t) {
             // The hex and the colour are both the sender's own, so this would be an ordinary
             // change if it came in its turn.
             return Encoded(
                 ChangeHex{ownLand(t, t.other), t.other->session->OwnColour(), LAND, 0, 0, 0});
         },
         "not its colour's turn"},
        {"a holding out of turn", OTHER,
         [](RefusalTest&) {
             return Encoded(Holding{5, 5, MAN1, 1});
         },
         "not its colour's turn"},
        {"an update screen out of turn", OTHER,
         [](RefusalTest&) { return Empty(NET_UPDATE_SCREEN); }, "not its colour's turn"},
        {"an end turn out of turn", OTHER, [](RefusalTest&) { return Empty(NET_END_TURN); },
         "not its colour's turn"},
        {"a change hex while its colour is taken over", MOVER,
         [&](RefusalTest& t) {
             // It is the mover's turn and the values are in order. What stops the message is the
             // mark that prepare sets in iTakenOver for a colour that is still the one to move.
             return Encoded(
                 ChangeHex{ownLand(t, t.mover), t.mover->session->OwnColour(), LAND, 0, 0, 0});
         },
         "played by the computer", false,
         [](RefusalTest& t) { t.host->game.rec.iTakenOver[t.mover->session->OwnColour()] = 1; }},
        {"a surrender of another colour", OTHER,
         [](RefusalTest& t) { return Encoded(Surrender{t.mover->session->OwnColour()}); },
         "is not its own"},
        {"a victory the host does not see", MOVER,
         [](RefusalTest& t) { return Encoded(Victory{t.mover->session->OwnColour()}); },
         "the host sees no winner"},
        {"chat as someone else", OTHER,
         [](RefusalTest&) { return Encoded(MakeChatRecord("hi", "Zed says:", nullptr)); },
         "is not its own name"},
        {"chat as a player whose name begins like its own", ANN,
         [](RefusalTest&) { return Encoded(MakeChatRecord("hi", "Ann Marie says:", nullptr)); },
         "is not its own name"},
        {"chat of 512 characters", OTHER,
         [](RefusalTest&) {
             // The payload is written by hand: 512 characters of text, a byte 10, the 8 characters
             // of the caption and 6 closing bytes, 527 in all. That is far below the payload limit
             // of 9592, so the length of the text, one above 511, decides.
             Bytes p(512, 'x');
             p.push_back(10);
             for (char ch : std::string("Bo says:"))
                 p.push_back(static_cast<uint8_t>(ch));
             p.insert(p.end(), {10, 1, 1, 1, 10, 0});
             return Message(NET_CHAT, p);
         },
         "longer than 511"},
        {"a typing notice with another's name", OTHER,
         [](RefusalTest&) { return Encoded(ChatTyping{"Zed"}); }, "not its own name"},
        {"a player number, meant for joined programs", OTHER,
         [](RefusalTest&) {
             return Encoded(PlayerNumber{0, 0});
         },
         "meant for joined programs"},
        {"graph data, meant for joined programs", MOVER,
         [](RefusalTest&) { return Encoded(GraphData{}); }, "meant for joined programs"},
        {"a second connect attempt", OTHER,
         [](RefusalTest&) {
             ConnectAttempt m;
             m.name = "Again";
             return Encoded(m);
         },
         "a second connect attempt"},
        {"a sound", OTHER, [](RefusalTest&) { return Encoded(NetSound{30}); },
         "sounds come only from the host's own notices"},
        {"an unknown type", OTHER,
         [](RefusalTest&) {
             return Message(99, {1, 2, 3});
         },
         "unknown message type 99"},
        {"anything before a connect attempt", UNACCEPTED,
         [](RefusalTest&) {
             // The raw peer has opened a connection but sent no connect attempt, so even a holding
             // with an empty hand is turned away before the question of whose turn it is.
             return Encoded(Holding{5, 5, 0, 0});
         },
         "not accepted yet"},
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new game for each case keeps a prepared takeover or an earlier refusal from leaking
        // into the next one.
        SetUpGame();
        if (c.prepare) c.prepare(*this);
        Program* sender = c.who == MOVER   ? mover
                          : c.who == OTHER ? other
                          : c.who == ANN   ? ann
                                           : nullptr;
        // The connection is opened before the counts are taken, so that whatever opening it causes
        // is not charged to the message under test.
        if (c.who == UNACCEPTED) ConnectRaw();
        const Bytes bytes = c.bytes(*this);
        const std::vector<uint8_t> record = RecordBytes(host->game.rec);
        const Board board = host->game.board;
        const int inHand = host->game.rec.iInHand;
        // Counting delivered bytes catches a relay of any kind, including one that a program would
        // drop or that would leave its game as it was.
        std::vector<size_t> delivered;
        for (const auto& p : joined)
            delivered.push_back(network.DeliveredBytes(p->id));
        const int refused = host->log.Count(EventKind::Refused);

        if (sender)
            SendRaw(*sender, bytes);
        else
            SendRaw(0, bytes);

        EXPECT_EQ(host->log.Count(EventKind::Refused), refused + 1);
        EXPECT_NE(host->log.Last(EventKind::Refused).text.find(c.reason), std::string::npos)
            << host->log.Last(EventKind::Refused).text;
        EXPECT_EQ(RecordBytes(host->game.rec), record);
        EXPECT_TRUE(host->game.board == board);
        EXPECT_EQ(host->game.rec.iInHand, inHand);
        for (size_t k = 0; k < joined.size(); ++k) {
            Program& p = *joined[k];
            // The sender of a bad change may already show it on its own board, so it is sent the
            // host's board to bring the two together again. The other programs must not receive a
            // single byte, even in these cases.
            if (&p == sender && c.boardBack) {
                EXPECT_GT(network.DeliveredBytes(p.id), delivered[k]);
                EXPECT_EQ(BoardDigest(p.game.board), BoardDigest(host->game.board));
            } else {
                EXPECT_EQ(network.DeliveredBytes(p.id), delivered[k]) << p.session->OwnColour();
            }
        }
        // A refusal does not close the connection: the three joined programs remain, and the
        // unaccepted peer is the fourth.
        EXPECT_EQ(host->session->ConnectionCount(), c.who == UNACCEPTED ? 4 : 3);
    }
}

TEST_F(RefusalTest, APointerLeftOfOrAboveTheBoardIsRelayedAsItCame) {
    // Positions as a C program writes them: remainder and quotient of a
    // division by 100, each a byte (-7 is 249, 0; -150 is 206, 255).
    const struct {
        // C division rounds towards zero, so remainder and quotient share a sign. -150 gives -50
        // and -1, which as bytes are 256 - 50 = 206 and 255; 812 gives 12 and 8.
        Bytes pairs; // x then y
        int x, y;
    } cases[] = {{{249, 0, 3, 0}, -7, 3}, {{206, 255, 249, 0}, -150, -7}, {{0, 0, 12, 8}, 0, 812}};
    SetUpGame();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y));
        Bytes payload = c.pairs;
        payload.insert(payload.end(), {0, 1}); // an empty hand: the pointer alone
        const int refused = host->log.Count(EventKind::Refused);
        SendRaw(*mover, Message(NET_HOLDING, payload));
        EXPECT_EQ(host->log.Count(EventKind::Refused), refused);
        for (Program* p : {host.get(), other}) {
            // Both receivers keep the pointer one to the right of and one above the position sent:
            // -7, 3 becomes -6, 2.
            EXPECT_EQ(p->game.iPointerX, c.x + 1);
            EXPECT_EQ(p->game.iPointerY, c.y - 1);
            EXPECT_EQ(p->game.rec.iInHand, 0);
        }
        // The encoder must produce the same bytes as the hand-written ones, so both directions
        // agree on the form of negative positions.
        EXPECT_EQ(Encoded(Holding{c.x, c.y, 0, 1}), Message(NET_HOLDING, payload));
    }
    // Bytes no division gives are still refused.
    for (const Bytes& pairs : {Bytes{150, 0, 0, 0}, Bytes{249, 1, 0, 0}, Bytes{7, 255, 0, 0}}) {
        // Byte 150 is -106 as a signed value, beyond the largest remainder of 99. The pairs 249, 1
        // and 7, 255 mix signs, -7 with 1 and 7 with -1, which a division rounding towards zero
        // cannot give.
        Bytes payload = pairs;
        payload.insert(payload.end(), {0, 0});
        SendRaw(*mover, Message(NET_HOLDING, payload));
        EXPECT_EQ(host->log.Last(EventKind::Refused).text, "malformed");
    }
}

TEST_F(RefusalTest, LimitsCloseOnlyTheConnectionThatBreaksThem) {
    enum Limit { SILENT, FLOOD, UNREAD, OVERSIZE, NEGATIVE };
    struct Case {
        const char* what;
        Limit limit;
        const char* reason;
    };
    const Case cases[] = {
        {"no connect attempt within 30 s", SILENT, "no connect attempt within 30 s"},
        {"a flood of messages", FLOOD, "messages in 10 s"},
        {"output left unread", UNREAD, "bytes of output unread"},
        {"a header announcing 9593 bytes", OVERSIZE, "longer than 9592"},
        {"a header announcing a negative length", NEGATIVE, "or a negative one"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUpGame();
        Program& bad = *other;
        // The colour is read while the program is still connected, because the takeover is checked
        // after its connection has gone.
        const int colour = bad.session->OwnColour();
        switch (c.limit) {
        case SILENT: {
            RawPeer& silent = ConnectRaw();
            // One millisecond before the limit the peer must still be connected, and at the limit
            // itself it is closed, so the boundary counts as too late.
            host->session->Tick(now + CONNECT_TIMEOUT_MS - 1);
            network.Pump();
            EXPECT_FALSE(silent.closed);
            host->session->Tick(now + CONNECT_TIMEOUT_MS);
            network.Pump();
            EXPECT_TRUE(silent.closed);
            break;
        }
        case FLOOD: {
            Bytes flood;
            const Bytes one = Encoded(ChatTyping{"Bo"});
            // The loop runs up to and including the budget, which makes one message too many. They
            // go out in a single send, so they fall within the same 10 s.
            for (int k = 0; k <= MESSAGE_BUDGET; ++k)
                flood.insert(flood.end(), one.begin(), one.end());
            SendRaw(bad, flood);
            break;
        }
        case UNREAD:
            network.SetReading(bad.id, false);
            // The notices hold 1,250,000 characters between them. They pile up for the one program
            // that does not read, while pumping after each notice keeps the output of the other
            // two short.
            for (int k = 0; k < 2500; ++k) {
                host->session->Say(std::string(500, 'x'));
                network.Pump(); // the others read as it comes
            }
            host->session->Tick(now + 1);
            network.SetReading(bad.id, true);
            network.Pump();
            break;
        case OVERSIZE:
        case NEGATIVE: {
            Bytes header;
            // No payload follows the header, so the connection has to be closed on the announced
            // length alone. For the negative case the length is written as 0, and 0x80 in its
            // highest byte then sets the sign bit.
            PutHeader(header, NET_CHAT, c.limit == OVERSIZE ? MAX_PAYLOAD_BYTES + 1 : size_t{0});
            if (c.limit == NEGATIVE) header[7] = 0x80;
            SendRaw(bad, header);
            break;
        }
        }
        EXPECT_NE(host->log.Last(EventKind::Closed).text.find(c.reason), std::string::npos)
            << host->log.Last(EventKind::Closed).text;
        // The silent peer was a fourth connection and none of the joined programs did wrong, so
        // the three of them stay and there is no takeover to look for.
        if (c.limit == SILENT) {
            EXPECT_EQ(host->session->ConnectionCount(), 3);
            continue;
        }
        // The breaker is gone and its colour is the computer's; the others
        // are still served (a chat of one reaches the other).
        EXPECT_EQ(host->session->ConnectionCount(), 2);
        EXPECT_EQ(bad.game.iNetworkStatus, NET_NONE);
        EXPECT_EQ(host->game.rec.iTakenOver[colour], 1);
        Program* a = nullptr;
        Program* b = nullptr;
        // The first program that is not the breaker goes into a and the second into b. With three
        // joined programs both are filled.
        for (const auto& p : joined)
            if (p.get() != &bad) (a ? b : a) = p.get();
        a->session->SendChat("still here");
        network.Pump();
        EXPECT_TRUE(b->log.HasLine("still here"));
    }
}

TEST_F(RefusalTest, NoMoreThanSixtyFourConnections) {
    MakeHost(NET_PERMANENT);
    // None of these peers sends a connect attempt, so connections that are not accepted yet count
    // towards the limit as well. The one above it is closed without costing any of the others its
    // place.
    for (int k = 0; k < MAX_CONNECTIONS; ++k)
        ConnectRaw("10.0.0." + std::to_string(k));
    EXPECT_EQ(host->session->ConnectionCount(), MAX_CONNECTIONS);
    RawPeer& extra = ConnectRaw("10.0.1.0");
    EXPECT_TRUE(extra.closed);
    EXPECT_EQ(host->session->ConnectionCount(), MAX_CONNECTIONS);
    EXPECT_TRUE(host->log.HasLine("more than 64 connections"));
}

TEST_F(RefusalTest, AJoinedProgramDropsWhatItCannotDecode) {
    SetUpGame();
    Program& p = *other;
    // This is the number by which the host knows the program. The bad messages are put straight
    // into the host's transport, since its session would not send such values itself.
    ConnectionId at = NO_CONNECTION;
    for (const ConnectionInfo& c : host->session->Connections())
        if (c.name == "Bo" || (c.colour == p.session->OwnColour() && c.colour >= 0)) at = c.id;
    ASSERT_NE(at, NO_CONNECTION);
    const Board before = p.game.board;
    const std::vector<uint8_t> record = RecordBytes(p.game.rec);
    Bytes bad = Encoded(ChangeHex{LandOf(before, 0), 0, LAND, 0, 0, 0});
    bad[HEADER_BYTES + 3] = 2; // content code 2
    Bytes world;
    EncodeWorld(before, 0, world);
    // The byte is 113: 1 for land in the low four bits and colour 7 in the high four. The hexes
    // begin at the second byte of the payload.
    world[HEADER_BYTES + 1] = 1 + 16 * 7; // hex 0: land of colour 7 in the corner
    Bytes setup = Encoded(PlayerSetup{});
    setup[HEADER_BYTES] = 9; // difficulty 9
    // The three are sent one after another on the same connection. Dropping one must neither end
    // the connection nor disturb the reading of the next, hence the check that the program is
    // still joined.
    for (const Bytes* b : {&bad, &world, &setup})
        network.TransportOf(host->id).Send(at, b->data(), b->size());
    network.Pump();
    EXPECT_TRUE(p.game.board == before);
    EXPECT_EQ(RecordBytes(p.game.rec), record);
    EXPECT_EQ(p.game.iNetworkStatus, NET_JOINED);
}

TEST_F(RefusalTest, AJoinedProgramNeverMovesAColourNotInPlay) {
    SetUpGame();
    Program& p = *other;
    ConnectionId at = NO_CONNECTION;
    for (const ConnectionInfo& c : host->session->Connections())
        if (c.colour == p.session->OwnColour() && c.colour >= 0) at = c.id;
    ASSERT_NE(at, NO_CONNECTION);
    const auto fromHost = [&](const Bytes& b) {
        network.TransportOf(host->id).Send(at, b.data(), b.size());
        network.Pump();
    };
    // A player number naming colour 5 of a game of four is dropped.
    const int current = p.game.rec.iCurrentColour;
    // A game of four has colours 0 to 3. If 5 were taken over, the program would use it to index
    // tables by a colour that is not playing.
    fromHost(Encoded(PlayerNumber{5, 0}));
    EXPECT_EQ(p.game.rec.iCurrentColour, current);
    // A next game of two colours while colour 3 is to move: none moves
    // until the host names one.
    p.game.rec.iCurrentColour = 3;
    // Only the first two entries are given a kind and the others keep their defaults, from which
    // the program arrives at a game of two colours.
    PlayerSetup two;
    two.colours[0].kind = SETUP_OWN;
    two.colours[1].kind = SETUP_COMPUTER;
    fromHost(Encoded(two));
    EXPECT_EQ(p.game.rec.iColours, 2);
    // Colour 3 does not exist among two, so it is replaced by -1 and not by a guess such as colour
    // 0. The player number sent next is within range and sets the turn.
    EXPECT_EQ(p.game.rec.iCurrentColour, -1);
    EXPECT_FALSE(p.session->MyTurn());
    fromHost(Encoded(PlayerNumber{0, 0}));
    EXPECT_EQ(p.game.rec.iCurrentColour, 0);
}
