// A small position for computer-player tests: a board from a picture, its
// province table after a pass, and a shared random generator. Helpers read
// hexes by column and row.
#pragma once

#include "model/Board.h"
#include "model/Provinces.h"
#include "model/Random.h"
#include "model/Records.h"
#include "support/BoardPicture.h"

#include <initializer_list>

namespace vell::test {

struct Position {
    Board board{};
    ProvinceTable provinces{};
    SharedRandom random;

    Position() = default;
    explicit Position(std::initializer_list<Cell> cells) : board(MakeBoard(cells)) { Pass(); }

    void Pass() { FindProvinces(board, provinces, nullptr, 0); }
    Hex& At(int column, int row) { return board[HexIndex(column, row)]; }
    int ProvinceAt(int column, int row) { return At(column, row).province; }
    int CapitalIndexOf(int column, int row) { return provinces[ProvinceAt(column, row)].capital; }
    Hex& CapitalOf(int column, int row) { return board[CapitalIndexOf(column, row)]; }
    // Sets the capital's pool of men of strength 1..4 and the counts handled this turn.
    void SetPool(int column, int row, std::initializer_list<int> pool,
                 std::initializer_list<int> counts = {}) {
        Hex& cap = CapitalOf(column, row);
        int k = 0;
        for (int v : pool)
            cap.aiPool[k++] = static_cast<int16_t>(v);
        k = 0;
        for (int v : counts)
            cap.aiCount[k++] = static_cast<int16_t>(v);
    }
    int CountContent(int content, int colour) const {
        int n = 0;
        for (const Hex& h : board)
            if (h.content == content && h.colour == colour) ++n;
        return n;
    }
};

} // namespace vell::test
