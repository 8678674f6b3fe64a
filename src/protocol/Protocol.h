// The numbers of the network protocol: the message types, the framing, the
// version and every limit a message is checked against. Plain values only;
// the messages themselves are in Messages.h, the stream cutter in
// StreamCutter.h.
#pragma once

#include "model/Constants.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace vell::protocol {

// The message types (the first word of every header). Any other type is
// consumed and ignored.
enum MessageType : int32_t {
    NET_CONNECT_ATTEMPT = 0,
    NET_CONNECTED_OK = 1,
    NET_GAME_IN_PROGRESS = 2,
    NET_WRONG_VERSION = 4,
    NET_GAME_STARTS = 10,
    NET_UPDATE_SCREEN = 20,
    NET_WHOLE_WORLD = 30,
    NET_PLAYER_SETUP = 31,
    NET_PLAYER_NUMBER = 32,
    NET_CHANGE_HEX = 33,
    NET_HOLDING = 34,
    NET_END_TURN = 35,
    NET_VICTORY = 40,
    NET_SURRENDER = 41,
    NET_CHAT = 60,
    NET_CHAT_TYPING = 61,
    NET_GRAPH_DATA = 70,
    NET_SOUND = 80,
};
// Every type above, in number order.
constexpr MessageType ALL_MESSAGE_TYPES[] = {
    NET_CONNECT_ATTEMPT, NET_CONNECTED_OK, NET_GAME_IN_PROGRESS,
    NET_WRONG_VERSION,   NET_GAME_STARTS,  NET_UPDATE_SCREEN,
    NET_WHOLE_WORLD,     NET_PLAYER_SETUP, NET_PLAYER_NUMBER,
    NET_CHANGE_HEX,      NET_HOLDING,      NET_END_TURN,
    NET_VICTORY,         NET_SURRENDER,    NET_CHAT,
    NET_CHAT_TYPING,     NET_GRAPH_DATA,   NET_SOUND};
// The name of a type as in the protocol ("NET_CHAT"), "unknown" for others.
const char* MessageTypeName(int32_t type);
// True for the types the host sends and only a joined program acts on
// (connected OK, game in progress, wrong version, game starts, player setup,
// player number, graph data): a host ignores them.
bool IsForJoinedOnly(int32_t type);

// The protocol's version: a joining program whose version differs is sent
// NET_WRONG_VERSION. It travels as two bytes a, b with a + 97 b.
constexpr int NET_VERSION = 105;
// The multiplier of the version's second byte (97, not 100, as every
// program of this protocol has always read it).
constexpr int VERSION_BYTE_BASE = 97;
// The version bytes this program sends: 8 + 97 x 1 = 105.
constexpr uint8_t OWN_VERSION_A = NET_VERSION % VERSION_BYTE_BASE;
constexpr uint8_t OWN_VERSION_B = NET_VERSION / VERSION_BYTE_BASE;

// The game's TCP port (the transport listens and connects on it unless
// told otherwise).
constexpr int NET_PORT = 4873;
// Sends are cut into pieces of at most this many bytes (one Ethernet frame
// of TCP payload); the transport does the cutting, the protocol only keeps
// every message whole.
constexpr size_t SEND_PIECE_BYTES = 1460;

// Framing: a header of two little-endian 32-bit words, type and payload
// length, then the payload.
constexpr size_t HEADER_BYTES = 8;
// Each connection's receive buffer: a whole message, header included, must
// fit in it, because every program of this protocol holds a message in one
// buffer of this size until its last byte arrives.
constexpr size_t RECEIVE_BUFFER_BYTES = 9600;
// The longest payload that fits the receive buffer behind its header. A
// header that announces more (or a negative length) can never be completed:
// the stream is broken and its connection is closed.
constexpr size_t MAX_PAYLOAD_BYTES = RECEIVE_BUFFER_BYTES - HEADER_BYTES;
static_assert(MAX_PAYLOAD_BYTES == 9592);

