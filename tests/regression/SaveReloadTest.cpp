// Save and reload through whole headless games: at many moments of games of
// two to six computer colours (balanced and quota share-outs, every level),
// the game is encoded (EncodeGameFile), decoded into a fresh Game
// (DecodeGameFile), and every table of the copy must equal the original
// in memory, hex word by hex word and field by field. Comparing the
// tables, not their encodings, catches a field that the encoder drops or
// the decoder never fills, which two equal encodings would hide.
// At some of those moments the reloaded copy, given the run-time state a
// file does not carry, plays on to the end by itself and must finish
// exactly as the original: the file holds everything the rules read.
#include "flow/GameFlow.h"
#include "flow/HeadlessGame.h"
#include "formats/GameFile.h"
#include "model/Constants.h"
#include "model/Game.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstddef>
#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace vell {
namespace {

// The game is saved after every SAVE_EVERY-th tick of the 100 ms timer, and
// a reloaded copy plays on after every CONTINUE_EVERY-th save.
constexpr int SAVE_EVERY = 3;
constexpr int CONTINUE_EVERY = 41;
// Days after which a game counts as undecided; far beyond these games.
constexpr int DAY_LIMIT = 400;

struct GameSetup {
    const char* name;
    int island, colours;
    int levels[MAX_COLOURS];
    int balanced;
    uint32_t seed;
};

const GameSetup SETUPS[] = {
    {"two colours at level 0", 5, 2, {0, 0}, 1, 1},
    {"four colours at mixed levels", 300, 4, {0, 1, 2, 3}, 1, 9},
    {"six colours at level 3, balanced", 41, 6, {3, 3, 3, 3, 3, 3}, 1, 3},
    {"six colours at level 3, quota", 57, 6, {3, 3, 3, 3, 3, 3}, 0, 5},
    {"three colours at levels 2, 0, 1, quota", 1234, 3, {2, 0, 1}, 0, 77},
};

void PrintTo(const GameSetup& s, std::ostream* os) {
    *os << s.name;
}

// The first difference between two tables, or "" when they are equal. A
// game read from a file (`fromFile`) holds only the day records the file
// stores, and zeros after them.
std::string DiffTables(const Game& want, const Game& got, bool fromFile) {
    const GameRecord &a = want.rec, &b = got.rec;
    if (std::memcmp(&a, &b, sizeof a) != 0) {
        const auto* pa = reinterpret_cast<const unsigned char*>(&a);
        const auto* pb = reinterpret_cast<const unsigned char*>(&b);
        size_t at = 0;
        while (pa[at] == pb[at])
            ++at;
        return "game record differs at byte " + std::to_string(at);
    }
    for (int i = 0; i < BOARD_SIZE; ++i) {
        const int16_t* wa = HexWords(want.board[i]);
        const int16_t* wb = HexWords(got.board[i]);
        for (int w = 0; w < HEX_WORDS; ++w)
            if (wa[w] != wb[w])
                return "hex " + std::to_string(i) + " word " + std::to_string(w) + ": " +
                       std::to_string(wa[w]) + " became " + std::to_string(wb[w]);
    }
    for (int p = 0; p < PROVINCE_TABLE_SIZE; ++p)
        if (!(want.provinces[p] == got.provinces[p]))
            return "province record " + std::to_string(p) + " differs";
    const int stored = StoredDays(a.iDay);
    for (int d = 0; d < DAY_HISTORY; ++d) {
        const DayStats expected = d < stored || !fromFile ? want.dayStats[d] : DayStats{};
        if (!(expected == got.dayStats[d])) return "day record " + std::to_string(d) + " differs";
    }
    return {};
}

// What a game file does not carry by design: the run-time values, the undo
// stack, the generators, the options and the scores; and the day record
// after the current day, which already holds the incomes credited at the
// turn starts of this day but is stored only once that day has begun (the
// file keeps records 0..iDay).
void CopyRunTimeState(const Game& from, Game& to) {
    const int next = from.rec.iDay + 1;
    if (next >= 0 && next < DAY_HISTORY) to.dayStats[next] = from.dayStats[next];
    to.highScores = from.highScores;
    to.options = from.options;
    to.schemeTable = from.schemeTable;
    to.undoStack = from.undoStack;
    to.undoDepth = from.undoDepth;
    to.turnStartSnapshot = from.turnStartSnapshot;
    to.iNothingToUndo = from.iNothingToUndo;
    to.iNoMoveYet = from.iNoMoveYet;
    to.iNetworkStatus = from.iNetworkStatus;
    to.iComputerMoving = from.iComputerMoving;
    to.iTurnClock = from.iTurnClock;
    to.iHighlightHex = from.iHighlightHex;
    to.iQuestionOpen = from.iQuestionOpen;
    to.iEndTurnPressed = from.iEndTurnPressed;
    to.iDragMoved = from.iDragMoved;
    to.iChallengeIsland = from.iChallengeIsland;
    to.iTakeX = from.iTakeX;
    to.iTakeY = from.iTakeY;
    to.iPointerX = from.iPointerX;
    to.iPointerY = from.iPointerY;
    to.iTipCode = from.iTipCode;
    to.iTipRun = from.iTipRun;
    to.iSecondsLeft = from.iSecondsLeft;
    to.iInStepTick = from.iInStepTick;
    to.iInClockTick = from.iInClockTick;
    to.iClientWidth = from.iClientWidth;
    to.iClientHeight = from.iClientHeight;
    to.random.Seed(from.random.State());
    to.islandRandom.Seed(from.islandRandom.State());
    to.programFolder = from.programFolder;
}

void PlayToTheEnd(Game& g) {
    while (GameRunning(g) && g.rec.iDay < DAY_LIMIT)
        HeadlessTick(g);
}

std::unique_ptr<Game> Reload(const Game& g, std::string& reason) {
    auto back = std::make_unique<Game>();
    const std::vector<uint8_t> bytes = EncodeGameFile(g.rec, g.board, g.provinces, g.dayStats);
    if (!DecodeGameFile(bytes, back->rec, back->board, back->provinces, back->dayStats, &reason))
        return nullptr;
    return back;
}

class SaveReload : public testing::TestWithParam<GameSetup> {};

TEST_P(SaveReload, EveryMomentReloadsToEqualTablesAndPlaysOnTheSame) {
    const GameSetup& s = GetParam();
    HeadlessSettings settings;
    settings.island = s.island;
    settings.colours = s.colours;
    for (int c = 0; c < MAX_COLOURS; ++c)
        settings.levels[c] = c < s.colours ? s.levels[c] : 0;
    settings.balanced = s.balanced;
    settings.seed = s.seed;
    auto game = std::make_unique<Game>();
    std::string why;
    ASSERT_EQ(SetUpHeadlessGame(*game, settings, &why), 1) << why;

    std::vector<std::unique_ptr<Game>> continued;
    std::vector<std::string> continuedFrom;
    int saves = 0;
    for (long tick = 0;; ++tick) {
        const bool running = GameRunning(*game) && game->rec.iDay < DAY_LIMIT;
        if (tick % SAVE_EVERY == 0 || !running) {
            const std::string when = "tick " + std::to_string(tick) + ", day " +
                                     std::to_string(game->rec.iDay) + ", colour " +
                                     std::to_string(game->rec.iCurrentColour);
            std::string reason;
            std::unique_ptr<Game> back = Reload(*game, reason);
            ASSERT_NE(back, nullptr) << when << ": the saved game does not load: " << reason;
            const std::string diff = DiffTables(*game, *back, true);
            ASSERT_EQ(diff, "") << when;
            if (saves++ % CONTINUE_EVERY == 0 && running) {
                CopyRunTimeState(*game, *back);
                PlayToTheEnd(*back);
                continued.push_back(std::move(back));
                continuedFrom.push_back(when);
            }
        }
        if (!running) break;
        HeadlessTick(*game);
    }
    EXPECT_EQ(game->rec.iGameOver, 1) << "the game did not reach a victory";
    EXPECT_GT(saves, 50);
    EXPECT_GE(continued.size(), 3u);
    for (size_t k = 0; k < continued.size(); ++k)
        EXPECT_EQ(DiffTables(*game, *continued[k], false), "")
            << "the game reloaded at " << continuedFrom[k] << " ended otherwise";
}

INSTANTIATE_TEST_SUITE_P(Games, SaveReload, testing::ValuesIn(SETUPS),
                         [](const testing::TestParamInfo<GameSetup>& info) {
                             std::string name;
                             for (const char* p = info.param.name; *p; ++p)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });

} // namespace
} // namespace vell
