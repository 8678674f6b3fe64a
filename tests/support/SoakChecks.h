// Checks run after every step of a headless game in the soak tests: the
// province invariants after a pass, the ranges of every hex word, and the
// day records. The first fault found is kept as a message (later steps are
// not checked any more, so one fault does not flood the output).
#pragma once

#include "flow/HeadlessGame.h"
#include "model/Board.h"
#include "model/Game.h"

#include <array>
#include <string>

namespace vell::test {

// Watches a headless game through two callbacks: one examines the whole board and province table
// after a step, the other compares a day's hex counts with the land. Both share the fault text,
// and once it is set neither checks further. They also share the land count, which the first board
// scan without a fault sets; until then day records pass uncompared. RunSoakGame sets the game up,
// plays it with a fresh checker attached and copies the findings into the outcome.
class InvariantChecker : public HeadlessObserver {
  public:
    std::string fault; // empty while all is well
    // Boards examined, counting the one that failed; day records are not counted.
    long checks = 0;
    int landHexes = -1; // land count at the first check; land never changes

    void AfterStep(const Game& game) override {
        if (!fault.empty()) return;
        ++checks;
        fault = Check(game);
        if (!fault.empty())
            fault = "day " + std::to_string(game.rec.iDay) + " colour " +
                    std::to_string(game.rec.iCurrentColour) + ": " + fault;
    }

    // The hexes of all colours together must equal the land, since every land hex belongs to a
    // colour in play. The day is used as an index as it stands, so it must be a valid record
    // number.
    void DayWritten(const Game& game, int day) override {
        if (!fault.empty()) return;
        int total = 0;
        for (int c = 0; c < MAX_COLOURS; ++c)
            total += game.dayStats[day].hexes[c];
        if (landHexes >= 0 && total != landHexes)
            fault = "day record " + std::to_string(day) + " counts " + std::to_string(total) +
                    " hexes of " + std::to_string(landHexes);
    }

