// Starting a game from a setup record (model/GameSetup.h): the one path by
// which the New Game dialog, `vell-tool play`, the tests and a server begin
// a game. The land comes from the island number or the map file, is shared
// out, and the record takes the setup's choices; then the game flow's
// StartGame runs the first turn.
#pragma once

#include "model/ColourSchemes.h"
#include "model/GameSetup.h"
#include "model/Records.h"

#include <array>
#include <functional>
#include <string>

namespace vell {

struct Game;

// The setup fields of a record (to start from what the last game chose).
GameSetup SetupOf(const GameRecord& record);
// Writes the setup's choices into a record; other fields stay as they are.
void ApplySetup(const GameSetup& setup, GameRecord& record);

// The colours and persons chosen for a new game: `colours` colours in play
// (held to 2..6), all of the computer at `level` (held to 0..3, difficulty
// level + 1); a challenge game gives colour 0 to the person, a friendly one
// draws `humans` persons (held to 1..colours) among the colours in play with
// the game's shared generator.
void ChoosePlayers(Game& game, GameSetup& setup, int challenge, int colours, int humans, int level);

// The plain land of the setup (no colours yet): the map file of the Maps
// folder, or the island number. Returns the number of land hexes, 0 when
// the map cannot be read or the number is out of range.
int LandOfSetup(const Game& game, const GameSetup& setup, Board& land);

// What a running network game does when a new game starts in its place.
enum class NetworkOnStart {
    Keep,  // the host starts the next game of its network game
    Leave, // a game of this computer: the network game stops first
};

// Builds the land and shares it out, and only then replaces the game: the
// record takes the setup, the side colours come from the colour scheme, the
// shared generator takes the setup's seed if it has one, and StartGame
// begins day 0 (the first computer turn has begun when it returns). Returns
// 1 when the game started; 0 with *why set, and the game as it was, when
// the setup has no land or cannot be shared out.
int StartNewGame(Game& game, const GameSetup& setup, std::string* why = nullptr,
                 NetworkOnStart network = NetworkOnStart::Leave);

// A network host's players as it drew them, colour by colour: the name,
// side colour and identity number (0 for none) of every colour.
struct HostedPlayers {
    std::array<std::string, MAX_COLOURS> names;
    std::array<SideColour, MAX_COLOURS> colours{};
    std::array<int32_t, MAX_COLOURS> netIds{};
};

// A network host's next game, as StartNewGame with the network kept, but
// the record takes the players' names, side colours and identity numbers,
// and the computer's colours are picked to stand apart from theirs (not
// from the colour scheme). `beforeFirstTurn` runs once the game is sure to
// start, right before day 0 begins (the host hands out its connections'
// colours there). Returns 1, or 0 with *why set and nothing changed.
int StartNewGame(Game& game, const GameSetup& setup, const HostedPlayers& players,
                 const std::function<void()>& beforeFirstTurn, std::string* why = nullptr);

} // namespace vell
