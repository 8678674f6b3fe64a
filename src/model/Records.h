// The records of the game in progress: the hex record, the province record,
// the game record, a day of history and a challenge score. Their layouts are
// file and wire layouts, so every size and offset is pinned by static_assert.
// Bytes on disk and wire never come from memcpy of these structs: ByteIO.h
// writes them field by field, little-endian.
#pragma once

#include "model/Constants.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace vell {

// One hex: 22 signed 16-bit words.
struct Hex {
    int16_t content = SEA;
    int16_t colour = NO_COLOUR;
    int16_t province = 0;
    int16_t treasury = 0;
    int16_t income = 0;
    int16_t wages = 0;
    int16_t newTree = 0;
    int16_t moved = 0;
    int16_t aiPool[4] = {0, 0, 0, 0};  // men of strength 1..4 waiting in the pool
    int16_t aiCount[4] = {0, 0, 0, 0}; // men of strength 1..4 handled this turn
    int16_t aiBought = 0;
    int16_t provinceSize = 0;
    int16_t aiScore = 0;
    int16_t aiWork = 0;
    int16_t aiSaving = 0;
    int16_t startTreasury = 0;

    bool operator==(const Hex&) const = default;
};
constexpr int HEX_WORDS = 22;
static_assert(sizeof(Hex) == 44);
static_assert(offsetof(Hex, content) == 0 && offsetof(Hex, colour) == 2 &&
              offsetof(Hex, province) == 4 && offsetof(Hex, treasury) == 6 &&
              offsetof(Hex, income) == 8 && offsetof(Hex, wages) == 10 &&
              offsetof(Hex, newTree) == 12 && offsetof(Hex, moved) == 14 &&
              offsetof(Hex, aiPool) == 16 && offsetof(Hex, aiCount) == 24 &&
              offsetof(Hex, aiBought) == 32 && offsetof(Hex, provinceSize) == 34 &&
              offsetof(Hex, aiScore) == 36 && offsetof(Hex, aiWork) == 38 &&
              offsetof(Hex, aiSaving) == 40 && offsetof(Hex, startTreasury) == 42);

// The words of a hex in record order, for readers and writers.
inline int16_t* HexWords(Hex& h) {
    return &h.content;
}
inline const int16_t* HexWords(const Hex& h) {
    return &h.content;
}

struct Province {
    int16_t count = 0;
    int16_t capital = 0;
    int16_t strongest = 0;
    int16_t reserved = 0;

    bool operator==(const Province&) const = default;
};
static_assert(sizeof(Province) == 8);
static_assert(offsetof(Province, count) == 0 && offsetof(Province, capital) == 2 &&
              offsetof(Province, strongest) == 4 && offsetof(Province, reserved) == 6);

using Board = std::array<Hex, BOARD_SIZE>;
using ProvinceTable = std::array<Province, PROVINCE_TABLE_SIZE>;

constexpr int PATH_CHARS = 256;
constexpr int NAME_CHARS = 64;
constexpr int MAP_NAME_CHARS = 260;