  private:
    // Scans the board once to tally each province from its hexes, then holds the tallies against
    // the province table. Returns the first broken rule, or an empty string when all hold.
    std::string Check(const Game& game) {
        const Board& b = game.board;
        const ProvinceTable& t = game.provinces;
        const int colours = game.rec.iColours;
        int land = 0;
        std::array<int, PROVINCE_TABLE_SIZE> count{}, capitals{}, strongest{}, colourOf{};
        colourOf.fill(-1);
        // Provinces must be numbered in the order the scan meets their first hexes: after 1 and 2,
        // the next new one has to be 3.
        int nextNumber = 1;
        for (int i = 0; i < BOARD_SIZE; ++i) {
            const Hex& h = b[i];
            const std::string at = " at hex " + std::to_string(i);
            if (!IsValidContent(h.content)) return "content " + std::to_string(h.content) + at;
            if (h.treasury > TREASURY_CEILING) return "treasury above the ceiling" + at;
            for (int k = 0; k < MAX_STRENGTH; ++k)
                if (h.aiPool[k] < 0) return "negative pool" + at;
            if (h.moved != 0 && h.moved != 1) return "moved word " + std::to_string(h.moved) + at;
            if (h.content == SEA) {
                if (h.colour != NO_COLOUR || h.province != 0)
                    return "sea with a colour or province" + at;
                continue;
            }
            ++land;
            // The neighbour loop below indexes the board without a range test and relies on this
            // check coming first.
            if (!IsLandArea(i)) return "land outside the land area" + at;
            if (h.colour < 0 || h.colour >= colours)
                return "colour " + std::to_string(h.colour) + at;
            const int p = h.province;
            // Has to come before p is used as an index into the tallies.
            if (p < 1 || p > MAX_PROVINCE) return "province number " + std::to_string(p) + at;
            if (count[p] == 0) {
                if (p != nextNumber) return "province " + std::to_string(p) + " out of order" + at;
                ++nextNumber;
                colourOf[p] = h.colour;
            }
            if (colourOf[p] != h.colour) return "two colours in province " + std::to_string(p) + at;
            ++count[p];
            if (h.content == CAPITAL) ++capitals[p];
            if (StrengthOf(h.content) > strongest[p]) strongest[p] = StrengthOf(h.content);
            for (int off : NEIGHBOUR_OFFSETS) {
                const int n = i + off;
                if (b[n].content != SEA && b[n].colour == h.colour && b[n].province != p)
                    return "neighbours of one colour in two provinces" + at;
            }
        }
        if (landHexes < 0) landHexes = land;
        if (land != landHexes) return "the land changed";
        // The neighbour test above puts each connected group into a single province, so there are
        // at least as many groups as provinces. Equal numbers then mean no province has two
        // groups: two separate islands both numbered 1 would pass the neighbour test but give 2
        // groups for 1 province.
        if (Components(b) != nextNumber - 1) return "a province is not connected";

        // Starts at entry 0, which no land hex may use, so its count has to be 0, like that of
        // every unused number.
        for (int p = 0; p < PROVINCE_TABLE_SIZE; ++p) {
            const Province& r = t[p];
            const std::string which = " in province " + std::to_string(p);
            if (r.count != count[p])
                return "count " + std::to_string(r.count) + " for " + std::to_string(count[p]) +
                       " hexes" + which;
            if (r.count == 0) continue;
            // Only too low a value is a fault; one above the strongest man found is accepted.
            if (r.strongest < strongest[p]) return "strongest below a man on the board" + which;
            if (!IsValidIndex(r.capital) || b[r.capital].province != p)
                return "capital not in the province" + which;
            const Hex& cap = b[r.capital];
            if (r.count >= 2) {
                if (capitals[p] != 1) return std::to_string(capitals[p]) + " capitals" + which;
                if (cap.content != CAPITAL) return "capital field not on the capital" + which;
                if (cap.provinceSize != r.count) return "provinceSize" + which;
                if (cap.treasury < 0) return "negative treasury" + which;
            } else {
                // The capital field of a lone hex points at that hex, which must hold neither a
                // capital nor money.
                if (capitals[p] != 0) return "a capital in a one-hex province" + which;
                if (cap.treasury != 0) return "money in a one-hex province" + which;
            }
        }
        return {};
    }

    // Connected groups of land of one colour.
    static int Components(const Board& b) {
        std::array<bool, BOARD_SIZE> seen{};
        // Hexes are marked seen when pushed, not when popped, so each goes on at most once and
        // BOARD_SIZE slots are enough.
        std::array<int, BOARD_SIZE> stack{};
        int groups = 0;
        for (int s = 0; s < BOARD_SIZE; ++s) {
            if (b[s].content == SEA || seen[s]) continue;
            ++groups;
            int top = 0;
            stack[top++] = s;
            seen[s] = true;
            while (top > 0) {
                const int i = stack[--top];
                for (int off : NEIGHBOUR_OFFSETS) {
                    const int n = i + off;
                    if (n < 0 || n >= BOARD_SIZE || seen[n] || b[n].content == SEA ||
                        b[n].colour != b[i].colour)
                        continue;
                    seen[n] = true;
                    stack[top++] = n;
                }
            }
        }
        return groups;
    }
};

// One soak game: its settings and the checks made over it.
struct SoakOutcome {
    HeadlessResult result;
    std::string fault;
    long checks = 0;
    bool setUp = false;
    std::string setUpError;
};

// Plays in the caller's game and changes it. When set-up fails, fault is empty and checks is 0, so
// look at setUp before reading an empty fault as a good game.
inline SoakOutcome RunSoakGame(Game& game, const HeadlessSettings& s) {
    SoakOutcome out;
    out.setUp = SetUpHeadlessGame(game, s, &out.setUpError) == 1;
    if (!out.setUp) return out;
    InvariantChecker checker;
    out.result = PlayHeadlessGame(game, s.maxDays, &checker);
    out.fault = checker.fault;
    out.checks = checker.checks;
    return out;
}

} // namespace vell::test
