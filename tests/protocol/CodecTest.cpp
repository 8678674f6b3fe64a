// The message codec: every type round-trips, the byte layouts are those of
// the protocol's tables, and the decoders refuse whatever their table does
// not allow, without reading a byte past the payload (every cut of every
// message is decoded from a buffer of exactly its size, so the sanitizer
// build sees any over-read).
#include "protocol/Messages.h"

#include "model/Board.h"
#include "support/BoardPicture.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

using namespace vell;
using namespace vell::protocol;

namespace {

// The payload of an encoded message.
Bytes PayloadOf(const Bytes& message) {
    // Needs a message of at least HEADER_BYTES; with a shorter one the start would lie past the
    // end.
    return Bytes(message.begin() + HEADER_BYTES, message.end());
}

// The header's first four bytes hold the type and the next four the payload length, both with the
// least significant byte first: 73, 3, 0, 0 reads as 73 + 3 x 256 = 841.
int32_t TypeOf(const Bytes& message) {
    return static_cast<int32_t>(message[0] | message[1] << 8 | message[2] << 16 | message[3] << 24);
}

size_t LengthOf(const Bytes& message) {
    return static_cast<size_t>(message[4] | message[5] << 8 | message[6] << 16 | message[7] << 24);
}

// Decodes a payload copied into a buffer of exactly its size.
template <typename M> bool DecodeExact(const Bytes& payload, M& out) {
    // An empty payload still gets one byte of storage, so the pointer is valid, while Decode is
    // told the true size of 0.
    std::unique_ptr<uint8_t[]> copy(new uint8_t[payload.size() ? payload.size() : 1]);
    std::copy(payload.begin(), payload.end(), copy.get());
    return Decode(copy.get(), payload.size(), out);
}

// Gives each cell of the row its own number, so a swapped colour or column changes the result:
// Row(100) has hexes 100 to 105, strength 110 to 115, income 120 to 125 and largest 130 to 135.
DayStats Row(int base) {
    DayStats d;
    for (int c = 0; c < MAX_COLOURS; ++c) {
        d.hexes[c] = static_cast<int16_t>(base + c);
        d.strength[c] = static_cast<int16_t>(base + 10 + c);
        d.income[c] = static_cast<int16_t>(base + 20 + c);
        d.largest[c] = static_cast<int16_t>(base + 30 + c);
    }
    return d;
}

// A board with every kind of hex: a made-up island, then capitals with
// money, men moved and not, castles, graves and trees.
Board RichBoard() {
    Board b = test::MakeIsland(57, 2);
    // Counts land hexes only, so the kinds and colours below follow one another without gaps
    // wherever the sea lies.
    int k = 0;
    for (int i = 0; i < BOARD_SIZE; ++i) {
        Hex& h = b[i];
        if (h.content == SEA) {
            h.colour = NO_COLOUR;
            continue;
        }
        // Colours repeat every six land hexes and kinds every nine, so a kind turns up in more
        // than one colour: the capitals at k = 1 and k = 10 get colours 1 and 4.
        h.colour = static_cast<int16_t>(k % MAX_COLOURS);
        const int16_t kinds[] = {LAND,         CAPITAL,         MAN1, MAN4, CASTLE, GRAVE,
                                 TREE_COASTAL, TREE_EVERYWHERE, MAN2};
        h.content = kinds[k % 9];
        if (h.content == CAPITAL) {
            // The remainder keeps the money within 0 to 9999, the range a byte pair can carry: k =
            // 10 gives 370, and k = 271 would give 10027 and is stored as 27.
            h.treasury = static_cast<int16_t>(k * 37 % 10000);
            h.income = static_cast<int16_t>(k % 100);
            h.wages = static_cast<int16_t>(k % 50);
            h.startTreasury = static_cast<int16_t>(k * 11 % 10000);
        }
        if (IsMan(h.content)) h.moved = static_cast<int16_t>(k % 2);
        ++k;
    }
    return b;
}

// One sample of every message type, encoded, and a check that decoding its
// payload and encoding again gives the same bytes.
struct Sample {
    const char* name;
    Bytes message;
    // Hides the message's own type, so that samples of different types fit in one list. False
    // means the payload was refused or decoded to something else; the bytes written to again are
    // compared by the caller.
    std::function<bool(const Bytes& payload, Bytes& again)> roundTrip;
};

template <typename M> Sample MakeSample(const char* name, const M& m) {
    // The lambda keeps its own copy of m, since the sample outlives the caller's variable. A
    // refused payload returns before again is touched. Comparing the fields as well as the bytes
    // catches a value that the encoder leaves out and that would otherwise re-encode identically.
    return {name, Encoded(m), [m](const Bytes& payload, Bytes& again) {
                M back;
                if (!DecodeExact(payload, back)) return false;
                Encode(back, again);
                return back == m;
            }};
}

// There are no fields to compare, so the check is that a payload of no bytes is accepted and that
// the same header comes out again.
Sample EmptySample(const char* name, MessageType type) {
    Bytes m;
    EncodeEmpty(type, m);
    return {name, m, [type](const Bytes& payload, Bytes& again) {
                if (!DecodeEmpty(payload.data(), payload.size())) return false;
                EncodeEmpty(type, again);
                return true;
            }};
}

std::vector<Sample> Samples() {
    ConnectAttempt attempt;
    attempt.netId = 1234567891;
    attempt.name = "Alice";
    attempt.red = 200;
    attempt.green = 10;
    attempt.blue = 0;

    GameInProgress progress;
    progress.currentColour = 3;
    progress.day = 12;
    progress.clockSeconds = 75;
    // Thirteen rows with different numbers, so a lost or exchanged row cannot pass unseen.
    for (int d = 0; d <= 12; ++d)
        progress.rows.push_back(Row(d));

    PlayerSetup setup;
    setup.difficulty = 4;
    setup.timeLimit = 3;
    setup.island = -1;
    setup.mapName = "Harbour";
    for (int c = 0; c < MAX_COLOURS; ++c) {
        SetupEntry& e = setup.colours[c];
        // Colour 1 is the own one, 2 another person, 0 and 3 computers, 4 and 5 not in play. Just
        // one may be SETUP_OWN, because the decoder refuses a setup with two.
        e.kind = c < 4 ? (c == 1   ? SETUP_OWN
                          : c == 2 ? SETUP_OTHER_PERSON
                                   : SETUP_COMPUTER)
                       : SETUP_NOT_IN_PLAY;
        e.takenOver = c == 2 ? 1 : 0;
        e.name = "#" + std::to_string(c + 1);
        e.red = static_cast<uint8_t>(40 * c);
        e.green = 7;
        e.blue = 255;
    }

    ChangeHex change{417, 2, MAN3, 1, 9999, 1};
    Holding holding{812, 577, CASTLE, 1};
    GraphData graph{33, Row(100)};
    ChatRecord chat = MakeChatRecord("hello\tthere", "Bob says:", nullptr);
    const uint8_t red8[3] = {8, 100, 254};
    // One colour byte has the value of a line feed, which also ends the text and the speaker's
    // line. The decoder must therefore take the three colour bytes by count and not search for the
    // next line feed.
    ChatRecord coloured = MakeChatRecord("a colour byte that is a line feed", "Eve says:", red8);

    return {
        MakeSample("connect attempt", attempt),
        EmptySample("connected OK", NET_CONNECTED_OK),
        MakeSample("game in progress", progress),
        EmptySample("wrong version", NET_WRONG_VERSION),
        EmptySample("game starts", NET_GAME_STARTS),
        EmptySample("update screen", NET_UPDATE_SCREEN),
        MakeSample("whole world", WorldOf(RichBoard(), 1)),
        MakeSample("player setup", setup),
        MakeSample("player number", PlayerNumber{-1, 255}),
        MakeSample("change hex", change),
        MakeSample("holding", holding),
        EmptySample("end turn", NET_END_TURN),
        MakeSample("victory", Victory{5}),
        MakeSample("surrender", Surrender{0}),
        MakeSample("chat", chat),
        MakeSample("chat with a line feed among its colour bytes", coloured),
        MakeSample("chat typing", ChatTyping{"Bob"}),
        MakeSample("graph data", graph),
        MakeSample("sound", NetSound{30}),
    };
}

} // namespace

