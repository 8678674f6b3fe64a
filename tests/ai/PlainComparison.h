// Helpers for comparing the production computer player with the plain
// writing of PlainComputer.h: copies of a position, the first difference
// between two, made-up positions and a whole turn compared from one. Whole
// games compared step by step are in support/PlainComparisonGames.h.
#pragma once

#include "PlainComputer.h"

#include "ai/Computer.h"
#include "ai/MoveEvaluation.h"
#include "model/Provinces.h"
#include "model/Random.h"
#include "model/Records.h"

#include <cstdint>
#include <iterator>
#include <string>

namespace vell::test {

struct Tables {
    Board board;
    ProvinceTable provinces;
    SharedRandom random;
};

// The first difference between two positions, or "".
inline std::string Difference(const Tables& a, const Tables& b) {
    for (int i = 0; i < BOARD_SIZE; ++i) {
        const int16_t* x = HexWords(a.board[i]);
        const int16_t* y = HexWords(b.board[i]);
        for (int w = 0; w < HEX_WORDS; ++w)
            if (x[w] != y[w])
                return "hex " + std::to_string(i) + " word " + std::to_string(w) + ": " +
                       std::to_string(x[w]) + " against " + std::to_string(y[w]);
    }
    for (int p = 0; p < PROVINCE_TABLE_SIZE; ++p)
        if (!(a.provinces[p] == b.provinces[p])) return "province " + std::to_string(p);
    if (a.random.State() != b.random.State()) return "random state";
    return {};
}

// A small deterministic generator for made-up positions.
struct Dice {
    uint32_t state;
    int Below(int n) {
        state = state * 1103515245u + 12345u;
        return static_cast<int>((state >> 8) % static_cast<uint32_t>(n));
    }
};

// A made-up position: blobs of colour on a random island, every kind of
// piece, pools, counts, purchases, marks and money of all sizes.
inline Tables RandomPosition(uint32_t seed) {
    Dice d{seed};
    Tables t{};
    Board& b = t.board;
    const int16_t contents[] = {LAND,         LAND,    LAND,   LAND,  TREE_EVERYWHERE,
                                TREE_COASTAL, CAPITAL, CASTLE, GRAVE, MAN1,
                                MAN1,         MAN2,    MAN3,   MAN4};
    const int colours = 2 + d.Below(5);
    for (int i = 0; i < BOARD_SIZE; ++i) {
        if (!IsLandArea(i) || d.Below(100) < 25) continue;
        Hex& h = b[i];
        h.content = contents[d.Below(static_cast<int>(std::size(contents)))];
        // Mostly the colour of the hex above or to the upper left, so that
        // provinces of many sizes form.
        const int up = i - 35, left = i - 18;
        if (d.Below(100) < 70 && b[up].content != SEA)
            h.colour = b[up].colour;
        else if (d.Below(100) < 60 && left >= 0 && b[left].content != SEA)
            h.colour = b[left].colour;
        else
            h.colour = static_cast<int16_t>(d.Below(colours));
        h.moved = static_cast<int16_t>(d.Below(4) == 0);
    }
    FindProvinces(b, t.provinces, nullptr, 0);
    for (Hex& h : b) {
        if (h.content != CAPITAL) continue;
        const int rich = d.Below(4);
        h.treasury = static_cast<int16_t>(rich == 0   ? d.Below(30)
                                          : rich == 1 ? d.Below(400)
                                                      : d.Below(60));
        h.income = static_cast<int16_t>(d.Below(rich == 1 ? 200 : 40));
        h.wages = static_cast<int16_t>(d.Below(rich == 1 ? 150 : 40));
        for (int k = 0; k < 4; ++k) {
            h.aiPool[k] = static_cast<int16_t>(d.Below(3) == 0 ? d.Below(6) : 0);
            h.aiCount[k] = static_cast<int16_t>(h.aiPool[k] + d.Below(8));
        }
        h.aiBought = static_cast<int16_t>(d.Below(3));
        h.aiSaving = static_cast<int16_t>(d.Below(2));
    }
    t.random.Seed(seed * 7919u);
    return t;
}

// Every operation of a whole computer turn both ways from `start`, for one
// colour and level, and every province's scan at each wanted strength; ""
// when all agree, else where they first part.
inline std::string CompareTurn(const Tables& start, int colour, int level) {
    Tables real = start, plain = start;
    ComputerBeginTurn(real.board, real.provinces, real.random, nullptr, colour, level);
    plain::BeginTurn(plain.board, plain.provinces, plain.random, colour, level);
    std::string d = Difference(real, plain);
    if (!d.empty()) return "turn start: " + d;
    for (int step = 0;; ++step) {
        if (step > 2000) return "the turn does not end";
        const int r = ComputerStep(real.board, real.provinces, real.random, nullptr, colour, level);
        const int q = plain::Step(plain.board, plain.provinces, plain.random, colour, level);
        d = r != q ? "result " + std::to_string(r) + " against " + std::to_string(q)
                   : Difference(real, plain);
        if (!d.empty()) return "step " + std::to_string(step) + ": " + d;
        if (r == TURN_COMPLETE) break;
    }
    // A step straight on the pools of the position, before any turn start.
    real = start;
    plain = start;
    ComputerStep(real.board, real.provinces, real.random, nullptr, colour, level);
    plain::Step(plain.board, plain.provinces, plain.random, colour, level);
    d = Difference(real, plain);
    if (!d.empty()) return "first step: " + d;
    for (int p = 1; p < PROVINCE_TABLE_SIZE && start.provinces[p].count > 0; ++p) {
        if (start.provinces[p].count < 2 ||
            start.board[start.provinces[p].capital].colour != colour)
            continue;
        for (int w = 0; w <= MAX_STRENGTH; ++w) {
            real = start;
            plain = start;
            ScoreHexes(real.board, real.provinces, real.random, colour, level, p, w);
            plain::ScoreHexes(plain.board, plain.provinces, plain.random, colour, level, p, w);
            d = Difference(real, plain);
            if (!d.empty())
                return "scan of province " + std::to_string(p) + " for strength " +
                       std::to_string(w) + ": " + d;
        }
    }
    return {};
}

} // namespace vell::test
