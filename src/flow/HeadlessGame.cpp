// Headless computer games; see HeadlessGame.h.
#include "flow/HeadlessGame.h"

#include "ai/Computer.h"
#include "flow/GameFlow.h"
#include "flow/Moves.h"
#include "flow/NewGame.h"
#include "flow/Timers.h"
#include "formats/GameFile.h"
#include "model/Board.h"
#include "model/Constants.h"
#include "model/Game.h"
#include "model/Provinces.h"

namespace vell {

namespace {

// The colour owning every land hex, or -1.
int OwnerOfIsland(const Game& game) {
    int owner = -1;
    for (const Hex& h : game.board) {
        if (h.content == SEA) continue;
        if (owner < 0) owner = h.colour;
        if (h.colour != owner) return -1;
    }
    return owner >= 0 && owner < MAX_COLOURS ? owner : -1;
}

} // namespace

int SetUpHeadlessGame(Game& game, const HeadlessSettings& s, std::string* error) {
    const auto fail = [error](const std::string& why) {
        if (error) *error = why;
        return 0;
    };
    if (s.island < 0 || s.island >= ISLAND_COUNT) return fail("island number out of range");
    if (s.colours < MIN_COLOURS || s.colours > MAX_COLOURS)
        return fail("number of colours out of range");
    int highest = 0;
    for (int c = 0; c < s.colours; ++c) {
        if (s.levels[c] < 0 || s.levels[c] > MAX_LEVEL) return fail("level out of range");
        if (s.levels[c] > highest) highest = s.levels[c];
    }

    GameSetup setup;
    setup.island = s.island;
    setup.colours = s.colours;
    for (int c = 0; c < MAX_COLOURS; ++c) {
        setup.kinds[c] = c < s.colours ? KIND_COMPUTER : KIND_NONE;
        setup.levels[c] = c < s.colours ? s.levels[c] : 0;
    }
    setup.humans = 0;
    setup.difficulty = highest + 1;
    setup.timeLimit = 0;
    setup.challenge = s.balanced ? 1 : 0;
    setup.seeded = true;
    setup.seed = s.seed;

    // A headless game owes nothing to what the Game held before.
    const GameRecord before = game.rec;
    game.rec = GameRecord{};
    if (!StartNewGame(game, setup)) {
        game.rec = before;
        return fail("island " + std::to_string(s.island) + " cannot be shared out");
    }
    return 1;
}

int SetUpHeadlessGameFromFile(Game& game, const std::string& path, uint32_t seed,
                              std::string* error) {
    GameFileProblem problem;
    if (!ReadGameFile(game, path, &problem)) {
        if (error) *error = problem.detail;
        return 0;
    }
    GameRecord& rec = game.rec;
    game.iNetworkStatus = NET_NONE;
    const int c = rec.iCurrentColour;
    const bool personToMove = c >= 0 && c < MAX_COLOURS && game.IsPersonHere(c);
    for (int k = 0; k < MAX_COLOURS; ++k)
        if (rec.iKind[k] == KIND_PERSON && rec.iTakenOver[k] == 0) {
            rec.iTakenOver[k] = 1;
            rec.iLevel[k] = TAKEOVER_LEVEL;
        }
    game.random.Seed(seed);
    // What the Open command does with a game it takes over.
    FindProvinces(game, 0);
    rec.iSelected = 0;
    ResetRunTimeValues(game);
    TakeTurnStartSnapshot(game);
    if (CheckVictory(game)) return 1;
    if (GameRunning(game) && personToMove) {
        // The person's turn is the computer's now, from its beginning.
        ReturnPieceInHand(game);
        ComputerBeginTurn(game, c, TAKEOVER_LEVEL);
    }
    return 1;
}

int HeadlessTick(Game& game) {
    // The desktop program's own 100 ms tick; a turn has ended when the
    // colour to move, the day or the state of the game has changed.
    const int colour = game.rec.iCurrentColour, day = game.rec.iDay, over = game.rec.iGameOver;
    StepTimerTick(game);
    return game.rec.iCurrentColour != colour || game.rec.iDay != day || game.rec.iGameOver != over
               ? 1
               : 0;
}

HeadlessResult PlayHeadlessGame(Game& game, int maxDays, HeadlessObserver* observer) {
    HeadlessResult result;
    int reported = -1;
    const auto report = [&] {
        for (int day = reported + 1; day <= game.rec.iDay && day < DAY_HISTORY; ++day)
            if (observer && day >= 0) observer->DayWritten(game, day);
        if (game.rec.iDay > reported) reported = game.rec.iDay;
    };
    report();
    if (observer) observer->AfterStep(game);
    while (GameRunning(game) && game.rec.iDay < maxDays) {
        const int c = game.rec.iCurrentColour;
        // No colour to move, or one of no kind: the tick passes the turn on.
        const bool passes = c < 0 || c >= MAX_COLOURS || game.rec.iKind[c] == KIND_NONE;
        // Nobody would play it, or the timer would not tick: stop rather than spin.
        if ((!passes && !game.IsComputerPlayed(c) && game.iComputerMoving == 0) ||
            TimersPaused(game))
            break;
        HeadlessTick(game);
        ++result.steps;
        if (observer) observer->AfterStep(game);
        report();
    }
    result.winner = game.rec.iGameOver == 1 ? OwnerOfIsland(game) : -1;
    result.day = game.rec.iDay;
    return result;
}

} // namespace vell
