// Islands from a number: the same number always gives the same island.
#pragma once

#include "rules/Random.h"
#include "rules/Records.h"

namespace vell {

// Sets the island random state to n + 1.
void SeedIslandRandom(IslandRandom& random, int islandNumber);
// One recursive growth step from hex i.
void GrowLand(Board& board, IslandRandom& random, int& counter, int i, int depth);
// Fills only the content word of every hex with island n (0..9999).
void GenerateIsland(Board& board, int islandNumber);

} // namespace vell
