// Starting a game from a setup record; see NewGame.h.
#include "flow/NewGame.h"

#include "flow/GameFlow.h"
#include "formats/MapFile.h"
#include "islands/ShareOut.h"
#include "model/Board.h"
#include "model/ColourSchemes.h"
#include "model/Game.h"

#include <algorithm>
#include <cstring>

namespace vell {

GameSetup SetupOf(const GameRecord& r) {
    GameSetup s;
    s.island = r.iIsland;
    s.mapName.assign(r.szMapName, strnlen(r.szMapName, MAP_NAME_CHARS));
    s.colours = r.iColours;
    std::copy(std::begin(r.iKind), std::end(r.iKind), s.kinds);
    s.humans = r.iHumans;
    std::copy(std::begin(r.iLevel), std::end(r.iLevel), s.levels);
    s.difficulty = r.iDifficulty;
    s.timeLimit = r.iTimeLimit;
    s.challenge = r.iChallenge != 0 ? 1 : 0;
    return s;
}

void ApplySetup(const GameSetup& s, GameRecord& r) {
    r.iIsland = s.island;
    // A name too long for the record keeps what fits, with its terminating zero.
    std::fill(std::begin(r.szMapName), std::end(r.szMapName), '\0');
    std::copy_n(s.mapName.begin(), std::min<size_t>(s.mapName.size(), MAP_NAME_CHARS - 1),
                r.szMapName);
    r.iColours = s.colours;
    std::copy(std::begin(s.kinds), std::end(s.kinds), r.iKind);
    r.iHumans = s.humans;
    std::copy(std::begin(s.levels), std::end(s.levels), r.iLevel);
    r.iDifficulty = s.difficulty;
    r.iTimeLimit = s.timeLimit;
}

void ChoosePlayers(Game& game, GameSetup& s, int challenge, int colours, int humans, int level) {
    s.colours = std::clamp(colours, MIN_COLOURS, MAX_COLOURS);
    for (int c = 0; c < MAX_COLOURS; ++c)
        s.kinds[c] = c < s.colours ? KIND_COMPUTER : KIND_NONE;
    if (challenge) {
        s.kinds[0] = KIND_PERSON;
    } else {
        s.humans = std::clamp(humans, 1, s.colours);
        for (int k = 0; k < s.humans; ++k) {
            // There are always colours of the computer left: humans <= colours.
            int c;
            do {
                c = game.random.Next() % MAX_COLOURS;
            } while (s.kinds[c] != KIND_COMPUTER);
            s.kinds[c] = KIND_PERSON;
        }
    }
    const int l = std::clamp(level, LEVEL_MIN, LEVEL_MAX);
    for (int c = 0; c < MAX_COLOURS; ++c)
        s.levels[c] = l;
    s.difficulty = l + 1;
}

int LandOfSetup(const Game& game, const GameSetup& s, Board& land) {
    int cells[BOARD_SIZE] = {};
    if (s.island < 0) {
        const std::string path = MapFilePath(game.programFolder, s.mapName);
        if (path.empty() || !ReadMapFile(path, cells)) return 0;
    } else {
        if (s.island >= ISLAND_COUNT) return 0;
        IslandLandCells(s.island, cells);
    }
    return LandBoardOf(cells, land);
}

namespace {

// The one start of a game from a setup; `hosted` is a network host's
// players (null for a game whose side colours come from the scheme).
int Start(Game& game, const GameSetup& s, std::string* why, NetworkOnStart network,
          const HostedPlayers* hosted, const std::function<void()>* beforeFirstTurn) {
    const int challenge = s.challenge != 0 ? 1 : 0;
    GameRecord chosen = game.rec;
    ApplySetup(s, chosen);
    if (hosted) {
        for (int c = 0; c < MAX_COLOURS; ++c) {
            const std::string& name = hosted->names[static_cast<size_t>(c)];
            std::fill(std::begin(chosen.szName[c]), std::end(chosen.szName[c]), '\0');
            std::copy_n(name.begin(), std::min<size_t>(name.size(), NAME_CHARS - 1),
                        chosen.szName[c]);
            SetSideColour(chosen, c, hosted->colours[static_cast<size_t>(c)]);
            chosen.iNetId[c] = hosted->netIds[static_cast<size_t>(c)];
        }
    } else {
        // A game of this computer names nobody (names left by a network
        // game before would show in the side panel).
        for (auto& name : chosen.szName)
            std::fill(std::begin(name), std::end(name), '\0');
    }
    Board land{};
    if (!LandOfSetup(game, s, land)) {
        if (why) *why = s.island < 0 ? "the map '" + s.mapName + "' cannot be read" : "no land";
        return 0;
    }
    if (!ShareOutIsland(challenge, land, chosen.iKind)) {
        if (why) *why = "the land cannot be shared out";
        return 0;
    }

    if (network == NetworkOnStart::Leave && game.Networked()) {
        game.net->StopNetworking();
        game.iNetworkStatus = NET_NONE;
    }
    game.rec = chosen;
    game.board = land;
    if (hosted) {
        // The players brought their own colours; the computer's stand apart.
        PickComputerColours(game);
        SpreadColours(game.rec);
    } else {
        SetColoursFromScheme(game);
    }
    game.front->ColoursChanged();
    // The seed is set after the side colours (which seed the shared
    // generator themselves), and nothing else seeds it during the game.
    if (s.seeded) game.random.Seed(s.seed);
    if (beforeFirstTurn && *beforeFirstTurn) (*beforeFirstTurn)();
    // A numbered island outside the challenge islands is shared out as asked
    // but never recorded as a challenge game: the score table has no place
    // for it (a map keeps the flag, as the New Game dialog sets it).
    StartGame(game, challenge && s.island < CHALLENGE_ISLANDS ? 1 : 0);
    return 1;
}

} // namespace

int StartNewGame(Game& game, const GameSetup& s, std::string* why, NetworkOnStart network) {
    return Start(game, s, why, network, nullptr, nullptr);
}

int StartNewGame(Game& game, const GameSetup& s, const HostedPlayers& players,
                 const std::function<void()>& beforeFirstTurn, std::string* why) {
    return Start(game, s, why, NetworkOnStart::Keep, &players, &beforeFirstTurn);
}

} // namespace vell
