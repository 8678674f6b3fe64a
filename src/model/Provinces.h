// The province pass: numbers every province afresh from the board, rebuilds
// the province table, merges, places and dissolves capitals.
#pragma once

#include "model/Records.h"

namespace vell {

class NetworkLink;
struct Game;

// Kinds tried in turn when a province needs a new capital.
enum class CapitalKind { EmptyLand, Grave, Tree, Castle, Any };

// The pass. Capital merges and new capitals are sent over the link only
// when notify is 1; dissolved one-hex capitals whenever net is given (a
// network game runs). net may be null. Provinces beyond number 499 cannot be
// stored: their hexes keep province 0 and are left as they are (see the .cpp).
void FindProvinces(Board& board, ProvinceTable& provinces, NetworkLink* net, int notify);
// The pass on a game, with its link when a network game runs.
void FindProvinces(Game& game, int notify);

void FillProvince(Board& board, ProvinceTable& provinces, int hex, int number, NetworkLink* net,
                  int notify);
void FixCapitals(Board& board, ProvinceTable& provinces, NetworkLink* net, int notify);
// The hex of province p of the kind with the most neighbours in p (lowest
// index on ties), or -1 when none matches or has a neighbour in p.
int ChooseCapitalHex(const Board& board, int province, CapitalKind kind);

} // namespace vell
