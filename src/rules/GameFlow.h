// The flow of a game: set-up, turns and days, victory, challenge scores,
// surrender, Auto move, the time limit and the window title.
#pragma once

#include <string>

namespace vell {

struct Game;

// mode 0 challenge, 1 friendly; proposedIsland is the 1-based number the
// New Game dialog proposes. Returns 1 when a new game started.
int NewGame(Game& game, int mode, int proposedIsland);
void StartGame(Game& game, int challenge);
// Asks text 6002; on Yes shares the island out again and starts afresh.
void RestartGame(Game& game);
void EndTurn(Game& game);
void NewDay(Game& game);
int IsAlive(const Game& game, int colour);
int CheckVictory(Game& game);
void DeclareWinner(Game& game, int colour);
void ShowVictory(Game& game, int colour);
// The menu commands End turn, Auto move and Surrender.
void EndTurnCommand(Game& game);
void AutoMoveCommand(Game& game);
void SurrenderCommand(Game& game);
// The window title for the current state ("Vell" without a game).
std::string BuildTitle(const Game& game);
void UpdateTitle(Game& game);
void FlashIfInactive(Game& game);
// A game is running and not over: the condition of most commands and ticks.
bool GameRunning(const Game& game);

} // namespace vell
