// Start-of-turn processing; see Economy.h. No random numbers are drawn here.
#include "model/Economy.h"

#include "model/Board.h"

#include <cstdint>

namespace vell {

namespace {

int CountNeighbours(const Board& board, int i, int16_t content, bool onlyOld) {
    int count = 0;
    for (int off : NEIGHBOUR_OFFSETS) {
        const Hex& n = board[i + off];
        if (n.content == content && (!onlyOld || n.newTree == 0)) ++count;
    }
    return count;
}

bool HasSeaNeighbour(const Board& board, int i) {
    for (int off : NEIGHBOUR_OFFSETS)
        if (board[i + off].content == SEA) return true;
    return false;
}

// The hex that holds the money of hex i's province: its capital, or i itself
// for a lone hex, for land the table could not number, and for a table
// entry that does not point into the board.
int CapitalOf(const ProvinceTable& provinces, int province, int i) {
    if (province < 1 || province > MAX_PROVINCE) return i;
    const int k = provinces[province].capital;
    return k != 0 && IsValidIndex(k) ? k : i;
}

} // namespace

void GrowTrees(Board& board, int colour) {
    for (int i = INNER_FIRST; i <= INNER_LAST; ++i) {
        Hex& h = board[i];
        if (h.colour != colour) continue;
        if (h.content == GRAVE) {
            h.content = IsCoastal(board, i) ? TREE_COASTAL : TREE_EVERYWHERE;
            h.newTree = 1;
        } else {
            h.newTree = 0;
        }
    }
    for (int i = INNER_FIRST; i <= INNER_LAST; ++i) {
        Hex& h = board[i];
        if (h.content != LAND || h.colour != colour) continue;
        if (HasSeaNeighbour(board, i) && CountNeighbours(board, i, TREE_COASTAL, true) >= 1) {
            h.content = TREE_COASTAL;
            h.newTree = 1;
        }
        if (CountNeighbours(board, i, TREE_EVERYWHERE, true) >= 2) {
            h.content = TREE_EVERYWHERE;
            h.newTree = 1;
        }
    }
}

int StartTurnEconomy(Board& board, ProvinceTable& provinces, int colour) {
    for (Hex& h : board)
        if (h.colour == colour && h.content == CAPITAL) h.startTreasury = h.treasury;
    for (Hex& h : board)
        if (h.colour == colour) h.income = h.wages = 0;

    for (int i = 0; i < BOARD_SIZE; ++i) {
        Hex& h = board[i];
        if (h.colour != colour || !IsProductive(h.content)) continue;
        h.moved = 0;
        // Land the table could not number (province 0) counts as a lone hex.
        const int k = CapitalOf(provinces, h.province, i);
        Hex& cap = board[k];
        // Worked in full integers, then stored: the ceiling applies as
        // always, and a treasury deep in debt stops at the lowest 16-bit
        // value instead of wrapping round to a large positive one.
        int treasury = cap.treasury + INCOME_PER_HEX;
        int wages = cap.wages;
        cap.income =
            static_cast<int16_t>(cap.income < INT16_MAX ? cap.income + INCOME_PER_HEX : INT16_MAX);
        if (IsMan(h.content)) {
            const int wage = WAGE[StrengthOf(h.content)];
            treasury -= wage;
            wages = wages + wage > INT16_MAX ? INT16_MAX : wages + wage;
        }
        if (treasury > TREASURY_CEILING) treasury = TREASURY_CEILING;
        if (treasury < INT16_MIN) treasury = INT16_MIN;
        cap.treasury = static_cast<int16_t>(treasury);
        cap.wages = static_cast<int16_t>(wages);
    }

    for (int p = 0; p < PROVINCE_TABLE_SIZE; ++p) {
        const Province& prov = provinces[p];
        if (prov.count == 0) continue; // no hexes: nothing to bankrupt
        const int k = IsValidIndex(prov.capital) ? prov.capital : 0;
        if (prov.count <= 1 || board[k].treasury < 0) {
            for (Hex& h : board)
                if (h.province == p && h.colour == colour && IsMan(h.content)) h.content = GRAVE;
            if (k != 0) board[k].treasury = 0;
        }
    }
    // Men on land without a province number are lone men: they starve too.
    for (Hex& h : board)
        if (h.province == 0 && h.colour == colour && IsMan(h.content)) {
            h.content = GRAVE;
            h.treasury = 0;
        }

    int total = 0;
    for (const Hex& h : board)
        if (h.colour == colour) total += h.income;
    return total > 0 ? total : 0;
}

} // namespace vell
