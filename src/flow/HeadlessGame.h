// Whole games with every colour played by the computer and no screen: the
// set-up from an island number, a share-out mode and a seed, and the loop
// that drives the turns exactly as the desktop program's 100 ms timer does,
// without waiting between ticks. Used by `vell-tool play`, the soak tests
// and the benchmarks. Nothing here prints or writes files.
#pragma once

#include <cstdint>
#include <string>

namespace vell {

struct Game;

// Days a headless game may last before it is stopped without a winner.
constexpr int DEFAULT_MAX_DAYS = 1000;

struct HeadlessSettings {
    int island = 0;                     // 0..9999
    int colours = 2;                    // 2..6, all played by the computer
    int levels[6] = {3, 3, 3, 3, 3, 3}; // level 0..3 of each colour in play
    int balanced = 1;  // 1 balanced share-out (a challenge game on islands 0..467), 0 quota
    uint32_t seed = 1; // state of the shared random generator at the start
    int maxDays = DEFAULT_MAX_DAYS; // stop when this day begins
};

// Starts the game through StartNewGame (flow/NewGame.h) from the setup the
// settings stand for (all colours of kind 2 with their levels, iDifficulty
// the highest level + 1, no time limit, the seed set after the share-out)
// on a record that owes nothing to what the Game held before: the
// first computer turn has begun when it returns 1. Returns 0 with *error
// set, and the game untouched, when the settings are out of range or the
// island cannot be shared out.
int SetUpHeadlessGame(Game& game, const HeadlessSettings& settings, std::string* error);

// Takes a saved game over for headless play, every colour by the computer:
// reads the file at path as the Open command does (network players become
// computer players; a file that cannot be used changes nothing and gives 0
// with *error saying why, in one line), hands every person's colour to the
// computer at TAKEOVER_LEVEL (iTakenOver set, as when a person's time runs
// out), seeds the shared generator with seed, runs the province pass and the
// victory check, and begins the computer turn of a person whose turn it was
// (a computer's turn saved midway goes on from its pools, as at start-up).
// Returns 1 when the game is ready for PlayHeadlessGame.
int SetUpHeadlessGameFromFile(Game& game, const std::string& path, uint32_t seed,
                              std::string* error);

// Told of what happens while a headless game runs.
class HeadlessObserver {
  public:
    virtual ~HeadlessObserver() = default;
    // Day record `day` (0..299) has just been written.
    virtual void DayWritten(const Game&, int /*day*/) {}
    // After every ComputerStep, and after every turn change.
    virtual void AfterStep(const Game&) {}
};

struct HeadlessResult {
    int winner = -1; // the colour that owns the island, or -1
    int day = 0;     // iDay at the end
    long steps = 0;  // ComputerStep calls made
};

// One tick of the 100 ms timer (StepTimerTick, the desktop program's own)
// for a game whose current colour the computer plays: one ComputerStep, and
// at TURN_COMPLETE the end of the turn (iSelected and iComputerMoving
// cleared, CheckVictory, EndTurn unless someone won). Returns 1 when the
// tick ended the turn.
int HeadlessTick(Game& game);

// Plays a game set up by SetUpHeadlessGame (or from a file) to its end: a
// victory, no colour left able to move, or day maxDays. Reports every day
// record up to the day the game is on first (day 0 for a new game).
HeadlessResult PlayHeadlessGame(Game& game, int maxDays, HeadlessObserver* observer = nullptr);

} // namespace vell
