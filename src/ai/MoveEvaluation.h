// The computer player's move evaluation: how strong a man to form from a
// province's pool, where to put him (scoring every hex the province can
// reach) and which pool men to use. Works on the board and the province
// table only; the turn around it (lifting, buying, the finish) is in
// Computer.h. Nothing here runs the province pass: the caller does after
// every placement.
#pragma once

#include "model/Random.h"
#include "model/Records.h"

namespace vell {

// Score of a hex that is no target. An own hex of the province that is no
// target and is threatened scores 300 less; nothing at or below NO_TARGET is
// ever chosen.
constexpr int NO_TARGET = -9999;

// One placement for province p whose capital is the hex `capital`: forms
// a man from the pool, scores the board and puts him on the best target, or
// hands back a bought man, or disbands the pool when nothing suits it.
// Draws from `random` only through ScoreHexes.
void PlaceOneMan(Board& board, const ProvinceTable& provinces, SharedRandom& random, int colour,
                 int level, int p, int capital);

// Fills aiScore of every hex for province p and a man of strength `wanted`.
// Draws one number from `random` for each own empty land hex that scores
// exactly 0.
void ScoreHexes(Board& board, const ProvinceTable& provinces, SharedRandom& random, int colour,
                int level, int p, int wanted);

// Forms one man from ones/twos/threes/fours pool men of strength 1..4 and
// puts him on `target` when the target is land of province p or borders it.
// Returns 1 when the pool held those men (even if the target was refused and
// the men are gone), 0 and no change otherwise or when the combined
// strength is not 1..4.
int PlaceFromPool(Board& board, int p, int capital, int colour, int target, int ones, int twos,
                  int threes, int fours);

// 0, or the `strongest` of the enemy provinces around hex i when it
// outguns the own protection there (own men, capital 1, castle 2); hex i
// itself is not counted.
int ThreatAt(const Board& board, const ProvinceTable& provinces, int i, int colour);

// 1 if hex i is land of another colour than `colour` with a neighbour in
// province p.
int BordersProvince(const Board& board, int colour, int i, int p);

// 1 if hex i is land with a land neighbour of another colour.
int IsBorderHex(const Board& board, int i);

} // namespace vell
