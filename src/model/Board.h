// Hex geometry and the small hex-level helpers shared by the rules, the
// computer player, the island generator and the renderer.
#pragma once

#include "model/Records.h"

#include <cstdint>
#include <string>

namespace vell {

// The six neighbours of hex i, clockwise from the top: up, up-right,
// down-right, down, down-left, up-left. The same offsets hold for even and
// odd columns. Every loop over neighbours uses this order.
constexpr int NEIGHBOUR_OFFSETS[6] = {-35, -17, 18, 35, 17, -18};

inline constexpr int HexSlot(int index) {
    return index % BOARD_COLUMNS;
}
inline constexpr int HexColumn(int index) {
    const int s = HexSlot(index);
    return s <= 17 ? 2 * s : 2 * s - 35;
}
inline constexpr int HexRow(int index) {
    return index / BOARD_COLUMNS;
}
// Index of the hex at a column and row (inverse of HexColumn/HexRow).
inline constexpr int HexIndex(int column, int row) {
    return row * BOARD_COLUMNS + ((column % 2 == 0) ? column / 2 : (column + 35) / 2);
}
inline constexpr int HexPixelX(int index) {
    return 21 * HexColumn(index);
}
inline constexpr int HexPixelY(int index) {
    return 24 * HexRow(index) + (HexColumn(index) % 2 == 1 ? 12 : 0);
}
inline constexpr bool IsValidIndex(int index) {
    return index >= 0 && index < BOARD_SIZE;
}
// True where land may lie: columns 1..30, rows 1..22.
inline constexpr bool IsLandArea(int index) {
    const int c = HexColumn(index), r = HexRow(index);
    return c >= LAND_COLUMN_MIN && c <= LAND_COLUMN_MAX && r >= LAND_ROW_MIN && r <= LAND_ROW_MAX;
}

// A digest of what every program of a network game holds alike: content
// and colour of each hex, and each capital's treasury, in index order
// (64-bit FNV-1a). Hosts, servers and joined programs print it at a
// victory so that mirrors can be compared; 16 lower-case hex digits.
uint64_t BoardDigest(const Board& board);
std::string BoardDigestText(const Board& board);

// True if some neighbour n with 0 < n < 840 holds sea.
bool IsCoastal(const Board& board, int index);

// Defence strength 0..4 of a hex against a man from outside: the hex's own
// piece and that of its same-coloured neighbours (capital 1, castle 2, man
// its strength). The hex providing the best value is stored in *defender
// (the earlier one wins ties: the hex itself, then neighbours in order).
int DefenceOf(const Board& board, int index, int* defender = nullptr);

// Defence value of the piece on a single hex: capital 1, castle 2, man 1..4.
int PieceDefence(int content);

} // namespace vell
