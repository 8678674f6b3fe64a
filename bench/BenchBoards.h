// The full board the board-level benchmarks share: the largest island the
// generator makes, shared out among six colours, with men and castles
// placed on it at fixed intervals. Built once a program.
#pragma once

#include "islands/IslandGenerator.h"
#include "islands/ShareOut.h"
#include "model/Constants.h"
#include "model/Records.h"

namespace vell::bench {

// The island with the most land the generator makes.
constexpr int FULL_ISLAND = ISLAND_COUNT - 1;
// Every MAN_EVERY-th plain land hex gets a man, every CASTLE_EVERY-th a castle.
constexpr int MAN_EVERY = 5;
constexpr int CASTLE_EVERY = 17;

// The board right after the share-out, with men and castles placed on it
// (no province pass yet).
inline const Board& SharedOutBoard() {
    static const Board board = [] {
        Board b{};
        GenerateIsland(b, FULL_ISLAND);
        const int32_t kinds[MAX_COLOURS] = {KIND_COMPUTER, KIND_COMPUTER, KIND_COMPUTER,
                                            KIND_COMPUTER, KIND_COMPUTER, KIND_COMPUTER};
        ShareOutIsland(0, b, kinds);
        int placed = 0;
        for (int i = 0; i < BOARD_SIZE; ++i) {
            Hex& h = b[i];
            if (h.content != LAND) continue;
            if (i % CASTLE_EVERY == 0)
                h.content = CASTLE;
            else if (i % MAN_EVERY == 0)
                h.content = static_cast<int16_t>(MAN1 + placed++ % MAX_STRENGTH);
        }
        return b;
    }();
    return board;
}

} // namespace vell::bench
