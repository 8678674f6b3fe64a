// The computer player's turn; see Computer.h. The shared random generator
// is drawn here only when men are lifted at levels 0..2; the move
// evaluation draws the rest.
#include "ai/Computer.h"

#include "ai/MoveEvaluation.h"
#include "model/Board.h"
#include "model/Constants.h"
#include "model/Game.h"
#include "model/Provinces.h"

#include <array>
#include <cstdint>

namespace vell {

namespace {

// Castle sites: an own hex weaker than a castle next to a province with a
// man of at least SITE_STRONG_ENEMY counts SITE_EXPOSED, else SITE_WEAK; an
// enemy hex of a real province counts SITE_ENEMY. A castle goes where the
// sum reaches CASTLE_SITE_WORTH.
constexpr int CASTLE_DEFENCE = 2;
constexpr int SITE_STRONG_ENEMY = 2;
constexpr int SITE_EXPOSED = 10;
constexpr int SITE_WEAK = 1;
constexpr int SITE_ENEMY = 1;
constexpr int CASTLE_SITE_WORTH = 30;
// From level 1 on, a border site next to a province with a man this strong
// is not worth a castle (he would take it anyway).
constexpr int SITE_OVERRUN_STRENGTH = 3;
// Saving marks (levels 2 and 3): a province saves when 3 x profit +
// treasury reaches SAVING_FUNDS, or when it earns more than SAVING_MARGIN
// over its wages and has more than SAVING_SIZE hexes.
constexpr int SAVING_PROFIT_FACTOR = 3;
constexpr int SAVING_FUNDS = 15;
constexpr int SAVING_MARGIN = 3;
constexpr int SAVING_SIZE = 20;
// The lift draw: rand() mod 100 against the level's percentage.
constexpr int PERCENT = 100;

inline bool OnBoard(int n) {
    return n >= 0 && n < BOARD_SIZE;
}

// True if hex h has a land neighbour of another colour than `colour` whose
// province's strongest man is at least `strength`.
bool NextToEnemyOf(const Board& board, const ProvinceTable& provinces, int h, int colour,
                   int strength) {
    for (int off : NEIGHBOUR_OFFSETS) {
        const int n = h + off;
        if (!OnBoard(n) || board[n].content == SEA || board[n].colour == colour) continue;
        if (provinces[board[n].province].strongest >= strength) return true;
    }
    return false;
}

// What hex n adds to the castle-site value of each hex whose group of
// seven it is in.
int SiteShare(const Board& board, const ProvinceTable& provinces, int n, int colour) {
    const Hex& h = board[n];
    if (h.colour == colour) {
        if (DefenceOf(board, n) >= CASTLE_DEFENCE) return 0;
        return NextToEnemyOf(board, provinces, n, colour, SITE_STRONG_ENEMY) ? SITE_EXPOSED
                                                                             : SITE_WEAK;
    }
    return h.content != SEA && provinces[h.province].count > 1 ? SITE_ENEMY : 0;
}

// The castle-site value of own land i: the shares of its six neighbours and
// itself, cleared from level 1 on for a border hex that a strong enemy man
// could reach.
int CastleSiteValue(const Board& board, const ProvinceTable& provinces,
                    const std::array<int8_t, BOARD_SIZE>& share, int i, int colour, int level) {
    int value = share[i];
    for (int off : NEIGHBOUR_OFFSETS)
        value += share[i + off];
    if (level > 0 && IsBorderHex(board, i) &&
        NextToEnemyOf(board, provinces, i, colour, SITE_OVERRUN_STRENGTH))
        value = 0;
    return value;
}

// One pass of the finish; true when it built a castle.
bool FinishPass(Board& board, ProvinceTable& provinces, int colour, int level) {
    for (Hex& h : board) {
        h.aiWork = 0;
        if (h.colour == colour) h.aiSaving = 0;
    }
    // Each hex's share once, then the sums over the groups of seven.
    std::array<int8_t, BOARD_SIZE> share{};
    for (int n = 0; n < BOARD_SIZE; ++n)
        share[n] = static_cast<int8_t>(SiteShare(board, provinces, n, colour));
    for (int i = INNER_FIRST; i <= INNER_LAST; ++i)
        if (board[i].colour == colour && board[i].content == LAND)
            board[i].aiWork =
                static_cast<int16_t>(CastleSiteValue(board, provinces, share, i, colour, level));

    bool built = false;
    for (int p = 0; p < PROVINCE_TABLE_SIZE; ++p) {
        const Province& prov = provinces[p];
        if (prov.count <= 1 || board[prov.capital].colour != colour) continue;
        int best = 0;
        for (int i = INNER_FIRST; i <= INNER_LAST; ++i)
            if (board[i].province == p && board[i].aiWork > board[best].aiWork) best = i;
        Hex& cap = board[prov.capital];
        if (board[best].aiWork >= CASTLE_SITE_WORTH && cap.treasury >= CASTLE_PRICE) {
            cap.treasury = static_cast<int16_t>(cap.treasury - CASTLE_PRICE);
            board[best].content = CASTLE;
            built = true;
        }
        if (level == 2 || level == 3) {
            const int profit = cap.income - cap.wages;
            if (SAVING_PROFIT_FACTOR * profit + cap.treasury >= SAVING_FUNDS ||
                (cap.income > cap.wages + SAVING_MARGIN && prov.count > SAVING_SIZE))
                cap.aiSaving = 1;
        }
    }
    return built;
}

bool ValidColour(int colour) {
    return colour >= 0 && colour < MAX_COLOURS;
}

} // namespace

void ComputerBeginTurn(Board& board, ProvinceTable& provinces, SharedRandom& random,
                       NetworkLink* net, int colour, int level) {
    if (!ValidColour(colour)) return;
    FindProvinces(board, provinces, net, 1);
    for (Hex& h : board) {
        for (int k = 0; k < MAX_STRENGTH; ++k)
            h.aiPool[k] = h.aiCount[k] = 0;
        h.aiBought = 0;
    }

    // Lift the free men into the pools of their capitals.
    for (int i = 0; i < BOARD_SIZE; ++i) {
        Hex& h = board[i];
        if (h.colour != colour || !IsMan(h.content) || h.moved != 0) continue;
        bool lift;
        if (level >= 0 && level < LEVEL_LIFTS_ALL)
            lift = random.Next() % PERCENT < LIFT_PERCENT[level];
        else
            lift = level == LEVEL_LIFTS_ALL;
        if (lift) {
            // A lifted man joins the pool at his province's capital. On a
            // one-hex province that is his own hex, which places nothing: he
            // is disbanded, as a man alone would starve at the next turn
            // start anyway. Land beyond the province table (province 0)
            // counts as a lone hex in the same way.
            const int pool = h.province != 0 ? provinces[h.province].capital : i;
            Hex& cap = board[pool];
            const int k = StrengthOf(h.content) - 1;
            ++cap.aiPool[k];
            ++cap.aiCount[k];
            h.content = LAND;
        } else {
            h.moved = 1;
        }
    }

    // Spend the treasuries on men of strength 1.
    for (int p = 0; p < PROVINCE_TABLE_SIZE; ++p) {
        const Province& prov = provinces[p];
        if (prov.count < 2) continue;
        Hex& cap = board[prov.capital];
        if (cap.colour != colour) continue;
        while (cap.treasury >= BUY_WHILE_SAVING ||
               (cap.treasury >= MAN_PRICE && cap.aiSaving == 0)) {
            ++cap.aiPool[0];
            ++cap.aiCount[0];
            cap.treasury = static_cast<int16_t>(cap.treasury - MAN_PRICE);
            cap.wages = static_cast<int16_t>(cap.wages + WAGE[1]);
            ++cap.aiBought;
        }
    }
}

int ComputerStep(Board& board, ProvinceTable& provinces, SharedRandom& random, NetworkLink* net,
                 int colour, int level) {
    if (!ValidColour(colour)) return TURN_COMPLETE;
    for (int p = 0; p < PROVINCE_TABLE_SIZE; ++p) {
        const Province& prov = provinces[p];
        if (prov.count < 2) continue;
        const Hex& cap = board[prov.capital];
        if (cap.colour != colour) continue;
        bool waiting = false;
        for (int k = 0; k < MAX_STRENGTH; ++k)
            waiting = waiting || cap.aiPool[k] > 0;
        if (!waiting) continue;
        PlaceOneMan(board, provinces, random, colour, level, p, prov.capital);
        FindProvinces(board, provinces, net, 1);
        return 0;
    }
    FinishComputerTurn(board, provinces, colour, level);
    return TURN_COMPLETE;
}

void FinishComputerTurn(Board& board, ProvinceTable& provinces, int colour, int level) {
    if (!ValidColour(colour)) return;
    while (FinishPass(board, provinces, colour, level)) {
    }
}

void ComputerBeginTurn(Game& game, int colour, int level) {
    game.iComputerSteps = 0;
    ComputerBeginTurn(game.board, game.provinces, game.random,
                      game.Networked() ? game.net : nullptr, colour, level);
}

int ComputerStep(Game& game, int colour, int level) {
    if (game.iComputerSteps >= COMPUTER_TURN_STEP_LIMIT && ValidColour(colour)) {
        for (const Province& prov : game.provinces)
            if (prov.count >= 2 && game.board[prov.capital].colour == colour)
                for (int16_t& pool : game.board[prov.capital].aiPool)
                    pool = 0;
        return ComputerStep(game.board, game.provinces, game.random,
                            game.Networked() ? game.net : nullptr, colour, level);
    }
    ++game.iComputerSteps;
    return ComputerStep(game.board, game.provinces, game.random,
                        game.Networked() ? game.net : nullptr, colour, level);
}

} // namespace vell
