// Start-up values of the Game object.
#include "model/Game.h"

namespace vell {

Game::Game() {
    for (int i = 0; i < CHALLENGE_ISLANDS; ++i)
        highScores[i] = {0, 999};
    rec.iDifficulty = 1;
    rec.iTimeLimit = 4;
}

} // namespace vell
