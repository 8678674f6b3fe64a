// The first share-out of an island's land among the colours in play.
#pragma once

#include "rules/Records.h"

#include <cstdint>

namespace vell {

// Shares the land of the board out among the colours whose kind is not 0,
// in balanced mode when `balanced` is non-zero, else in quota mode. Only the
// content and colour words are written. Returns 1 when done, 0 (board
// untouched) when the colours in play are not 0..n-1 with n from 2 to 6.
int ShareOutIsland(int balanced, Board& board, const int32_t kinds[MAX_COLOURS]);
// 1 if the cells (1 land, 0 sea) form a playable island, else 0.
int IsPlayableIsland(const int cells[BOARD_SIZE]);
void MarkConnectedLand(const int cells[BOARD_SIZE], int marks[BOARD_SIZE], int start);

} // namespace vell
