// The setup of a new game as a plain record: what the New Game dialog, the
// command-line tool, tests and a server choose before a game starts. The
// one function that starts a game from it is StartNewGame (flow/NewGame.h).
#pragma once

#include "model/Constants.h"
#include "model/Limits.h"

#include <cstdint>
#include <string>

namespace vell {

struct GameSetup {
    // The island by number (0..ISLAND_COUNT - 1), or -1 for the map named below.
    int island = 0;
    // A map of the Maps folder, without ".isl"; used when island is -1 and
    // kept in the record otherwise.
    std::string mapName;
    // Colours in play; held to 2..6 when the game starts.
    int colours = MIN_COLOURS;
    // KIND_* of each colour; the colours in play first, KIND_NONE after them.
    int32_t kinds[MAX_COLOURS] = {};
    // Persons of a friendly game, as the saved game keeps it.
    int humans = 0;
    // Computer level (LEVEL_MIN..LEVEL_MAX) of each colour.
    int32_t levels[MAX_COLOURS] = {};
    // DIFFICULTY_MIN..DIFFICULTY_MAX, the difficulty scores are kept for.
    int difficulty = DIFFICULTY_MIN;
    // Minutes a person may take for a turn, 0 for no limit.
    int timeLimit = 0;
    // 1: a challenge game (balanced share-out, scores kept); 0: a friendly
    // game (share-out by quota). The share-out follows from this flag.
    int challenge = 1;
    // When set, the shared random generator takes this state right after
    // the share-out (reproducible games); otherwise it goes on as it is.
    bool seeded = false;
    uint32_t seed = 0;
};

} // namespace vell