TEST(Codec, EveryTypeRoundTripsAndNoCutOfItDecodes) {
    // A set, because chat has two samples but is one type.
    std::set<int32_t> types;
    for (const Sample& s : Samples()) {
        SCOPED_TRACE(s.name);
        ASSERT_GE(s.message.size(), HEADER_BYTES);
        EXPECT_EQ(LengthOf(s.message), s.message.size() - HEADER_BYTES);
        types.insert(TypeOf(s.message));
        const Bytes payload = PayloadOf(s.message);
        Bytes again;
        EXPECT_TRUE(s.roundTrip(payload, again));
        EXPECT_EQ(again, s.message);
        // Every shorter payload, and one with a byte more, is refused.
        for (size_t k = 0; k < payload.size(); ++k) {
            Bytes cut(payload.begin(), payload.begin() + static_cast<std::ptrdiff_t>(k));
            // Messages without a payload have no shorter form, so for them the loop does nothing
            // and the longer payload below is the test.
            EXPECT_FALSE(s.roundTrip(cut, again)) << "cut to " << k << " bytes";
        }
        Bytes longer = payload;
        longer.push_back(0);
        EXPECT_FALSE(s.roundTrip(longer, again));
    }
    // Ties the samples to the list of types: a type added to ALL_MESSAGE_TYPES without a sample in
    // Samples() fails here.
    EXPECT_EQ(types.size(), std::size(ALL_MESSAGE_TYPES));
}