struct GameRecord {
    char szFilePath[PATH_CHARS] = {};
    char szFileTitle[PATH_CHARS] = {};
    int32_t iKind[MAX_COLOURS] = {};
    char szName[MAX_COLOURS][NAME_CHARS] = {};
    uint8_t bRed[MAX_COLOURS] = {};
    uint8_t bGreen[MAX_COLOURS] = {};
    uint8_t bBlue[MAX_COLOURS] = {};
    uint8_t reserved[2] = {};
    int32_t iTakenOver[MAX_COLOURS] = {};
    int32_t iNetId[MAX_COLOURS] = {};
    int32_t iColours = 2;
    int32_t iHumans = 0;
    int32_t iTimeLimit = 4;
    int32_t iIsland = 0;
    char szMapName[MAP_NAME_CHARS] = {};
    int32_t iChallenge = 0;
    int32_t iLevel[MAX_COLOURS] = {};
    int32_t iDifficulty = 1;
    int32_t iDay = 0;
    int32_t iGameOver = 0;
    int32_t iCurrentColour = 0;
    int32_t iSelected = 0;
    int32_t iInHand = 0;
    int32_t iBlink = 0;
    int32_t iPlaying = 0;
    int32_t iLifted = 0;
    int32_t iViewX = 0;
    int32_t iViewY = 0;
    int32_t iScrollX = 0;
    int32_t iScrollY = 0;
    int32_t iOfferWait = 0;
    int32_t iGraph = 0;
};
constexpr int GAME_RECORD_BYTES = 1352;
static_assert(sizeof(GameRecord) == GAME_RECORD_BYTES);
static_assert(offsetof(GameRecord, szFilePath) == 0 && offsetof(GameRecord, szFileTitle) == 256 &&
              offsetof(GameRecord, iKind) == 512 && offsetof(GameRecord, szName) == 536 &&
              offsetof(GameRecord, bRed) == 920 && offsetof(GameRecord, bGreen) == 926 &&
              offsetof(GameRecord, bBlue) == 932 && offsetof(GameRecord, reserved) == 938 &&
              offsetof(GameRecord, iTakenOver) == 940 && offsetof(GameRecord, iNetId) == 964 &&
              offsetof(GameRecord, iColours) == 988 && offsetof(GameRecord, iHumans) == 992 &&
              offsetof(GameRecord, iTimeLimit) == 996 && offsetof(GameRecord, iIsland) == 1000 &&
              offsetof(GameRecord, szMapName) == 1004 && offsetof(GameRecord, iChallenge) == 1264 &&
              offsetof(GameRecord, iLevel) == 1268 && offsetof(GameRecord, iDifficulty) == 1292 &&
              offsetof(GameRecord, iDay) == 1296 && offsetof(GameRecord, iGameOver) == 1300 &&
              offsetof(GameRecord, iCurrentColour) == 1304 &&
              offsetof(GameRecord, iSelected) == 1308 && offsetof(GameRecord, iInHand) == 1312 &&
              offsetof(GameRecord, iBlink) == 1316 && offsetof(GameRecord, iPlaying) == 1320 &&
              offsetof(GameRecord, iLifted) == 1324 && offsetof(GameRecord, iViewX) == 1328 &&
              offsetof(GameRecord, iViewY) == 1332 && offsetof(GameRecord, iScrollX) == 1336 &&
              offsetof(GameRecord, iScrollY) == 1340 && offsetof(GameRecord, iOfferWait) == 1344 &&
              offsetof(GameRecord, iGraph) == 1348);

struct DayStats {
    int16_t hexes[MAX_COLOURS] = {};
    int16_t strength[MAX_COLOURS] = {};
    int16_t income[MAX_COLOURS] = {};
    int16_t largest[MAX_COLOURS] = {};

    bool operator==(const DayStats&) const = default;
};
constexpr int DAY_STATS_BYTES = 48;
static_assert(sizeof(DayStats) == DAY_STATS_BYTES);
static_assert(offsetof(DayStats, hexes) == 0 && offsetof(DayStats, strength) == 12 &&
              offsetof(DayStats, income) == 24 && offsetof(DayStats, largest) == 36);

struct HighScore {
    int32_t best = 0; // 0 never finished, -1 finished but never won, 1..4 best difficulty won
    int32_t day = 0;  // day (0-based) of the quickest win at that difficulty; 999 when best is -1

    bool operator==(const HighScore&) const = default;
};
static_assert(sizeof(HighScore) == 8);
static_assert(offsetof(HighScore, best) == 0 && offsetof(HighScore, day) == 4);

using DayHistory = std::array<DayStats, DAY_HISTORY>;
using HighScoreTable = std::array<HighScore, CHALLENGE_ISLANDS>;

} // namespace vell
