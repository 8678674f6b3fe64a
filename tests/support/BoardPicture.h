// Builds small boards for tests from a compact text picture.
//
// Each entry of `cells` places one hex: {column, row, content, colour}.
// Everything else is sea. Helpers for the common pieces keep fixtures short.
#pragma once

#include "model/Board.h"
#include "model/Records.h"

#include <initializer_list>

namespace vell::test {

struct Cell {
    int column, row;
    int content, colour;
};

inline Board MakeBoard(std::initializer_list<Cell> cells) {
    Board b{};
    for (const Cell& c : cells) {
        Hex& h = b[HexIndex(c.column, c.row)];
        h.content = static_cast<int16_t>(c.content);
        h.colour = static_cast<int16_t>(c.colour);
    }
    return b;
}

// Fills a rectangle of columns c0..c1 and rows r0..r1 with one content and colour.
inline void FillRect(Board& b, int c0, int c1, int r0, int r1, int content, int colour) {
    for (int c = c0; c <= c1; ++c)
        for (int r = r0; r <= r1; ++r) {
            Hex& h = b[HexIndex(c, r)];
            h.content = static_cast<int16_t>(content);
            h.colour = static_cast<int16_t>(colour);
        }
}

inline Hex& At(Board& b, int column, int row) {
    return b[HexIndex(column, row)];
}

} // namespace vell::test
