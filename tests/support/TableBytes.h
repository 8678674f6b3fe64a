// Every byte of a game's four tables as one block, for comparing games
// byte for byte (the tests and the fuzz checks; no test framework here).
#pragma once

#include "model/ByteIO.h"
#include "model/Game.h"

#include <cstdint>
#include <vector>

namespace vell::test {

// Every byte of the four tables (all 300 day records), for comparing games.
inline std::vector<uint8_t> TableBytes(const Game& g) {
    ByteWriter out;
    out.WriteGameRecord(g.rec);
    for (const Hex& h : g.board)
        out.WriteHex(h);
    for (const Province& p : g.provinces)
        out.WriteProvince(p);
    for (const DayStats& d : g.dayStats)
        out.WriteDayStats(d);
    return out.Bytes();
}

} // namespace vell::test
