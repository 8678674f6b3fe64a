// The `info` command of vell-tool: a summary of a saved game or of a
// current-game file, one record a line, or the reason why the file is not a
// valid game (exit status 1). Decoding and checking are the core's; this
// file only prints.
#include "Command.h"

#include "formats/AtomicFile.h"
#include "formats/GameFile.h"
#include "model/Records.h"

#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace vell::tool {
namespace {

// Place of this command in --help.
constexpr int ORDER_INFO = 35;
// Exit status of a file that is not a valid game.
constexpr int EXIT_NOT_A_GAME = 1;

const char* KindName(int kind) {
    switch (kind) {
    case KIND_PERSON:
        return "person";
    case KIND_COMPUTER:
        return "computer";
    case KIND_NETWORK:
        return "network";
    default:
        return "none";
    }
}

// A text field on one line: control characters become '?'.
std::string OneLine(const char* text) {
    std::string s(text);
    for (char& ch : s)
        if (static_cast<unsigned char>(ch) < ' ' || ch == '\x7f') ch = '?';
    return s;
}

struct Tally {
    int hexes = 0, men = 0, money = 0;
};

int RunInfo(const std::vector<std::string>& args) {
    if (args.empty()) return UsageError("info: no file given");
    if (args.size() > 1) return UsageError("info: give one file");
    const std::string& path = args[0];

    std::vector<uint8_t> bytes;
    FileError error;
    if (!ReadFileBytes(path, GAME_FILE_MAX_BYTES, bytes, &error)) {
        std::cerr << "vell-tool: info: " << path << ": cannot be read (" << FileErrorReason(error)
                  << ")\n";
        return EXIT_NOT_A_GAME;
    }
    auto rec = std::make_unique<GameRecord>();
    auto board = std::make_unique<Board>();
    auto provinces = std::make_unique<ProvinceTable>();
    auto days = std::make_unique<DayHistory>();
    std::string reason;
    if (!DecodeGameFile(bytes, *rec, *board, *provinces, *days, &reason)) {
        std::cerr << "vell-tool: info: " << path << ": " << reason << "\n";
        return EXIT_NOT_A_GAME;
    }

    Tally tally[MAX_COLOURS];
    for (const Hex& h : *board) {
        if (h.content == SEA) continue;
        Tally& t = tally[h.colour]; // the decoder guarantees 0..5 on land
        ++t.hexes;
        if (IsMan(h.content)) ++t.men;
        if (h.content == CAPITAL) t.money += h.treasury;
    }

    const GameRecord& r = *rec;
    std::cout << "version " << GAME_FILE_VERSION << "\n";
    if (r.iIsland < 0)
        std::cout << "map '" << OneLine(r.szMapName) << "'\n";
    else
        std::cout << "island " << r.iIsland + 1 << "\n";
    std::cout << "challenge " << r.iChallenge << "\n";
    std::cout << "difficulty " << r.iDifficulty << "\n";
    std::cout << "day " << r.iDay + 1 << "\n";
    std::cout << "colours " << r.iColours << "\n";
    if (r.iCurrentColour >= 0 && r.iCurrentColour < r.iColours)
        std::cout << "to-move " << r.iCurrentColour << "\n";
    else
        std::cout << "to-move none\n";
    const char* state = r.iGameOver != 0 ? "over" : r.iPlaying != 0 ? "playing" : "not-playing";
    std::cout << "state " << state << "\n";
    for (int c = 0; c < r.iColours; ++c) {
        std::cout << "colour " << c << " kind " << KindName(r.iKind[c]) << " level " << r.iLevel[c]
                  << " taken-over " << (r.iTakenOver[c] != 0 ? 1 : 0) << " hexes " << tally[c].hexes
                  << " men " << tally[c].men << " money " << tally[c].money << " name "
                  << OneLine(r.szName[c]) << "\n";
    }
    return 0;
}

const CommandRegistration infoCommand(
    "info",
    "  vell-tool info FILE\n"
    "      summary of a saved game (.vel) or CurrentGame.dat: lines 'version 1016',\n"
    "      'island <N>' (1-based) or \"map '<name>'\", 'challenge <0|1>', 'difficulty <1..4>',\n"
    "      'day <D>' (1-based), 'colours <C>', 'to-move <colour|none>',\n"
    "      'state over|playing|not-playing', then per colour in play 'colour <c> kind\n"
    "      none|person|computer|network level <0..3> taken-over <0|1> hexes <n> men <n>\n"
    "      money <n> name <text>'; a file that is not a valid game gives one line\n"
    "      'vell-tool: info: FILE: <reason>' on standard error and exit status 1",
    RunInfo, ORDER_INFO);

} // namespace
} // namespace vell::tool