TEST(Codec, BytesAreThoseOfTheTables) {
    Bytes b;
    // A pair holds the value modulo 100 first and the hundreds second, so 1234 becomes 34, 12.
    // Both bytes stay below 100, which makes 9999 the largest value.
    PutPair(b, 1234);
    PutPair(b, 9999);
    PutPair(b, 0);
    EXPECT_EQ(b, (Bytes{34, 12, 99, 99, 0, 0}));
    EXPECT_EQ(PairValue(99, 99), 9999);
    EXPECT_EQ(PairValue(100, 0), -1); // a first byte of 100 is no pair

    b.clear();
    // Same layout as a plain pair, with 255, 0 set aside for -1; 255 cannot be the first byte of a
    // plain pair, so the two do not clash.
    PutIslandPair(b, -1);
    PutIslandPair(b, 9999);
    PutIslandPair(b, 467);
    EXPECT_EQ(b, (Bytes{255, 0, 99, 99, 67, 4}));
    EXPECT_EQ(IslandPairValue(255, 0), -1);
    EXPECT_EQ(IslandPairValue(67, 4), 467);

    // The all-sea world: the sea flag and one 0 byte a hex.
    const Bytes sea = PayloadOf(Encoded(WorldOf(Board{}, 0)));
    // One flag byte and 840 hexes make 841.
    EXPECT_EQ(sea.size(), 841u);
    EXPECT_EQ(sea, Bytes(841, 0));

    // A capital with 9999 in its treasury: content + 16 x colour, then
    // income, wages, treasury and start treasury as pairs.
    Board one{};
    const int at = HexIndex(4, 4);
    one[at] = Hex{};
    one[at].content = CAPITAL;
    one[at].colour = 3;
    one[at].income = 12;
    one[at].wages = 6;
    one[at].treasury = 9999;
    one[at].startTreasury = 150;
    const Bytes world = PayloadOf(Encoded(WorldOf(one, 1)));
    // The capital adds four pairs to its own byte, hence 8 more than the all-sea world.
    ASSERT_EQ(world.size(), 841u + 8);
    EXPECT_EQ(world[0], 1);
    // The hexes before this one are sea at one byte each, so its record starts at 1 + at, after
    // the flag. Its first byte is 5 + 16 x 3 = 53, and the start treasury of 150 is written 50, 1.
    EXPECT_EQ(Bytes(world.begin() + 1 + at, world.begin() + 1 + at + 9),
              (Bytes{5 + 16 * 3, 12, 0, 6, 0, 99, 99, 50, 1}));

    // Connect attempt: identity digits least significant first, the name
    // and its 0, the colour, and version bytes read as a + 97 b.
    ConnectAttempt m;
    m.netId = 12345678;
    m.name = "Al";
    m.red = 1;
    m.green = 2;
    m.blue = 3;
    EXPECT_EQ(PayloadOf(Encoded(m)),
              (Bytes{78, 56, 34, 12, 0, 0, 0, 0, 'A', 'l', 0, 1, 2, 3, 8, 1}));
    EXPECT_EQ(m.Version(), 105);
    // Pairs that decode to 105 are accepted, and only those.
    const struct {
        uint8_t a, b;
        bool is105;
    } versions[] = {{8, 1, true}, {105, 0, true}, {7, 1, false}, {202, 255, false}};
    // The last row guards against adding up in a single byte: 202 + 97 x 255 = 24937, which is 105
    // modulo 256 and would pass for the right version.
    for (const auto& v : versions) {
        Bytes p = PayloadOf(Encoded(m));
        p[p.size() - 2] = v.a;
        p[p.size() - 1] = v.b;
        ConnectAttempt back;
        // A wrong version still decodes; comparing it with NET_VERSION is left to the receiver.
        ASSERT_TRUE(DecodeExact(p, back));
        EXPECT_EQ(back.Version(), v.a + 97 * v.b);
        EXPECT_EQ(back.Version() == NET_VERSION, v.is105);
    }

    EXPECT_EQ(PayloadOf(Encoded(ChangeHex{417, 2, MAN3, 1, 9999, 1})),
              (Bytes{17, 4, 2, 12, 1, 99, 99, 1}));
    EXPECT_EQ(PayloadOf(Encoded(Holding{812, 577, CASTLE, 0})), (Bytes{12, 8, 77, 5, 8, 0}));
    EXPECT_EQ(PayloadOf(Encoded(PlayerNumber{-1, 200})), (Bytes{255, 200}));
    // Four numbers for each of six colours at two bytes make 48, and the day takes the one byte
    // left.
    EXPECT_EQ(PayloadOf(Encoded(GraphData{7, Row(0)})).size(), 49u);
    const Bytes chat = ChatRecordBytes(MakeChatRecord("hi", "Bo says:", nullptr));
    // Text and speaker each end with a line feed, then come three colour bytes, 1 each when no
    // colour is given, a line feed and the closing 0.
    EXPECT_EQ(chat,
              (Bytes{'h', 'i', 10, 'B', 'o', ' ', 's', 'a', 'y', 's', ':', 10, 1, 1, 1, 10, 0}));
}

