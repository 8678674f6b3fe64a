// One plain struct per message of the protocol, with its encoder and its
// strict decoder, and the encodings inside payloads (base-100 pairs, the
// signed island pair, identity digits, history rows, the whole world).
//
// Encoders write the whole message, header included, into a byte vector
// (replacing what it held). Values outside what the wire can carry are held
// to the nearest value it can (a pair to 0..PAIR_MAX, a byte to 0..255).
//
// Decoders take the payload of one message (the header already taken off
// by the stream cutter) and accept it only when it is exactly what the
// message's table allows: the length exact (or, for texts, the terminator
// inside the payload and nothing after it), every pair's first byte below
// 100, every colour, content code, index, flag and kind inside its range.
// They never read past the payload, and on failure they return false and
// leave the output as it was.
#pragma once

#include "model/Records.h"
#include "protocol/Protocol.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vell::protocol {

using Bytes = std::vector<uint8_t>;

// ---- Encodings inside payloads ----

// A base-100 pair of v held to 0..PAIR_MAX.
void PutPair(Bytes& out, int v);
// The value of a pair, or -1 when its first byte is 100 or more.
int PairValue(uint8_t first, uint8_t second);
// The island number: a pair whose bytes are read back as signed bytes, so
// -1 (a map file) travels as 255, 0. Values outside -1..9999 become -1.
void PutIslandPair(Bytes& out, int island);
int IslandPairValue(uint8_t first, uint8_t second);
// A signed pair of v held to SIGNED_PAIR_MIN..SIGNED_PAIR_MAX, and its
// value; false for bytes no C division gives (a remainder beyond 99, or
// remainder and quotient of opposite signs).
void PutSignedPair(Bytes& out, int v);
bool SignedPairValue(uint8_t first, uint8_t second, int& value);
// The identity number as eight base-100 digits, least significant first
// (of the number as an unsigned 32-bit value).
void PutIdentity(Bytes& out, int32_t netId);

// ---- The messages ----

struct ConnectAttempt {
    int32_t netId = 0;
    std::string name; // at most MAX_NAME_CHARS, no 0 byte
    uint8_t red = 0, green = 0, blue = 0;
    uint8_t versionA = OWN_VERSION_A, versionB = OWN_VERSION_B;
    int Version() const { return versionA + VERSION_BYTE_BASE * versionB; }
    bool operator==(const ConnectAttempt&) const = default;
};

struct GameInProgress {
    int currentColour = 0;      // -1..5
    int day = 0;                // low 8 bits of iDay
    int clockSeconds = 0;       // the turn clock in whole seconds
    std::vector<DayStats> rows; // days 0, 1, ... (1..MAX_HISTORY_ROWS rows)
    bool operator==(const GameInProgress&) const = default;
};

// One hex as the whole world carries it.
struct WorldHex {
    int16_t content = SEA;
    int16_t colour = NO_COLOUR;
    int16_t income = 0, wages = 0, treasury = 0, startTreasury = 0; // capitals
    int16_t moved = 0;                                              // men
    bool operator==(const WorldHex&) const = default;
};

struct WholeWorld {
    int seaFlag = 0; // 1: a new island, draw the sea afresh
    std::array<WorldHex, BOARD_SIZE> hexes{};
    bool operator==(const WholeWorld&) const = default;
};
// The world of a board, as it would travel.
WholeWorld WorldOf(const Board& board, int seaFlag);
// Sets the board's hexes from a received world: sea gets content SEA and
// colour NO_COLOUR (the board's own mark of sea) and keeps its other
// words; a capital gets its four money words and moved 0; a man his moved
// flag and keeps his other words; any other content has its money words
// and moved cleared.
void ApplyWorld(const WholeWorld& world, Board& board);

struct SetupEntry {
    int kind = SETUP_NOT_IN_PLAY; // SETUP_* as the receiver sees it
    int takenOver = 0;
    std::string name; // at most SETUP_NAME_BYTES - 1 characters
    uint8_t red = 0, green = 0, blue = 0;
    bool operator==(const SetupEntry&) const = default;
};

struct PlayerSetup {
    int difficulty = 1;  // 1..4
    int timeLimit = 0;   // minutes a turn, 0..255 (0 = none)
    int island = 0;      // -1..9999
    std::string mapName; // at most MAX_MAP_NAME_CHARS, no 0 byte
    std::array<SetupEntry, MAX_COLOURS> colours{};
    bool operator==(const PlayerSetup&) const = default;
};

struct PlayerNumber {
    int currentColour = 0; // -1..5
    int day = 0;           // low 8 bits of iDay
    bool operator==(const PlayerNumber&) const = default;
};

