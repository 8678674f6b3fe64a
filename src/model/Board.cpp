// Hex-level helpers of the board; see Board.h.
#include "model/Board.h"

namespace vell {

namespace {
// Computes a digest of the board and answers questions about single hexes: whether one touches sea
// and how well it is defended. The neighbour loops add fixed offsets to an index and test the
// result against the board's ends before they read it.
constexpr uint64_t FNV_OFFSET = 14695981039346656037ull;
constexpr uint64_t FNV_PRIME = 1099511628211ull;

void Mix(uint64_t& h, int16_t v) {
    // Unsigned and low byte first, so the digest is the same on every machine: -1 mixes in ff, ff.
    const uint16_t u = static_cast<uint16_t>(v);
    h = (h ^ (u & 0xffu)) * FNV_PRIME;
    h = (h ^ (u >> 8)) * FNV_PRIME;
}
} // namespace

uint64_t BoardDigest(const Board& board) {
    uint64_t h = FNV_OFFSET;
    for (const Hex& x : board) {
        Mix(h, x.content);
        Mix(h, x.colour);
        // Other hexes mix in a zero, so a leftover treasury value there cannot make equal boards
        // differ.
        Mix(h, x.content == CAPITAL ? x.treasury : int16_t{0});
    }
    return h;
}

std::string BoardDigestText(const Board& board) {
    static const char DIGITS[] = "0123456789abcdef";
    const uint64_t h = BoardDigest(board);
    std::string s(16, '0');
    // Filled from the right: k = 0 puts the lowest four bits in s[15], and leading zeros stay.
    for (int k = 0; k < 16; ++k)
        s[15 - k] = DIGITS[(h >> (4 * k)) & 0xf];
    return s;
}

bool IsCoastal(const Board& board, int index) {
    for (int off : NEIGHBOUR_OFFSETS) {
        const int n = index + off;
        // Hex 0 does not count here, though DefenceOf accepts it.
        if (n > 0 && n < BOARD_SIZE && board[n].content == SEA) return true;
    }
    return false;
}

int PieceDefence(int content) {
    if (content == CAPITAL) return 1;
    if (content == CASTLE) return 2;
    return StrengthOf(content);
}

int DefenceOf(const Board& board, int index, int* defender) {
    int best = PieceDefence(board[index].content);
    int who = index;
    const int colour = board[index].colour;
    for (int off : NEIGHBOUR_OFFSETS) {
        const int n = index + off;
        if (n < 0 || n >= BOARD_SIZE || board[n].colour != colour) continue;
        const int v = PieceDefence(board[n].content);
        // A man of strength 2 beside his own castle (2) remains the defender.
        if (v > best) {
            best = v;
            who = n;
        }
    }
    if (defender) *defender = who;
    return best;
}

} // namespace vell