TEST(Codec, ValuesReadBackAsTheTablesSay) {
    // Day 200 reads back as 200 (an unsigned byte); a name of more than 31
    // characters arrives cut to 31 in the setup.
    GameInProgress progress;
    // Above 127 on purpose: read as a signed byte, 200 would come back as -56.
    progress.day = 200;
    progress.rows.assign(199, Row(1));
    GameInProgress back;
    ASSERT_TRUE(DecodeExact(PayloadOf(Encoded(progress)), back));
    EXPECT_EQ(back.day, 200);
    EXPECT_EQ(back.rows.size(), 199u);
    EXPECT_LE(Encoded(progress).size(), RECEIVE_BUFFER_BYTES);

    PlayerSetup setup;
    setup.colours[0].name = std::string(40, 'x');
    setup.colours[0].kind = SETUP_OWN;
    PlayerSetup read;
    ASSERT_TRUE(DecodeExact(PayloadOf(Encoded(setup)), read));
    EXPECT_EQ(read.colours[0].name, std::string(31, 'x'));

    // Sea arrives with the board's own sea colour; the money of a man's
    // hex is his own, kept on receipt.
    Board b = RichBoard();
    // The mirror starts as a copy and just its sea colours are spoilt. ApplyWorld has to put those
    // right and must leave alone whatever the message does not carry, or the digests differ.
    Board mirror = b;
    for (Hex& h : mirror)
        if (h.content == SEA) h.colour = 0;
    ApplyWorld(WorldOf(b, 0), mirror);
    EXPECT_EQ(BoardDigest(mirror), BoardDigest(b));
}