struct ChangeHex {
    int hex = 0;      // 0..839
    int colour = 0;   // 0..5, NO_COLOUR for sea
    int content = 0;  // a content code of the hex table
    int moved = 0;    // 0 or 1
    int treasury = 0; // 0..PAIR_MAX
    int redraw = 0;   // 0 or 1
    bool operator==(const ChangeHex&) const = default;
};

struct Holding {
    int x = 0, y = 0; // board coordinates, SIGNED_PAIR_MIN..SIGNED_PAIR_MAX
    int piece = 0;    // 0, CASTLE or a man
    int redraw = 0;   // 0 or 1
    bool operator==(const Holding&) const = default;
};

struct Victory {
    int colour = 0; // 0..5
    bool operator==(const Victory&) const = default;
};

struct Surrender {
    int colour = 0; // 0..5
    bool operator==(const Surrender&) const = default;
};

// The chat record: message line, speaker line and the speaker's colour as
// the wire has it (each part + 2, capped at 255; 1, 1, 1 for no colour).
struct ChatRecord {
    std::string message; // at most MAX_CHAT_CHARS, no line feed
    std::string speaker; // at most MAX_SPEAKER_CHARS, no line feed
    uint8_t red = 1, green = 1, blue = 1;
    bool operator==(const ChatRecord&) const = default;
};
// A record for a line: tabs become spaces, other control characters
// (line breaks included) are dropped, and both lines are cut to their
// limits. colour is the speaker's colour or null for none.
ChatRecord MakeChatRecord(const std::string& message, const std::string& speaker,
                          const uint8_t* rgb);
// The bytes of a record (the payload of NET_CHAT) and their parse.
Bytes ChatRecordBytes(const ChatRecord& record);
bool ParseChatRecord(const uint8_t* data, size_t size, ChatRecord& out);

struct ChatTyping {
    std::string name; // at most MAX_NAME_CHARS, no 0 byte
    bool operator==(const ChatTyping&) const = default;
};

struct GraphData {
    int day = 0; // 0..255
    DayStats row{};
    bool operator==(const GraphData&) const = default;
};

struct NetSound {
    int sound = 0; // 0..255
    bool operator==(const NetSound&) const = default;
};

// ---- Encoders: the whole message, header included ----

// A message without payload (connected OK, wrong version, game starts,
// update screen, end turn).
void EncodeEmpty(MessageType type, Bytes& out);
void Encode(const ConnectAttempt& m, Bytes& out);
void Encode(const GameInProgress& m, Bytes& out);
void Encode(const WholeWorld& m, Bytes& out);
// The whole world of a board straight from it (what the host sends).
void EncodeWorld(const Board& board, int seaFlag, Bytes& out);
void Encode(const PlayerSetup& m, Bytes& out);
void Encode(const PlayerNumber& m, Bytes& out);
void Encode(const ChangeHex& m, Bytes& out);
void Encode(const Holding& m, Bytes& out);
void Encode(const Victory& m, Bytes& out);
void Encode(const Surrender& m, Bytes& out);
void Encode(const ChatRecord& m, Bytes& out);
void Encode(const ChatTyping& m, Bytes& out);
void Encode(const GraphData& m, Bytes& out);
void Encode(const NetSound& m, Bytes& out);
// The same, returned.
template <typename M> Bytes Encoded(const M& m) {
    Bytes out;
    Encode(m, out);
    return out;
}

// ---- Strict decoders of a payload ----

bool DecodeEmpty(const uint8_t* payload, size_t size); // true when size is 0
bool Decode(const uint8_t* payload, size_t size, ConnectAttempt& out);
bool Decode(const uint8_t* payload, size_t size, GameInProgress& out);
bool Decode(const uint8_t* payload, size_t size, WholeWorld& out);
bool Decode(const uint8_t* payload, size_t size, PlayerSetup& out);
bool Decode(const uint8_t* payload, size_t size, PlayerNumber& out);
bool Decode(const uint8_t* payload, size_t size, ChangeHex& out);
bool Decode(const uint8_t* payload, size_t size, Holding& out);
bool Decode(const uint8_t* payload, size_t size, Victory& out);
bool Decode(const uint8_t* payload, size_t size, Surrender& out);
bool Decode(const uint8_t* payload, size_t size, ChatRecord& out);
bool Decode(const uint8_t* payload, size_t size, ChatTyping& out);
bool Decode(const uint8_t* payload, size_t size, GraphData& out);
bool Decode(const uint8_t* payload, size_t size, NetSound& out);

// The header of a message: its type and payload length.
void PutHeader(Bytes& out, int32_t type, size_t payloadSize);

} // namespace vell::protocol
