// The flow of a game: set-up, turns and days, victory, challenge scores,
// surrender, Auto move, the time limit and the window title. The moves of
// a person are in Moves.h, the timers that drive the flow in Timers.h.
#pragma once

#include "model/Limits.h"

#include "model/FrontEnd.h"

#include <string>

namespace vell {

struct Game;

// Texts of the game flow.
constexpr int TEXT_WORD_NETWORK_GAME = 3000;
constexpr int TEXT_WORD_ISLAND = 3001;
constexpr int TEXT_WORD_DAY = 3002;
constexpr int TEXT_DIFFICULTY_FIRST = 5230; // "Very Stupid"; difficulties 1..4 follow
constexpr int TEXT_ASK_SURRENDER = 6001;
constexpr int TEXT_ASK_RESTART = 6002;
constexpr int TEXT_PUT_PIECE_DOWN = 6004;
constexpr int TEXT_MEN_CAN_MOVE = 6005;
constexpr int TEXT_MONEY_TO_SPEND = 6006;
constexpr int TEXT_END_TURN_ANYWAY = 6008;
constexpr int TEXT_COMPUTER_OFFERS = 6011;
constexpr int TEXT_TAKEN_OVER_LEFT = 4040; // after a network player's name
constexpr int TEXT_PLAYER_LEFT_HEADING = 4520;
constexpr int TEXT_TIMED_OUT_HEADING = 4540;
constexpr int TEXT_TIMED_OUT = 4541;
constexpr int TEXT_SURRENDERED_HEADING = 4560;
constexpr int TEXT_SURRENDERED = 4561;
constexpr int TEXT_WINNER_HEADING = 4570;
constexpr int TEXT_WINNER = 4571;
// Shown when the map file of a new game cannot be used.
constexpr int TEXT_ISLAND_UNPLAYABLE = 5804;

// Chat event kinds of NetworkNotice (they choose the sound it plays).
constexpr int NOTICE_SILENT = 0;
constexpr int NOTICE_PLAYER_LEFT = 12;
constexpr int NOTICE_SURRENDERED = 30;
constexpr int NOTICE_TAKEN_OVER = 31;

// Level of the computer when it plays for a person (Auto move, surrender, time-out).
constexpr int TAKEOVER_LEVEL = 3;
// Turn ends the surrender offer waits after a No.
constexpr int OFFER_WAIT_AFTER_NO = 3;
// The leader must hold more than this many times the runner-up's hexes.
constexpr int OFFER_LEAD_FACTOR = 3;
// A network player's time limit is exceeded this long before the host takes over.
constexpr int NETWORK_GRACE_MS = 10000;
// The tick sound plays while this many seconds or fewer are left (down to 1).
constexpr int TICK_SECONDS = 10;
// Day of a score record that holds no win.
constexpr int SCORE_NO_WIN_DAY = 999;

// mode 0 challenge, 1 friendly; proposedIsland is the 1-based number the
// New Game dialog proposes. Returns 1 when a new game started.
int NewGame(Game& game, int mode, int proposedIsland);
void StartGame(Game& game, int challenge);
// Asks text 6002; on Yes shares the island out again and starts afresh.
void RestartGame(Game& game);
void EndTurn(Game& game);
void NewDay(Game& game);
int IsAlive(const Game& game, int colour);
// The computer sides' offer to surrender, at the end of a turn without a
// network game.
void SurrenderOffer(Game& game);
int CheckVictory(Game& game);
void DeclareWinner(Game& game, int colour);
void ShowVictory(Game& game, int colour);
// The menu commands End turn, Auto move and Surrender.
void EndTurnCommand(Game& game);
void AutoMoveCommand(Game& game);
void SurrenderCommand(Game& game);
// The time limit on a tick of the 333 ms clock (iTurnClock already advanced).
void TimeLimitTick(Game& game);
// The window title for the current state ("Vell" without a game).
std::string BuildTitle(const Game& game);
void UpdateTitle(Game& game);
void FlashIfInactive(Game& game);
// The network waiting room (Game::iWaitingRoom): entering it when already
// in it, or leaving it when not, changes nothing and tells nobody.
void EnterWaitingRoom(Game& game);
void LeaveWaitingRoom(Game& game);
// A game is running and not over: the condition of most commands and ticks.
bool GameRunning(const Game& game);
// It is my move: a game running, the colour to move played by a person at
// this computer (not taken over by the computer) and no network waiting
// room open. Moves and the Move menu act only then.
bool IsMyMove(const Game& game);
// Forgets what a game in progress held at run time and never saves (the
// computer's turn in progress, the turn clock, the refusal marker, the
// undo stack): a started or opened game begins without them.
void ResetRunTimeValues(Game& game);
// Redraws the view and the side panels (RenderView with RENDER_ALL).
void RedrawAll(Game& game);
// Number of colours in play, held to 2..6 whatever the record says.
int ColoursInPlay(const Game& game);
// A modal question through the front end, with a QuestionGuard while it is
// open (so both timers pause).
Answer AskQuestion(Game& game, const std::string& text, Buttons buttons,
                   const std::string& caption = PROGRAM_CAPTION);

} // namespace vell