TEST(Codec, DecodersRefuseWhatTheTablesDoNotAllow) {
    const Bytes change = PayloadOf(Encoded(ChangeHex{417, 2, MAN3, 1, 50, 0}));
    const Bytes holding = PayloadOf(Encoded(Holding{10, 20, MAN1, 1}));
    const Bytes world = PayloadOf(Encoded(WorldOf(RichBoard(), 0)));
    const Bytes setup = PayloadOf(Encoded(PlayerSetup{}));
    ConnectAttempt attempt;
    attempt.name = "Al";
    const Bytes connect = PayloadOf(Encoded(attempt));
    const Bytes chat = ChatRecordBytes(MakeChatRecord("hi", "Al says:", nullptr));

    // Takes the payload by value, so the base stays intact for the next case and calls can be
    // nested to change two bytes. at() throws on an offset outside the payload instead of writing
    // past it.
    const auto with = [](Bytes p, size_t at, uint8_t v) {
        p.at(at) = v;
        return p;
    };
    // The first land hex of the world and its byte.
    size_t land = 1;
    // Starts after the sea flag and ends because RichBoard has land. The first land hex is plain
    // LAND, with no money bytes behind it, so changing its byte does not shift the meaning of
    // those that follow.
    while (world[land] == 0)
        ++land;

    struct Case {
        const char* what;
        std::function<bool()> decodes;
    };
    const auto changeHex = [](const Bytes& p) {
        ChangeHex m;
        return DecodeExact(p, m);
    };
    const auto hold = [](const Bytes& p) {
        Holding m;
        return DecodeExact(p, m);
    };
    const auto whole = [](const Bytes& p) {
        WholeWorld m;
        return DecodeExact(p, m);
    };
    const auto set = [](const Bytes& p) {
        PlayerSetup m;
        return DecodeExact(p, m);
    };
    const auto conn = [](const Bytes& p) {
        ConnectAttempt m;
        return DecodeExact(p, m);
    };
    const auto talk = [](const Bytes& p) {
        ChatRecord m;
        return DecodeExact(p, m);
    };
    // Most cases spoil one value of a sound payload, so the refusal can be traced to it. Index 840
    // is written 40, 8 and is one past the last hex, 839. In the setup, byte 5 is the first
    // colour's kind and the next colour's lies 37 bytes further on.
    const Case cases[] = {
        {"hex index 840", [&] { return changeHex(with(with(change, 0, 40), 1, 8)); }},
        {"a pair's first byte of 100", [&] { return changeHex(with(change, 0, 100)); }},
        {"colour 6", [&] { return changeHex(with(change, 2, 6)); }},
        {"content code 2", [&] { return changeHex(with(change, 3, 2)); }},
        {"content code 14", [&] { return changeHex(with(change, 3, 14)); }},
        {"moved 2", [&] { return changeHex(with(change, 4, 2)); }},
        {"redraw 7", [&] { return changeHex(with(change, 7, 7)); }},
        {"land outside the land area", [&] { return changeHex(with(with(change, 0, 0), 1, 0)); }},
        {"piece 9 in hand", [&] { return hold(with(holding, 4, GRAVE)); }},
        {"sea flag 2", [&] { return whole(with(world, 0, 2)); }},
        {"world colour 7", [&] { return whole(with(world, land, 1 + 16 * 7)); }},
        {"world content 6", [&] { return whole(with(world, land, 6 + 16)); }},
        {"world sea with a colour", [&] { return whole(with(world, land, 16)); }},
        {"world land in the corner", [&] { return whole(with(world, 1, 1)); }},
        {"setup difficulty 0", [&] { return set(with(setup, 0, 0)); }},
        {"setup island -2", [&] { return set(with(with(setup, 2, 254), 3, 0)); }},
        {"setup kind 4", [&] { return set(with(setup, 5, 4)); }},
        {"setup two own colours",
         [&] { return set(with(with(setup, 5, SETUP_OWN), 5 + 37, SETUP_OWN)); }},
        {"identity digit 100", [&] { return conn(with(connect, 3, 100)); }},
        {"name without terminator",
         [&] {
             Bytes p(8, 0);
             // Nothing but x follows the eight identity bytes, so the search for the name's end
             // must stop at the end of the payload.
             p.insert(p.end(), 300, 'x');
             return conn(p);
         }},
        {"name of 256 characters",
         [&] {
             Bytes p(8, 0);
             p.insert(p.end(), 256, 'x');
             // The terminator, colour and a valid version follow, so the name's length is the one
             // thing wrong.
             p.insert(p.end(), {0, 1, 2, 3, 8, 1});
             return conn(p);
         }},
        {"chat message of 512 characters",
         [&] {
             Bytes p(512, 'm');
             // A complete ending for the record, which leaves the 512 characters before it as the
             // reason for the refusal.
             p.insert(p.end(), {10, 'A', 10, 1, 1, 1, 10, 0});
             return talk(p);
         }},
        {"chat with a third line",
         [&] {
             Bytes p = {'a', 10, 'b', 10, 'c', 10, 1, 1, 1, 10, 0};
             return talk(p);
         }},
        {"chat colour byte 0", [&] { return talk(with(chat, chat.size() - 3, 0)); }},
        {"chat without its last 0", [&] { return talk(with(chat, chat.size() - 1, 'x')); }},
    };
    // Each base payload is sound to begin with.
    ASSERT_TRUE(changeHex(change) && hold(holding) && whole(world) && set(setup) && conn(connect) &&
                talk(chat));
    // The lambdas run here, not when the table is built. EXPECT lets the remaining cases run after
    // one has failed and names the one that did.
    for (const Case& c : cases)
        EXPECT_FALSE(c.decodes()) << c.what;

    Victory v;
    const uint8_t six = 6;
    EXPECT_FALSE(Decode(&six, 1, v));
    PlayerNumber pn;
    // Colours run from 0 to 5, so 6 is the first one out of range, for a player number as for a
    // victory.
    const uint8_t colour6[2] = {6, 0};
    EXPECT_FALSE(Decode(colour6, 2, pn));
}
