// Encoders and strict decoders of the messages; see Messages.h.
#include "protocol/Messages.h"

#include "model/Board.h"
#include "model/Limits.h"

#include <algorithm>
#include <cstring>

namespace vell::protocol {

namespace {

// Separates the fields of a chat record. CleanLine strips it from message and speaker, so a line
// feed found before the colour bytes is a field end.
constexpr uint8_t LINE_FEED = 10;
constexpr uint8_t TAB = 9;
constexpr uint8_t FIRST_PRINTABLE = 32;
// Lies above FIRST_PRINTABLE although it is a control character, so CleanLine has to test for it
// separately.
constexpr uint8_t DELETE_CHAR = 127;
// Chat colour bytes: the colour part + 2 (so that none is 0 or 1), capped.
constexpr int CHAT_COLOUR_OFFSET = 2;
// Sent in place of a colour byte of 0, because ParseChatRecord refuses a record with a zero among
// its colours.
constexpr uint8_t CHAT_NO_COLOUR = 1;
// The whole world's entry: content in the low four bits, colour above.
constexpr int CONTENT_BITS = 16;
// Largest value of a byte field.
constexpr int BYTE_MAX = 255;
// The signed island pair reads its bytes as signed bytes.
constexpr int SIGNED_BYTE_LIMIT = 128;
constexpr int BYTE_VALUES = 256;
constexpr int ISLAND_MAX = ISLAND_COUNT - 1;

int Clamp(int v, int lo, int hi) {
    return v < lo ? lo : v > hi ? hi : v;
}

// Saturates instead of wrapping: 300 is sent as 255 and -5 as 0, where a plain cast would send 44
// and 251.
uint8_t Byte(int v) {
    return static_cast<uint8_t>(Clamp(v, 0, BYTE_MAX));
}

// A reader over one payload that never reads past it.
class Payload {
  public:
    // Borrows the bytes without copying them, so the buffer must outlive the reader.
    Payload(const uint8_t* p, size_t n) : p_(p), n_(n) {}
    // at_ never passes n_, so the subtraction cannot wrap; comparing at_ + k with n_ instead could
    // overflow for a huge k.
    bool Has(size_t k) const { return n_ - at_ >= k; }
    // Past the end this returns 0 and clears ok_, which nothing sets again. Decoders can therefore
    // read a run of fields without testing each one and ask Done once at the end.
    uint8_t U8() { return Has(1) ? p_[at_++] : (ok_ = false, 0); }
    // Reads a two-digit number in base PAIR_BASE, low digit first. A bad low digit still uses up
    // both bytes and returns -1, but the reader is marked as failed; missing bytes give 0 and use
    // up nothing.
    int Pair() {
        if (!Has(2)) return ok_ = false, 0;
        const int v = PairValue(p_[at_], p_[at_ + 1]);
        at_ += 2;
        if (v < 0) ok_ = false;
        return v;
    }
    // A text of at most limit characters whose terminator lies inside the payload.
    std::string Text(size_t limit) {
        const size_t rest = n_ - at_;
        // The search covers only the unread bytes, so a text without its zero byte is refused
        // instead of running on. With nothing left, memchr is not called at all, since the pointer
        // may then be null.
        const void* end = rest ? std::memchr(p_ + at_, 0, rest) : nullptr;
        if (!end) return ok_ = false, std::string();
        const size_t len = static_cast<size_t>(static_cast<const uint8_t*>(end) - (p_ + at_));
        if (len > limit) return ok_ = false, std::string();
        std::string s(reinterpret_cast<const char*>(p_ + at_), len);
        // Steps over the terminator too, so the next field starts right behind it.
        at_ += len + 1;
        return s;
    }
    // Reads a field whose length is known beforehand. Unlike Text it needs no terminator and keeps
    // zero bytes, which the caller has to deal with.
    std::string Chars(size_t len) {
        if (!Has(len)) return ok_ = false, std::string();
        std::string s(reinterpret_cast<const char*>(p_ + at_), len);
        at_ += len;
        return s;
    }
    // Lets a decoder refuse a value that was read correctly but is out of range, while it goes on
    // reading the other fields.
    void Fail() { ok_ = false; }
    // Requires that the payload was used up exactly, so left-over bytes make a message invalid
    // just as missing ones do.
    bool Done() const { return ok_ && at_ == n_; }
    bool Ok() const { return ok_; }

