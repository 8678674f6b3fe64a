// The computer player's turn: preparation (lifting men into pools and
// buying), one placement a step, and the finish (castles, saving marks).
// The choice of each placement is the move evaluation's (MoveEvaluation.h).
// The computer writes the board directly, not through the person's move
// rules, and repairs provinces with the province pass after each change.
#pragma once

#include "model/Random.h"
#include "model/Records.h"

namespace vell {

class NetworkLink;
struct Game;

// Share of a colour's free men lifted for redeployment at each level, in
// percent (level 3 lifts every man and draws no random number).
constexpr int LIFT_PERCENT[] = {40, 60, 80};
constexpr int LEVEL_LIFTS_ALL = 3;
constexpr int MAX_LEVEL = 3;
// Buying at the turn start: a province keeps buying men of strength 1 while
// its treasury is at least BUY_WHILE_SAVING, or at least MAN_PRICE when it
// carries no saving mark.
constexpr int BUY_WHILE_SAVING = 25;
// Steps one computer turn may take. Every step takes at least one man out
// of the pools (it places him, hands a bought one back or disbands the
// pool), and a turn's pools hold at most COMPUTER_POOL_MAX men, so a turn
// that began in play ends well within this bound. A turn that reaches it
// started from a state no game makes (a hostile file, pools of many rich
// provinces joined): the men still waiting are disbanded and the turn
// finishes, so the game goes on whatever it started from. At one step a
// 100 ms tick the bound is six and a half minutes of watching.
constexpr int COMPUTER_TURN_STEP_LIMIT = COMPUTER_POOL_MAX;

// Once when a computer-played colour begins its turn (and when Auto move starts).
void ComputerBeginTurn(Game& game, int colour, int level);
// One step: places one man of the first province with men in its pool, runs
// the province pass and returns 0; when no pool holds a man, makes the
// final moves and returns TURN_COMPLETE. The step after the
// COMPUTER_TURN_STEP_LIMIT-th of a turn disbands every pool of the colour
// and finishes the turn.
int ComputerStep(Game& game, int colour, int level);

// The same on bare tables: `net` is the link of a running network game or
// null, as for FindProvinces.
void ComputerBeginTurn(Board& board, ProvinceTable& provinces, SharedRandom& random,
                       NetworkLink* net, int colour, int level);
int ComputerStep(Board& board, ProvinceTable& provinces, SharedRandom& random, NetworkLink* net,
                 int colour, int level);

// The finish: castles where the position calls for them, repeated until a
// pass builds none; at levels 2 and 3 the saving marks for the next turn.
void FinishComputerTurn(Board& board, ProvinceTable& provinces, int colour, int level);

} // namespace vell
