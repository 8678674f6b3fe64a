// Builds boards for tests: small ones from a compact text picture (each
// entry of `cells` places one hex: {column, row, content, colour},
// everything else is sea), helpers for the common pieces, and a made-up
// island for the tests of the layers below the island generator.
#pragma once

#include "model/Board.h"
#include "model/Records.h"

#include <cstdint>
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

// A made-up island from `seed`, with the model alone: a ragged round blob
// of plain land inside the land area (more than half of it), shared out in
// vertical bands among colours 0..colours-1 with ragged edges; sea hexes
// are NO_COLOUR. Different seeds give different islands.
inline Board MakeIsland(uint32_t seed, int colours) {
    Board b{};
    uint32_t state = seed * 2654435761u + 1;
    auto draw = [&state](int below) {
        state = state * 1103515245u + 12345u;
        return static_cast<int>((state >> 8) % static_cast<uint32_t>(below));
    };
    const int centreColumn = (LAND_COLUMN_MIN + LAND_COLUMN_MAX) / 2;
    const int centreRow = (LAND_ROW_MIN + LAND_ROW_MAX) / 2;
    for (int i = 0; i < BOARD_SIZE; ++i) {
        Hex& h = b[i];
        h.colour = NO_COLOUR;
        if (!IsLandArea(i)) continue;
        const int dc = HexColumn(i) - centreColumn, dr = HexRow(i) - centreRow;
        if (dc * dc + 2 * dr * dr > 190 + draw(120)) continue;
        h.content = LAND;
        const int band = (HexColumn(i) - LAND_COLUMN_MIN + draw(3)) * colours /
                         (LAND_COLUMN_MAX - LAND_COLUMN_MIN + 3);
        h.colour = static_cast<int16_t>(band < colours ? band : colours - 1);
    }
    return b;
}

} // namespace vell::test
