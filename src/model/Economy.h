// Start-of-turn processing: graves and trees, income and wages, bankruptcy.
#pragma once

#include "model/Records.h"

namespace vell {

void GrowTrees(Board& board, int colour);
// Requires a province pass since the last change. Returns the colour's income.
int StartTurnEconomy(Board& board, ProvinceTable& provinces, int colour);

} // namespace vell
