// make_seeds: writes the seed files of the fuzz targets that come from the
// program's own encoders (map files of generated islands, options files,
// score files, a saved game with a person and a network player, which
// `vell-tool play --save` cannot make, and the byte streams of the network
// host's target). Usage: make_seeds CORPUS_FOLDER;
// files go to CORPUS_FOLDER/<target>/. fuzz/make-seeds.sh runs it.
#include "flow/GameFlow.h"
#include "flow/HeadlessGame.h"
#include "formats/GameFile.h"
#include "formats/MapFile.h"
#include "formats/OptionsFile.h"
#include "islands/IslandGenerator.h"
#include "islands/ShareOut.h"
#include "model/Game.h"

#include "FuzzChecks.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace vell;

// Islands whose maps are seeds: the first and last challenge islands and the last island.
constexpr int SEED_ISLANDS[] = {0, CHALLENGE_ISLANDS - 1, ISLAND_COUNT - 1};
// Score records held by the cut-off score file.
constexpr int SHORT_SCORE_RECORDS = 10;
// Turns played before the game with a person and a network player is saved.
constexpr int PERSON_GAME_TURNS = 9;
constexpr int PERSON_GAME_ISLAND = 123;

bool Write(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

template <size_t N> void SetText(char (&field)[N], const char* text) {
    std::memset(field, 0, N);
    std::strncpy(field, text, N - 1);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_seeds CORPUS_FOLDER\n");
        return 2;
    }
    const std::filesystem::path root(argv[1]);
    for (const char* target : {"map_file", "options", "high_scores", "saved_game", "current_game",
                               "net_host", "net_joined"})
        std::filesystem::create_directories(root / target);
    bool ok = true;

    for (int island : SEED_ISLANDS) {
        Board board{};
        GenerateIsland(board, island);
        int cells[BOARD_SIZE];
        LandCellsOf(board, cells);
        ok &= Write(root / "map_file" / ("island-" + std::to_string(island) + ".isl"),
                    EncodeMapFile(cells));
    }

    SharedRandom random;
    Options options;
    SetDefaultOptions(options, random);
    ok &= Write(root / "options" / "defaults.dat", EncodeOptions(options));
    options.showTips = 0;
    options.gameSounds = 0;
    options.colourScheme = 7;
    options.themeIndex = 1;
    options.languageIndex = 0;
    options.windowLeft = 40;
    options.windowTop = 30;
    options.windowRight = 880;
    options.windowBottom = 690;
    SetText(options.languageName, "German");
    SetText(options.playerName, "Anna");
    SetText(options.hostAddress, "127.0.0.1");
    ok &= Write(root / "options" / "chosen.dat", EncodeOptions(options));

    HighScoreTable scores;
    SetDefaultHighScores(scores);
    ok &= Write(root / "high_scores" / "defaults.dat", EncodeHighScores(scores));
    for (int n = 0; n < CHALLENGE_ISLANDS; n += 3)
        scores[n] = n % 2 ? HighScore{-1, NO_WIN_DAY} : HighScore{1 + n % 4, 10 + n % 90};
    std::vector<uint8_t> played = EncodeHighScores(scores);
    ok &= Write(root / "high_scores" / "played.dat", played);
    played.resize(SHORT_SCORE_RECORDS * HIGH_SCORE_BYTES + 3);
    ok &= Write(root / "high_scores" / "cut-off.dat", played);

    // A computer game a few turns in, then colour 0 a person and colour 1
    // a network player, as a saved network game has them.
    auto game = std::make_unique<Game>();
    HeadlessSettings s;
    s.island = PERSON_GAME_ISLAND;
    s.colours = 4;
    s.seed = 7;
    std::string why;
    if (!SetUpHeadlessGame(*game, s, &why)) {
        std::fprintf(stderr, "make_seeds: %s\n", why.c_str());
        return 1;
    }
    for (int turns = 0; turns < PERSON_GAME_TURNS && GameRunning(*game);)
        turns += HeadlessTick(*game);
    GameRecord& r = game->rec;
    r.iKind[0] = KIND_PERSON;
    r.iKind[1] = KIND_NETWORK;
    r.iHumans = 2;
    r.iTimeLimit = 2;
    SetText(r.szName[0], "Anna");
    SetText(r.szName[1], "Bruno");
    const std::vector<uint8_t> bytes =
        EncodeGameFile(r, game->board, game->provinces, game->dayStats);
    ok &= Write(root / "saved_game" / "person-and-network.vel", bytes);
    ok &= Write(root / "current_game" / "person-and-network.dat", bytes);

    // What one connection sends to a host with a game running.
    const auto netSeeds = fuzz::NetHostSeeds();
    ok &= !netSeeds.empty();
    for (const auto& [name, bytes] : netSeeds)
        ok &= Write(root / "net_host" / name, bytes);
    // What a host sends to a joined program with a game running.
    const auto joinedSeeds = fuzz::NetJoinedSeeds();
    ok &= !joinedSeeds.empty();
    for (const auto& [name, bytes] : joinedSeeds)
        ok &= Write(root / "net_joined" / name, bytes);

    if (!ok) {
        std::fprintf(stderr, "make_seeds: a seed file could not be written under %s\n", argv[1]);
        return 1;
    }
    return 0;
}
