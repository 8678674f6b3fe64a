// Shared fixtures of the file-format tests: whole-file helpers (the scratch
// folder is support/ScratchFolder.h), little-endian patching of file bytes, and a game
// as real play leaves it (a made-up island shared out, provinces found,
// men, money, computer-player words and a day history).
#pragma once

#include "model/Board.h"
#include "model/ByteIO.h"
#include "model/Game.h"
#include "model/Provinces.h"

#include "support/BoardPicture.h"
#include "support/ScratchFolder.h"
#include "support/TableBytes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace vell::test {

inline std::vector<uint8_t> ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteAll(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

inline void Put32(std::vector<uint8_t>& bytes, size_t offset, int32_t value) {
    const auto u = static_cast<uint32_t>(value);
    for (int k = 0; k < 4; ++k)
        bytes.at(offset + k) = static_cast<uint8_t>((u >> (8 * k)) & 0xff);
}
inline void Put16(std::vector<uint8_t>& bytes, size_t offset, int16_t value) {
    const auto u = static_cast<uint16_t>(value);
    bytes.at(offset) = static_cast<uint8_t>(u & 0xff);
    bytes.at(offset + 1) = static_cast<uint8_t>(u >> 8);
}
inline int32_t Get32(const std::vector<uint8_t>& bytes, size_t offset) {
    uint32_t v = 0;
    for (int k = 0; k < 4; ++k)
        v |= static_cast<uint32_t>(bytes.at(offset + k)) << (8 * k);
    return static_cast<int32_t>(v);
}

// Fills a text field of the record.
template <size_t N> void SetText(char (&field)[N], const char* text) {
    std::memset(field, 0, N);
    std::strncpy(field, text, N - 1);
}

// A game in its tenth day as real play leaves it, on a made-up island of
// four colours: colour 0 a person, 1 and 3 the computer, 2 a network player
// at level 1. Every word of every record carries a value, so that a round
// trip that loses or moves anything shows it.
inline void MakePlayedGame(Game& g, int island = 41) {
    g.board = MakeIsland(static_cast<uint32_t>(island), 4);
    const int32_t kinds[MAX_COLOURS] = {KIND_PERSON,   KIND_COMPUTER, KIND_NETWORK,
                                        KIND_COMPUTER, KIND_NONE,     KIND_NONE};
    // A man on the first plain land hex of each colour, then the pass.
    bool placed[MAX_COLOURS] = {};
    for (Hex& h : g.board)
        if (h.content == LAND && !placed[h.colour]) {
            h.content = static_cast<int16_t>(MAN1 + h.colour % 4);
            placed[h.colour] = true;
        }
    FindProvinces(g.board, g.provinces, nullptr, 0);
    for (int p = 1; p < PROVINCE_TABLE_SIZE; ++p)
        if (g.provinces[p].count >= 2)
            g.board[g.provinces[p].capital].treasury = static_cast<int16_t>(3 * p + 7);
    // The computer player's words, as a turn leaves them.
    for (int i = 0; i < BOARD_SIZE; ++i) {
        Hex& h = g.board[i];
        if (h.content == SEA) continue;
        h.aiScore = static_cast<int16_t>(i * 37 % 1000 - 500);
        h.aiWork = static_cast<int16_t>(i % 17);
        h.moved = static_cast<int16_t>(i % 2);
    }

    GameRecord& r = g.rec;
    r = GameRecord{};
    SetText(r.szFilePath, "/home/player/games/tenth day.vel");
    SetText(r.szFileTitle, "tenth day.vel");
    for (int c = 0; c < MAX_COLOURS; ++c) {
        r.iKind[c] = kinds[c];
        r.bRed[c] = static_cast<uint8_t>(40 * c + 1);
        r.bGreen[c] = static_cast<uint8_t>(200 - 30 * c);
        r.bBlue[c] = static_cast<uint8_t>(17 * c + 5);
        r.iLevel[c] = 3;
        r.iNetId[c] = c == 2 ? 77 : 0;
    }
    SetText(r.szName[0], "Anna");
    SetText(r.szName[1], "Computer 1");
    SetText(r.szName[2], "Bruno at home");
    SetText(r.szName[3], "Computer 3");
    r.iLevel[2] = 1;
    r.iTakenOver[3] = 1;
    r.iColours = 4;
    r.iHumans = 2;
    r.iTimeLimit = 4;
    r.iIsland = island;
    r.iChallenge = 0;
    r.iDifficulty = 3;
    r.iDay = 10;
    r.iGameOver = 0;
    r.iCurrentColour = 1;
    r.iSelected = 2;
    r.iInHand = MAN2;
    r.iBlink = 3;
    r.iPlaying = 1;
    r.iLifted = 1;
    r.iViewX = -35;
    r.iViewY = 12;
    r.iScrollX = -40;
    r.iScrollY = 20;
    r.iOfferWait = 2;
    r.iGraph = 2;

    for (int d = 0; d < DAY_HISTORY; ++d)
        for (int c = 0; c < MAX_COLOURS; ++c) {
            DayStats& s = g.dayStats[d];
            s.hexes[c] = static_cast<int16_t>(d + c);
            s.strength[c] = static_cast<int16_t>(2 * d - c);
            s.income[c] = static_cast<int16_t>(d * c % 50);
            s.largest[c] = static_cast<int16_t>(c * 11 + d % 7);
        }
}
} // namespace vell::test