  private:
    const uint8_t* p_;
    size_t n_;
    size_t at_ = 0;
    bool ok_ = true;
};

// Writes the text up to its first zero byte or the limit, whichever comes first. An embedded zero
// would otherwise end the field early for Payload::Text, which would read the rest as the next
// fields.
void PutText(Bytes& out, const std::string& s, size_t limit) {
    const size_t len = std::min(strnlen(s.c_str(), s.size()), limit);
    out.insert(out.end(), s.begin(), s.begin() + static_cast<std::ptrdiff_t>(len));
    out.push_back(0);
}

// Writes eight bytes for each colour: four pairs in the order hexes, income, largest, strength.
// ReadRow must keep the same order, and PutPair clamps each value, so a negative income arrives as
// 0.
void PutRow(Bytes& out, const DayStats& d) {
    for (int c = 0; c < MAX_COLOURS; ++c) {
        PutPair(out, d.hexes[c]);
        PutPair(out, d.income[c]);
        PutPair(out, d.largest[c]);
        PutPair(out, d.strength[c]);
    }
}

// Does not report errors itself; a bad pair marks the reader as failed and the caller finds out
// through Done. The narrowing is lossless, as the largest pair is 99 + 100 * 255 = 25599.
DayStats ReadRow(Payload& in) {
    DayStats d;
    for (int c = 0; c < MAX_COLOURS; ++c) {
        d.hexes[c] = static_cast<int16_t>(in.Pair());
        d.income[c] = static_cast<int16_t>(in.Pair());
        d.largest[c] = static_cast<int16_t>(in.Pair());
        d.strength[c] = static_cast<int16_t>(in.Pair());
    }
    return d;
}

// Starts a message: the header with a length to be filled in by Finish.
size_t Begin(Bytes& out, MessageType type) {
    // Throws away whatever the buffer held, so each encoder yields exactly one message and a
    // buffer can be used again.
    out.clear();
    PutHeader(out, type, 0);
    return out.size();
}

// Must come after the last payload byte. It counts what follows the header and stores that at
// offsets 4 to 7, lowest byte first: a payload of 300 bytes gives 44, 1, 0, 0.
void Finish(Bytes& out) {
    const auto n = static_cast<uint32_t>(out.size() - HEADER_BYTES);
    for (int k = 0; k < 4; ++k)
        out[4 + static_cast<size_t>(k)] = static_cast<uint8_t>((n >> (8 * k)) & 0xff);
}

bool ValidColour(int c) {
    return c >= 0 && c < MAX_COLOURS;
}

bool Flag(int v) {
    return v == 0 || v == 1;
}

bool ValidPiece(int piece) {
    return piece == 0 || piece == CASTLE || IsMan(piece);
}

// The chat colour byte of a colour part.
uint8_t ChatColour(uint8_t part) {
    // The sum is made as int and capped before the cast: 0 becomes 2, 253 becomes 255, and 254 and
    // 255 also become 255 instead of wrapping to 0 and 1.
    return static_cast<uint8_t>(std::min(part + CHAT_COLOUR_OFFSET, BYTE_MAX));
}

// A line for a chat record: tabs become spaces, other control characters go.
std::string CleanLine(const std::string& s, size_t limit) {
    std::string out;
    for (char ch : s) {
        // Goes through an unsigned byte because char may be signed; bytes from 128 up would then
        // look negative and be dropped as control characters.
        const auto u = static_cast<uint8_t>(ch);
        if (u == TAB)
            out.push_back(' ');
        else if (u >= FIRST_PRINTABLE && u != DELETE_CHAR)
            out.push_back(ch);
        // The limit counts bytes kept, not bytes read, so dropped control characters use up none
        // of it.
        if (out.size() == limit) break;
    }
    return out;
}

// Writes one byte for most hexes, nine for a capital and two for a man. The reader learns from the
// first byte how many follow, so this and the WholeWorld decoder must change together.
void PutWorldHex(Bytes& out, const WorldHex& h) {
    if (h.content == SEA) {
        out.push_back(0);
        return;
    }
    // Content 3 with colour 2 gives 3 + 16 * 2 = 35; the decoder gets them back as 35 % 16 = 3 and
    // 35 / 16 = 2.
    out.push_back(static_cast<uint8_t>(Clamp(h.content, 0, CONTENT_BITS - 1) +
                                       CONTENT_BITS * Clamp(h.colour, 0, MAX_COLOURS - 1)));
    if (h.content == CAPITAL) {
        PutPair(out, h.income);
        PutPair(out, h.wages);
        PutPair(out, h.treasury);
        PutPair(out, h.startTreasury);
    } else if (IsMan(h.content)) {
        out.push_back(Byte(h.moved));
    }
}

// Copies only the fields that are sent for the hex's content; the others keep the defaults of
// WorldHex, so leftover values on the board do not show up in the snapshot.
WorldHex WorldHexOf(const Hex& h) {
    WorldHex w;
    w.content = h.content;
    w.colour = h.content == SEA ? NO_COLOUR : h.colour;
    if (h.content == CAPITAL) {
        w.income = h.income;
        w.wages = h.wages;
        w.treasury = h.treasury;
        w.startTreasury = h.startTreasury;
    } else if (IsMan(h.content)) {
        w.moved = h.moved;
    }
    return w;
}

} // namespace

// ---- Encodings ----

void PutPair(Bytes& out, int v) {
    // Values outside 0 to PAIR_MAX are clamped, not refused. For example 1234 is written as 34,
    // 12.
    v = Clamp(v, 0, PAIR_MAX);
    out.push_back(static_cast<uint8_t>(v % PAIR_BASE));
    out.push_back(static_cast<uint8_t>(v / PAIR_BASE));
}

int PairValue(uint8_t first, uint8_t second) {
    // Only the first byte is limited, as it is the remainder; this gives each value a single
    // encoding. The result -1 cannot be mistaken for a value, since valid pairs are never
    // negative.
    if (first >= PAIR_BASE) return -1;
    return first + PAIR_BASE * second;
}

void PutIslandPair(Bytes& out, int island) {
    if (island < -1 || island > ISLAND_MAX) island = -1;
    // v mod 100 and v div 100 as C computes them, kept as bytes: -1 is 255, 0.
    out.push_back(static_cast<uint8_t>(island % PAIR_BASE));
    // Island 250 is written as 50, 2.
    out.push_back(static_cast<uint8_t>(island / PAIR_BASE));
}

int IslandPairValue(uint8_t first, uint8_t second) {
    // Turns a byte back into a signed value without relying on a cast: 255 becomes 255 - 256 = -1,
    // so the bytes 255, 0 give island -1. The range is not checked here; the PlayerSetup decoder
    // does that.
    const int a = first < SIGNED_BYTE_LIMIT ? first : first - BYTE_VALUES;
    const int b = second < SIGNED_BYTE_LIMIT ? second : second - BYTE_VALUES;
    return a + PAIR_BASE * b;
}

// Division truncates toward zero, so both parts carry the sign of v: -250 gives -50 and -2, sent
// as the bytes 206 and 254.
void PutSignedPair(Bytes& out, int v) {
    v = Clamp(v, SIGNED_PAIR_MIN, SIGNED_PAIR_MAX);
    out.push_back(static_cast<uint8_t>(v % PAIR_BASE));
    out.push_back(static_cast<uint8_t>(v / PAIR_BASE));
}

bool SignedPairValue(uint8_t first, uint8_t second, int& value) {
    const int a = first < SIGNED_BYTE_LIMIT ? first : first - BYTE_VALUES;
    const int b = second < SIGNED_BYTE_LIMIT ? second : second - BYTE_VALUES;
    // Refuses what PutSignedPair cannot produce: a remainder of 100 or more in size, or parts of
    // opposite sign. Without this -99 could also be written as 1, -1. The caller's value is left
    // alone on refusal.
    if (a <= -PAIR_BASE || a >= PAIR_BASE || (a < 0 && b > 0) || (a > 0 && b < 0)) return false;
    value = a + PAIR_BASE * b;
    return true;
}

void PutIdentity(Bytes& out, int32_t netId) {
    // Works on the unsigned form, so a negative identity also splits into digits from 0 to 99.
    // Digits go out lowest first: 12345 starts with 45, 23, 1.
    auto v = static_cast<uint32_t>(netId);
    for (int k = 0; k < IDENTITY_DIGITS; ++k) {
        out.push_back(static_cast<uint8_t>(v % PAIR_BASE));
        v /= PAIR_BASE;
    }
}

// Writes the type and then the payload length as four bytes each, lowest first, whatever the byte
// order of the machine. Finish relies on the length being the second field.
void PutHeader(Bytes& out, int32_t type, size_t payloadSize) {
    const auto t = static_cast<uint32_t>(type);
    const auto n = static_cast<uint32_t>(payloadSize);
    for (int k = 0; k < 4; ++k)
        out.push_back(static_cast<uint8_t>((t >> (8 * k)) & 0xff));
    for (int k = 0; k < 4; ++k)
        out.push_back(static_cast<uint8_t>((n >> (8 * k)) & 0xff));
}

WholeWorld WorldOf(const Board& board, int seaFlag) {
    WholeWorld w;
    w.seaFlag = seaFlag ? 1 : 0;
    for (int i = 0; i < BOARD_SIZE; ++i)
        w.hexes[static_cast<size_t>(i)] = WorldHexOf(board[static_cast<size_t>(i)]);
    return w;
}

// Expects a world that has already been checked, since it copies values without testing them.
void ApplyWorld(const WholeWorld& world, Board& board) {
    for (int i = 0; i < BOARD_SIZE; ++i) {
        const WorldHex& w = world.hexes[static_cast<size_t>(i)];
        Hex& h = board[static_cast<size_t>(i)];
        h.content = w.content;
        if (w.content == SEA) {
            h.colour = NO_COLOUR;
            // Sea sets only content and colour; the hex's money fields and moved flag keep their
            // old values.
            continue;
        }
        h.colour = w.colour;
        if (IsMan(w.content)) {
            // A man takes over only the moved flag; the money fields of the hex are not touched.
            h.moved = w.moved;
        } else if (w.content == CAPITAL) {
            h.income = w.income;
            h.wages = w.wages;
            h.treasury = w.treasury;
            h.startTreasury = w.startTreasury;
            // The message has no moved flag for a capital, so a value left from an earlier piece
            // on this hex is cleared.
            h.moved = 0;
        } else {
            h.income = h.wages = h.treasury = h.startTreasury = h.moved = 0;
        }
    }
}

ChatRecord MakeChatRecord(const std::string& message, const std::string& speaker,
                          const uint8_t* rgb) {
    ChatRecord r;
    r.message = CleanLine(message, MAX_CHAT_CHARS);
    r.speaker = CleanLine(speaker, MAX_SPEAKER_CHARS);
    // Without a colour the record keeps the default colours of ChatRecord.
    if (rgb) {
        r.red = ChatColour(rgb[0]);
        r.green = ChatColour(rgb[1]);
        r.blue = ChatColour(rgb[2]);
    }
    return r;
}

Bytes ChatRecordBytes(const ChatRecord& r) {
    Bytes out;
    // Cleans again because a ChatRecord can be filled without MakeChatRecord; a line feed inside a
    // field would break the record apart. Text that is already clean passes unchanged.
    const std::string message = CleanLine(r.message, MAX_CHAT_CHARS);
    const std::string speaker = CleanLine(r.speaker, MAX_SPEAKER_CHARS);
    out.insert(out.end(), message.begin(), message.end());
    out.push_back(LINE_FEED);
    out.insert(out.end(), speaker.begin(), speaker.end());
    out.push_back(LINE_FEED);
    out.push_back(r.red ? r.red : CHAT_NO_COLOUR);
    out.push_back(r.green ? r.green : CHAT_NO_COLOUR);
    out.push_back(r.blue ? r.blue : CHAT_NO_COLOUR);
    out.push_back(LINE_FEED);
    out.push_back(0);
    return out;
}

bool ParseChatRecord(const uint8_t* data, size_t size, ChatRecord& out) {
    // message LF speaker LF r g b LF 0, exactly; the colour bytes may be any
    // value but 0 (a line feed among them is a colour, not a line end).
    constexpr size_t TAIL = 5; // r g b LF 0
    // The shortest record has an empty message and speaker: two line feeds plus the tail, 7 bytes.
    // The test also keeps the index arithmetic below from wrapping.
    if (size < 2 + TAIL) return false;
    if (data[size - 1] != 0 || data[size - 2] != LINE_FEED) return false;
    // Fields are located from the end, because a colour byte may equal a line feed. For message
    // "Hi" and speaker "Al" the size is 11, so the colours start at 6 and the speaker's line feed
    // is at 5.
    const size_t colours = size - TAIL;
    if (data[colours - 1] != LINE_FEED) return false;
    // The search stops before the speaker's line feed, so a record with just that one is refused.
    // A hit also lies before colours - 1, which keeps speakerLen from wrapping; in the example it
    // is 6 - 1 - 3 = 2.
    const void* first = std::memchr(data, LINE_FEED, colours - 1);
    if (!first) return false;
    const size_t messageLen = static_cast<size_t>(static_cast<const uint8_t*>(first) - data);
    const size_t speakerStart = messageLen + 1;
    const size_t speakerLen = colours - 1 - speakerStart;
    if (messageLen > MAX_CHAT_CHARS || speakerLen > MAX_SPEAKER_CHARS) return false;
    for (size_t k = 0; k < colours - 1; ++k) {
        const uint8_t u = data[k];
        // Skips the one line feed allowed here, the end of the message; another one would make the
        // split between message and speaker ambiguous.
        if (k == messageLen) continue;
        if (u == 0 || u == LINE_FEED) return false;
    }
    for (size_t k = colours; k < colours + 3; ++k)
        if (data[k] == 0) return false;
    // The output is written only after all checks, so a refused record leaves it unchanged.
    out.message.assign(reinterpret_cast<const char*>(data), messageLen);
    out.speaker.assign(reinterpret_cast<const char*>(data + speakerStart), speakerLen);
    out.red = data[colours];
    out.green = data[colours + 1];
    out.blue = data[colours + 2];
    return true;
}

// ---- Encoders ----

void EncodeEmpty(MessageType type, Bytes& out) {
    // The length is known to be 0, so the header is complete at once and Finish is not needed.
    out.clear();
    PutHeader(out, type, 0);
}

void Encode(const ConnectAttempt& m, Bytes& out) {
    Begin(out, NET_CONNECT_ATTEMPT);
    PutIdentity(out, m.netId);
    PutText(out, m.name, MAX_NAME_CHARS);
    out.push_back(m.red);
    out.push_back(m.green);
    out.push_back(m.blue);
    out.push_back(m.versionA);
    out.push_back(m.versionB);
    Finish(out);
}

void Encode(const GameInProgress& m, Bytes& out) {
    Begin(out, NET_GAME_IN_PROGRESS);
    // Colour -1 goes out as byte 255, which the decoder turns back into -1 through int8_t.
    out.push_back(static_cast<uint8_t>(Clamp(m.currentColour, -1, MAX_COLOURS - 1)));
    // Only the low byte of the day is sent, so day 300 arrives as 44.
    out.push_back(static_cast<uint8_t>(m.day & 0xff));
    PutPair(out, m.clockSeconds);
    // At least one row is sent, because the count byte holds rows - 1 and cannot express zero; an
    // empty history becomes one default row. Beyond MAX_HISTORY_ROWS only the first rows are sent.
    const size_t rows = std::clamp<size_t>(m.rows.size(), 1, MAX_HISTORY_ROWS);
    out.push_back(static_cast<uint8_t>(rows - 1));
    for (size_t k = 0; k < rows; ++k)
        PutRow(out, k < m.rows.size() ? m.rows[k] : DayStats{});
    Finish(out);
}

void Encode(const WholeWorld& m, Bytes& out) {
    Begin(out, NET_WHOLE_WORLD);
    out.push_back(m.seaFlag ? 1 : 0);
    for (const WorldHex& h : m.hexes)
        PutWorldHex(out, h);
    Finish(out);
}

// Gives the same bytes as encoding the result of WorldOf, but converts one hex at a time instead
// of building a whole WholeWorld first.
void EncodeWorld(const Board& board, int seaFlag, Bytes& out) {
    Begin(out, NET_WHOLE_WORLD);
    out.push_back(seaFlag ? 1 : 0);
    for (const Hex& h : board)
        PutWorldHex(out, WorldHexOf(h));
    Finish(out);
}

void Encode(const PlayerSetup& m, Bytes& out) {
    Begin(out, NET_PLAYER_SETUP);
    out.push_back(Byte(m.difficulty));
    out.push_back(Byte(m.timeLimit));
    PutIslandPair(out, m.island);
    // The map name is sent as a length byte and its characters without a terminator, and is cut at
    // its first zero byte because the decoder refuses names containing one.
    const size_t len = std::min(strnlen(m.mapName.c_str(), m.mapName.size()), MAX_MAP_NAME_CHARS);
    out.push_back(static_cast<uint8_t>(len));
    out.insert(out.end(), m.mapName.begin(), m.mapName.begin() + static_cast<std::ptrdiff_t>(len));
    for (const SetupEntry& e : m.colours) {
        out.push_back(Byte(e.kind));
        out.push_back(Byte(e.takenOver));
        // Each name fills a fixed field. The buffer starts as zeros and at most SETUP_NAME_BYTES -
        // 1 characters are copied, so the field always ends in a zero and carries no stray memory.
        char name[SETUP_NAME_BYTES] = {};
        std::memcpy(name, e.name.data(), std::min(e.name.size(), SETUP_NAME_BYTES - 1));
        out.insert(out.end(), name, name + SETUP_NAME_BYTES);
        out.push_back(e.red);
        out.push_back(e.green);
        out.push_back(e.blue);
    }
    Finish(out);
}

void Encode(const PlayerNumber& m, Bytes& out) {
    Begin(out, NET_PLAYER_NUMBER);
    out.push_back(static_cast<uint8_t>(Clamp(m.currentColour, -1, MAX_COLOURS - 1)));
    out.push_back(static_cast<uint8_t>(m.day & 0xff));
    Finish(out);
}

void Encode(const ChangeHex& m, Bytes& out) {
    Begin(out, NET_CHANGE_HEX);
    PutPair(out, m.hex);
    out.push_back(Byte(m.colour));
    out.push_back(Byte(m.content));
    out.push_back(Byte(m.moved));
    PutPair(out, m.treasury);
    out.push_back(m.redraw ? 1 : 0);
    Finish(out);
}

void Encode(const Holding& m, Bytes& out) {
    Begin(out, NET_HOLDING);
    PutSignedPair(out, m.x);
    PutSignedPair(out, m.y);
    out.push_back(Byte(m.piece));
    out.push_back(m.redraw ? 1 : 0);
    Finish(out);
}

void Encode(const Victory& m, Bytes& out) {
    Begin(out, NET_VICTORY);
    out.push_back(Byte(m.colour));
    Finish(out);
}

void Encode(const Surrender& m, Bytes& out) {
    Begin(out, NET_SURRENDER);
    out.push_back(Byte(m.colour));
    Finish(out);
}

void Encode(const ChatRecord& m, Bytes& out) {
    Begin(out, NET_CHAT);
    // Appends the record with its own closing zero; that byte counts toward the payload length and
    // ParseChatRecord expects it.
    const Bytes record = ChatRecordBytes(m);
    out.insert(out.end(), record.begin(), record.end());
    Finish(out);
}

void Encode(const ChatTyping& m, Bytes& out) {
    Begin(out, NET_CHAT_TYPING);
    PutText(out, m.name, MAX_NAME_CHARS);
    Finish(out);
}

void Encode(const GraphData& m, Bytes& out) {
    Begin(out, NET_GRAPH_DATA);
    out.push_back(static_cast<uint8_t>(m.day & 0xff));
    PutRow(out, m.row);
    Finish(out);
}

void Encode(const NetSound& m, Bytes& out) {
    Begin(out, NET_SOUND);
    out.push_back(Byte(m.sound));
    Finish(out);
}

// ---- Decoders ----

bool DecodeEmpty(const uint8_t*, size_t size) {
    // A message of this kind has no fields, so a payload of any other size is refused.
    return size == 0;
}

bool Decode(const uint8_t* p, size_t n, ConnectAttempt& out) {
    Payload in(p, n);
    // Like the other decoders that fill a local copy, this assigns it to out only on success, so a
    // refused message leaves the caller's object as it was.
    ConnectAttempt m;
    uint32_t id = 0, scale = 1;
    for (int k = 0; k < IDENTITY_DIGITS; ++k) {
        const uint8_t digit = in.U8();
        // Digits of 100 or more are refused, as PutIdentity cannot produce them; reading goes on
        // and Done reports the failure.
        if (digit >= PAIR_BASE) in.Fail();
        id += digit * scale; // 32-bit arithmetic, as every program sums it
        scale *= PAIR_BASE;
    }
    m.netId = static_cast<int32_t>(id);
    m.name = in.Text(MAX_NAME_CHARS);
    m.red = in.U8();
    m.green = in.U8();
    m.blue = in.U8();
    m.versionA = in.U8();
    m.versionB = in.U8();
    if (!in.Done()) return false;
    out = std::move(m);
    return true;
}

bool Decode(const uint8_t* p, size_t n, GameInProgress& out) {
    Payload in(p, n);
    GameInProgress m;
    m.currentColour = static_cast<int8_t>(in.U8());
    m.day = in.U8();
    m.clockSeconds = in.Pair();
    const size_t rows = static_cast<size_t>(in.U8()) + 1;
    // Checks that all announced rows are present before reserving memory, so a count byte alone
    // cannot cause a large allocation. The colour is tested after the int8_t cast, where 255 has
    // become -1.
    if (!in.Ok() || m.currentColour < -1 || m.currentColour >= MAX_COLOURS ||
        rows > static_cast<size_t>(MAX_HISTORY_ROWS) || !in.Has(rows * HISTORY_ROW_BYTES))
        return false;
    m.rows.reserve(rows);
    for (size_t k = 0; k < rows; ++k)
        m.rows.push_back(ReadRow(in));
    if (!in.Done()) return false;
    out = std::move(m);
    return true;
}

bool Decode(const uint8_t* p, size_t n, WholeWorld& out) {
    if (n < WORLD_MIN_BYTES || n > WORLD_MAX_BYTES) return false;
    Payload in(p, n);
    // Decoded aside: a world is all or nothing.
    WholeWorld m;
    m.seaFlag = in.U8();
    if (!Flag(m.seaFlag)) return false;
    for (int i = 0; i < BOARD_SIZE && in.Ok(); ++i) {
        WorldHex& w = m.hexes[static_cast<size_t>(i)];
        // Starts from the defaults, so a sea byte needs nothing more than to move on to the next
        // hex.
        w = WorldHex{};
        const uint8_t b = in.U8();
        if (b == 0) continue; // sea
        const int content = b % CONTENT_BITS;
        const int colour = b / CONTENT_BITS;
        // Sea is valid only as a zero byte, so a nonzero byte whose low bits say sea is refused,
        // as is a piece on a hex that IsLandArea rules out.
        if (content == SEA || !IsValidContent(content) || !ValidColour(colour) || !IsLandArea(i))
            return false;
        w.content = static_cast<int16_t>(content);
        w.colour = static_cast<int16_t>(colour);
        if (content == CAPITAL) {
            w.income = static_cast<int16_t>(in.Pair());
            w.wages = static_cast<int16_t>(in.Pair());
            w.treasury = static_cast<int16_t>(in.Pair());
            w.startTreasury = static_cast<int16_t>(in.Pair());
        } else if (IsMan(content)) {
            w.moved = in.U8();
            // If the flag is missing, U8 gives 0, which passes here; the reader is then marked as
            // failed, so the loop stops and Done refuses the world.
            if (!Flag(w.moved)) return false;
        }
    }
    if (!in.Done()) return false;
    out = m;
    return true;
}

bool Decode(const uint8_t* p, size_t n, PlayerSetup& out) {
    Payload in(p, n);
    PlayerSetup m;
    m.difficulty = in.U8();
    m.timeLimit = in.U8();
    const uint8_t a = in.U8(), b = in.U8();
    m.island = IslandPairValue(a, b);
    const size_t len = in.U8();
    m.mapName = in.Chars(len);
    // A zero inside the map name is refused because code treating it as a C string would see a
    // shorter name than the one received.
    if (!in.Ok() || m.difficulty < DIFFICULTY_MIN || m.difficulty > DIFFICULTY_MAX ||
        m.island < -1 || m.island > ISLAND_MAX || m.mapName.find('\0') != std::string::npos)
        return false;
    int own = 0;
    for (SetupEntry& e : m.colours) {
        e.kind = in.U8();
        e.takenOver = in.U8();
        const std::string raw = in.Chars(SETUP_NAME_BYTES);
        // Keeps the characters before the first zero and ignores the last byte of the field, so a
        // field without a terminator still gives a bounded name.
        e.name = std::string(raw.c_str(), strnlen(raw.c_str(), SETUP_NAME_BYTES - 1));
        e.red = in.U8();
        e.green = in.U8();
        e.blue = in.U8();
        if (e.kind < SETUP_NOT_IN_PLAY || e.kind > SETUP_OTHER_PERSON || !Flag(e.takenOver))
            return false;
        if (e.kind == SETUP_OWN) ++own;
    }
    // Several colours may belong to other persons, but at most one may be marked as the receiver's
    // own; none is also accepted.
    if (!in.Done() || own > 1) return false;
    out = std::move(m);
    return true;
}

bool Decode(const uint8_t* p, size_t n, PlayerNumber& out) {
    // The size is compared first because the bytes are then read directly from p, without a
    // Payload to guard them.
    if (n != PLAYER_NUMBER_BYTES) return false;
    const int colour = static_cast<int8_t>(p[0]);
    if (colour < -1 || colour >= MAX_COLOURS) return false;
    out.currentColour = colour;
    out.day = p[1];
    return true;
}

bool Decode(const uint8_t* p, size_t n, ChangeHex& out) {
    if (n != CHANGE_HEX_BYTES) return false;
    Payload in(p, n);
    ChangeHex m;
    m.hex = in.Pair();
    m.colour = in.U8();
    m.content = in.U8();
    m.moved = in.U8();
    m.treasury = in.Pair();
    m.redraw = in.U8();
    if (!in.Done() || !IsValidIndex(m.hex) || !IsValidContent(m.content) || !Flag(m.moved) ||
        !Flag(m.redraw))
        return false;
    // Sea may carry NO_COLOUR or a valid colour and may lie on any valid hex; other content needs
    // a valid colour and a hex in the land area.
    if (m.content == SEA ? m.colour != NO_COLOUR && !ValidColour(m.colour)
                         : !ValidColour(m.colour) || !IsLandArea(m.hex))
        return false;
    out = m;
    return true;
}

bool Decode(const uint8_t* p, size_t n, Holding& out) {
    if (n != HOLDING_BYTES) return false;
    Payload in(p, n);
    Holding m;
    const uint8_t x0 = in.U8(), x1 = in.U8(), y0 = in.U8(), y1 = in.U8();
    m.piece = in.U8();
    m.redraw = in.U8();
    // SignedPairValue writes straight into m, so x may already be set when y is refused; out is
    // still untouched at that point.
    if (!in.Done() || !SignedPairValue(x0, x1, m.x) || !SignedPairValue(y0, y1, m.y) ||
        !ValidPiece(m.piece) || !Flag(m.redraw))
        return false;
    out = m;
    return true;
}

bool Decode(const uint8_t* p, size_t n, Victory& out) {
    if (n != COLOUR_BYTES || !ValidColour(p[0])) return false;
    out.colour = p[0];
    return true;
}

bool Decode(const uint8_t* p, size_t n, Surrender& out) {
    if (n != COLOUR_BYTES || !ValidColour(p[0])) return false;
    out.colour = p[0];
    return true;
}

bool Decode(const uint8_t* p, size_t n, ChatRecord& out) {
    return ParseChatRecord(p, n, out);
}

bool Decode(const uint8_t* p, size_t n, ChatTyping& out) {
    Payload in(p, n);
    ChatTyping m;
    m.name = in.Text(MAX_NAME_CHARS);
    // The name's terminator must be the last byte of the payload.
    if (!in.Done()) return false;
    out = std::move(m);
    return true;
}

bool Decode(const uint8_t* p, size_t n, GraphData& out) {
    if (n != GRAPH_DATA_BYTES) return false;
    Payload in(p, n);
    GraphData m;
    m.day = in.U8();
    m.row = ReadRow(in);
    // The size is already known to fit, so this catches what ReadRow cannot return: a pair whose
    // first byte is 100 or more.
    if (!in.Done()) return false;
    out = m;
    return true;
}

bool Decode(const uint8_t* p, size_t n, NetSound& out) {
    if (n != COLOUR_BYTES) return false;
    // Any byte value is accepted as a sound number; its range is not checked here.
    out.sound = p[0];
    return true;
}

} // namespace vell::protocol
