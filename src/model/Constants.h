// Constants of the board and the rules: grid size, content codes, prices,
// wages and limits. Only plain values live here; the records that use them
// are in Records.h.
#pragma once

#include <cstdint>

namespace vell {

// The grid: 35 slots a row (18 even columns then 17 odd ones), 24 rows.
constexpr int BOARD_COLUMNS = 35;
constexpr int BOARD_ROWS = 24;
constexpr int BOARD_SIZE = BOARD_COLUMNS * BOARD_ROWS; // 840 hexes
// Rows 1..22: the inner board that holds every land hex.
constexpr int INNER_FIRST = 35;
constexpr int INNER_LAST = 804;
// Land may only lie in these columns and rows; every source of islands keeps it so.
constexpr int LAND_COLUMN_MIN = 1;
constexpr int LAND_COLUMN_MAX = 30;
constexpr int LAND_ROW_MIN = 1;
constexpr int LAND_ROW_MAX = 22;
// Hexes of the land area: the most land an island can have.
constexpr int LAND_AREA_HEXES =
    (LAND_COLUMN_MAX - LAND_COLUMN_MIN + 1) * (LAND_ROW_MAX - LAND_ROW_MIN + 1);
static_assert(LAND_AREA_HEXES == 660);

// Content codes of a hex (word 0 of the hex record).
constexpr int16_t SEA = 0;
constexpr int16_t LAND = 1;
constexpr int16_t TREE_EVERYWHERE = 3;
constexpr int16_t TREE_COASTAL = 4;
constexpr int16_t CAPITAL = 5;
constexpr int16_t CASTLE = 8;
constexpr int16_t GRAVE = 9;
constexpr int16_t MAN1 = 10;
constexpr int16_t MAN2 = 11;
constexpr int16_t MAN3 = 12;
constexpr int16_t MAN4 = 13;

constexpr int16_t NO_COLOUR = 99; // colour of every sea hex
constexpr int MAX_COLOURS = 6;    // colours 0..5
constexpr int MIN_COLOURS = 2;

// Province table: number 0 is never used, so 499 provinces at most.
constexpr int PROVINCE_TABLE_SIZE = 500;
constexpr int MAX_PROVINCE = PROVINCE_TABLE_SIZE - 1;

// Money.
constexpr int MAN_PRICE = 10;
constexpr int CASTLE_PRICE = 15;
constexpr int TREASURY_CEILING = 30000;
constexpr int INCOME_PER_HEX = 1;
constexpr int MAX_STRENGTH = 4;
// Wage of a man by strength 1..4 (index 0 unused).
constexpr int WAGE[5] = {0, 2, 6, 18, 54};

// What the computer player's pools can hold in one turn. A province buys at
// most one man for each MAN_PRICE of the largest treasury a hex can hold,
// and lifts at most one man from every land hex into its pool; pools of
// provinces joined during the turn are summed and held to the same bound.
// The game-file reader refuses anything beyond, so that a resumed computer
// turn never has tens of thousands of men to place.
constexpr int COMPUTER_BOUGHT_MAX = INT16_MAX / MAN_PRICE;
constexpr int COMPUTER_POOL_MAX = LAND_AREA_HEXES + COMPUTER_BOUGHT_MAX;
static_assert(COMPUTER_BOUGHT_MAX == 3276 && COMPUTER_POOL_MAX == 3936);

// Undo: sixteen snapshots a turn, plus the turn-start snapshot.
constexpr int UNDO_LIMIT = 16;

// Day history and challenge scores.
constexpr int DAY_HISTORY = 300;
constexpr int CHALLENGE_ISLANDS = 468;
constexpr int ISLAND_COUNT = 10000;

// Marker returned by the computer player when its turn is over.
constexpr int TURN_COMPLETE = 500;

// Network roles.
constexpr int NET_NONE = 0;
constexpr int NET_HOST = 1;
constexpr int NET_JOINED = 2;
constexpr int NET_PERMANENT = 3;

// Player kinds (iKind).
constexpr int KIND_NONE = 0;
constexpr int KIND_PERSON = 1;
constexpr int KIND_COMPUTER = 2;
constexpr int KIND_NETWORK = 3;

// Clock periods of the main window, in milliseconds.
constexpr int CLOCK_TICK_MS = 333;
constexpr int STEP_TICK_MS = 100;

inline constexpr bool IsMan(int content) {
    return content >= MAN1 && content <= MAN4;
}
inline constexpr int StrengthOf(int content) {
    return IsMan(content) ? content - 9 : 0;
}
inline constexpr bool IsTree(int content) {
    return content == TREE_EVERYWHERE || content == TREE_COASTAL;
}
// Hexes that earn income: everything but sea and trees.
inline constexpr bool IsProductive(int content) {
    return content != SEA && !IsTree(content);
}
// Every content code a hex may hold.
inline constexpr bool IsValidContent(int content) {
    return content == SEA || content == LAND || content == TREE_EVERYWHERE ||
           content == TREE_COASTAL || content == CAPITAL || content == CASTLE || content == GRAVE ||
           IsMan(content);
}

} // namespace vell