// Texts. A player's name in the connect attempt: at most 255 characters
// and its terminator (the name field of a connection holds 256).
constexpr size_t MAX_NAME_CHARS = 255;
// The longest start of a UTF-8 text that holds at most maxBytes bytes and
// does not end inside a character (a byte that is not part of a well-formed
// sequence counts as a character of its own). Texts with byte limits on the
// wire are cut with this, so that no program sends half a character.
std::string CutUtf8(const std::string& text, size_t maxBytes);
// A player's name as it is typed: without spaces around it and cut to
// MAX_NAME_CHARS bytes by CutUtf8. Every program cuts a name once, where it
// is entered, and then uses that same name in the connect attempt, the
// speaker line of its chat and the typing notices.
std::string PlayerName(const std::string& typed);
// A chat message line: the chat window's field holds 511 characters.
constexpr size_t MAX_CHAT_CHARS = 511;
// A chat speaker line: a name (255) with the language's word for "says"
// and a colon, or a notice heading; held to the size of a message line.
constexpr size_t MAX_SPEAKER_CHARS = 511;
// The name in a colour entry of the player setup: 31 characters and a 0.
constexpr size_t SETUP_NAME_BYTES = 32;
// The time limit of the player setup travels in one byte: longer limits
// are sent as this many minutes.
constexpr int SETUP_TIME_LIMIT_MAX = 255;
// The map name of the player setup: its length travels in one byte.
constexpr size_t MAX_MAP_NAME_CHARS = 255;

// Base-100 pairs: two bytes v mod 100 and v div 100, read back as
// first + 100 x second. The first byte is always below 100; the second may
// use the whole byte, so a pair carries 0..25599 (money can pass 9999 in a
// long game, and a reader computing first + 100 x second reads it right).
constexpr int PAIR_BASE = 100;
constexpr int PAIR_MAX = PAIR_BASE - 1 + PAIR_BASE * 255;
// The identity number: eight base-100 digits, least significant first,
// summed in 32-bit arithmetic (five digits carry every 32-bit value).
constexpr int IDENTITY_DIGITS = 8;

// Byte sizes of the fixed payloads.
constexpr size_t PLAYER_NUMBER_BYTES = 2;
constexpr size_t CHANGE_HEX_BYTES = 8;
constexpr size_t HOLDING_BYTES = 6;
constexpr size_t COLOUR_BYTES = 1; // victory, surrender, sound
// A day of history: six colours of four base-100 pairs.
constexpr size_t HISTORY_ROW_BYTES = MAX_COLOURS * 4 * 2;
static_assert(HISTORY_ROW_BYTES == 48);
constexpr size_t GRAPH_DATA_BYTES = 1 + HISTORY_ROW_BYTES;
// The fixed part of the game-in-progress message before its rows.
constexpr size_t GAME_IN_PROGRESS_FIXED_BYTES = 5;
// The most history rows one game-in-progress message can carry inside the
// receive buffer: 8 + 5 + 199 x 48 = 9565 bytes.
constexpr int MAX_HISTORY_ROWS = 199;
static_assert(HEADER_BYTES + GAME_IN_PROGRESS_FIXED_BYTES + MAX_HISTORY_ROWS * HISTORY_ROW_BYTES <=
              RECEIVE_BUFFER_BYTES);
static_assert(HEADER_BYTES + GAME_IN_PROGRESS_FIXED_BYTES +
                  (MAX_HISTORY_ROWS + 1) * HISTORY_ROW_BYTES >
              RECEIVE_BUFFER_BYTES);
// A colour entry of the player setup.
constexpr size_t SETUP_ENTRY_BYTES = 37;
// The whole world: the sea flag, then one to nine bytes a hex.
constexpr size_t WORLD_MIN_BYTES = 1 + BOARD_SIZE;
constexpr size_t WORLD_MAX_BYTES = 1 + 9 * BOARD_SIZE;
static_assert(WORLD_MAX_BYTES <= MAX_PAYLOAD_BYTES);

// Kinds of a colour entry as the receiver sees it.
constexpr int SETUP_NOT_IN_PLAY = 0;
constexpr int SETUP_OWN = 1;
constexpr int SETUP_COMPUTER = 2;
constexpr int SETUP_OTHER_PERSON = 3;

// Network sound numbers (NET_SOUND and the kind of a notice).
constexpr int NET_SOUND_NONE = 0;
constexpr int NET_SOUND_CONNECT = 11;
constexpr int NET_SOUND_DISCONNECT = 12;
constexpr int NET_SOUND_NEW_GAME = 20;
constexpr int NET_SOUND_SURRENDER = 30;
constexpr int NET_SOUND_TIMED_OUT = 31;

} // namespace vell::protocol
