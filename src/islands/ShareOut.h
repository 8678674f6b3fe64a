// The first share-out of an island's land among the colours in play (balanced
// or quota mode, then the first trees and the ordering by score), and the
// playable-island check. Capitals, men and money are not set here: the game
// start runs the province pass on the result.
#pragma once

#include "model/Records.h"

#include <cstdint>

namespace vell {

// The share-out reseeds the island random source with this island number,
// so that its state becomes 1.
constexpr int SHARE_OUT_SEED = 0;
// Quota weights by number of colours in play (row n - MIN_COLOURS), colour 0 first.
constexpr int QUOTA_WEIGHTS[MAX_COLOURS - MIN_COLOURS + 1][MAX_COLOURS] = {
    {100, 110, 0, 0, 0, 0},       {100, 108, 116, 0, 0, 0},       {100, 107, 114, 121, 0, 0},
    {100, 106, 112, 118, 124, 0}, {100, 105, 110, 115, 120, 125},
};
// Balanced mode: no colour may run ahead of another in grouped hexes by more
// than land / SLACK_DIVISOR.
constexpr int SLACK_DIVISOR = 25;
// One first tree for every TREE_DIVISOR land hexes.
constexpr int TREE_DIVISOR = 15;
// Trees are drawn among hexes 35..804 (rows 1..22).
constexpr int TREE_DRAW_FIRST = INNER_FIRST;
constexpr int TREE_DRAW_RANGE = INNER_LAST - INNER_FIRST + 1;
// A tree on a coastal hex becomes a coastal tree with a chance of 1 in this.
constexpr int COASTAL_TREE_CHANCE = 4;
// Score of a hex of a colour, and the bonus when it touches its own colour.
constexpr int SCORE_HEX = 1;
constexpr int SCORE_TOUCHING = 2;
// A playable island has at least this many land cells, all connected.
constexpr int MIN_PLAYABLE_LAND = 100;

// Number n of colours in play (kind not 0) when they are exactly 0..n-1 with
// n from 2 to 6; otherwise 0.
int CountColoursInPlay(const int32_t kinds[MAX_COLOURS]);

// Quota mode's shares of `land` hexes among n colours (2..6): weight × land /
// sum of weights, the remainder to the last colour. Entries from n on are 0.
void ComputeQuotas(int colours, int land, int quotas[MAX_COLOURS]);

// The start scores of the colours: 1 for every non-sea hex of a colour, 2
// more when a neighbour has the same colour.
void ComputeStartScores(const Board& board, int scores[MAX_COLOURS]);

// Shares the land of the board out among the colours whose kind is not 0,
// in balanced mode when `balanced` is non-zero, else in quota mode; plants
// the first trees and renumbers the colours by ascending score. Only the
// content and colour words are written. Returns 1 when done. Returns 0 and
// leaves the board untouched when the colours in play are not 0..n-1 with n
// from 2 to 6, or when rows 1..22 hold fewer land hexes than the first trees
// need (land / 15), which no generated or edited island does.
int ShareOutIsland(int balanced, Board& board, const int32_t kinds[MAX_COLOURS]);

// The cells of a board for the playable check: 1 for land, 0 for sea.
void LandCellsOf(const Board& board, int cells[BOARD_SIZE]);
// The land cells of island number n (0..ISLAND_COUNT - 1), as LandCellsOf
// gives them for the generated island.
void IslandLandCells(int island, int cells[BOARD_SIZE]);
// A board of plain land (LAND, no colour) where cells are 1 inside the land
// area, sea elsewhere: what a share-out starts from. Returns the number of
// land hexes.
int LandBoardOf(const int cells[BOARD_SIZE], Board& board);
// 1 if the cells (1 land, 0 sea) hold at least 100 land cells, all connected; else 0.
int IsPlayableIsland(const int cells[BOARD_SIZE]);
// Marks `start` and, recursively, every land cell connected to it that is not
// yet marked. A start off the board marks nothing.
void MarkConnectedLand(const int cells[BOARD_SIZE], int marks[BOARD_SIZE], int start);

} // namespace vell
