// The computer player's turn: preparation, one placement a step, finish.
#pragma once

namespace vell {

struct Game;

// Once when a computer-played colour begins its turn (and when Auto move starts).
void ComputerBeginTurn(Game& game, int colour, int level);
// One step: places one man of the first province with men in its pool, runs
// the province pass and returns 0; when no pool holds a man, makes the
// final moves and returns TURN_COMPLETE.
int ComputerStep(Game& game, int colour, int level);

} // namespace vell
