// Whole headless games with the production computer player and its plain
// writing (ai/PlainComparison.h, PlainComputer.h) compared before every
// tick, and the settings of such games. The flow's tests and the soak
// tests use them.
#pragma once

#include "ai/PlainComparison.h"

#include "flow/GameFlow.h"
#include "flow/HeadlessGame.h"
#include "model/Game.h"

#include <cstdint>
#include <initializer_list>
#include <string>

namespace vell::test {

inline Tables Copy(const Game& game) {
    return Tables{game.board, game.provinces, game.random};
}

struct Comparison {
    std::string fault;
    long compared = 0;
};

// Plays the game and, before each tick, runs each operation of the
// computer turn both ways on copies of the position: every `allLevelsEvery`
// ticks at all four levels, otherwise at the colour's own level only.
inline void CompareThroughGame(Game& game, int maxDays, int allLevelsEvery, Comparison& out) {
    while (out.fault.empty() && GameRunning(game) && game.rec.iDay < maxDays) {
        const int colour = game.rec.iCurrentColour;
        const bool all = out.compared % allLevelsEvery == 0;
        for (int level = 0; level <= MAX_LEVEL && out.fault.empty(); ++level) {
            if (!all && level != game.rec.iLevel[colour]) continue;
            const std::string at = "day " + std::to_string(game.rec.iDay) + " colour " +
                                   std::to_string(colour) + " level " + std::to_string(level);
            {
                Tables real = Copy(game), plain = Copy(game);
                const int r =
                    ComputerStep(real.board, real.provinces, real.random, nullptr, colour, level);
                const int q =
                    plain::Step(plain.board, plain.provinces, plain.random, colour, level);
                std::string d = Difference(real, plain);
                if (r != q) d = "result " + std::to_string(r) + " against " + std::to_string(q);
                if (!d.empty()) out.fault = "step at " + at + ": " + d;
            }
            if (all && out.fault.empty()) {
                Tables real = Copy(game), plain = Copy(game);
                ComputerBeginTurn(real.board, real.provinces, real.random, nullptr, colour, level);
                plain::BeginTurn(plain.board, plain.provinces, plain.random, colour, level);
                const std::string d = Difference(real, plain);
                if (!d.empty()) out.fault = "turn start at " + at + ": " + d;
            }
            if (all && out.fault.empty()) {
                Tables real = Copy(game), plain = Copy(game);
                FinishComputerTurn(real.board, real.provinces, colour, level);
                plain::Finish(plain.board, plain.provinces, colour, level);
                const std::string d = Difference(real, plain);
                if (!d.empty()) out.fault = "finish at " + at + ": " + d;
            }
        }
        ++out.compared;
        HeadlessTick(game);
    }
}

// Settings of a headless game; levels beyond those given repeat the last.
inline HeadlessSettings GameSettings(int island, int colours, std::initializer_list<int> levels,
                                     int balanced, uint32_t seed) {
    HeadlessSettings s;
    s.island = island;
    s.colours = colours;
    int last = 3, c = 0;
    for (int l : levels)
        if (c < MAX_COLOURS) s.levels[c++] = last = l;
    for (; c < MAX_COLOURS; ++c)
        s.levels[c] = last;
    s.balanced = balanced;
    s.seed = seed;
    return s;
}

} // namespace vell::test
