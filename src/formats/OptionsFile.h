// "Options.dat" (836 bytes, version 1018) and "HighScores.dat" (3744 bytes,
// no header; read also under its older name "Vell.dat"), with their
// defaults. The values themselves live in model/Options.h and the score
// table in model/Records.h; the menus that change them are elsewhere.
//
// Reading:
// - Options: a file shorter than 836 bytes, or of another version, is not
//   used at all (0; the caller takes the defaults), so a cut-off file never
//   leaves half the settings old and half new. Values are then made sound:
//   switches other than 0 count as on (1), a colour scheme outside 0..9
//   becomes 0, a theme or language index below -1 becomes -1, the three
//   texts get their terminating zero, a language name with a folder in it
//   becomes empty (none chosen), and a window rectangle without width or
//   height counts as none (the centred default is used).
// - Scores: as many whole 8-byte records as the file holds are read (at
//   most 468); the rest keep the defaults 0 and 999. A record whose best
//   result is outside -1..4 becomes 0 and 999; a negative day becomes 999.
#pragma once

#include "model/ByteIO.h"
#include "model/Options.h"
#include "model/Random.h"
#include "model/Records.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vell {

struct Game;

constexpr int OPTIONS_FILE_VERSION = 1018;
constexpr size_t OPTIONS_FILE_BYTES = 836;
constexpr size_t HIGH_SCORES_FILE_BYTES = CHALLENGE_ISLANDS * HIGH_SCORE_BYTES;
static_assert(HIGH_SCORES_FILE_BYTES == 3744);
constexpr const char* OPTIONS_FILE = "Options.dat";
constexpr const char* HIGH_SCORES_FILE = "HighScores.dat";
// The score file's older name: read when "HighScores.dat" is missing, never written.
constexpr const char* OLD_HIGH_SCORES_FILE = "Vell.dat";
// Messages shown when a file cannot be written.
constexpr int TEXT_SCORES_WRITE_FAILED = 6016;
constexpr int TEXT_OPTIONS_WRITE_FAILED = 6017;
// Colour schemes 0..9.
constexpr int COLOUR_SCHEME_LAST = 9;
// Theme and language index meaning "none chosen yet".
constexpr int16_t NONE_CHOSEN = -1;
// Score record of an island never finished, and the day of "no win".
constexpr int32_t NO_WIN_DAY = 999;
// Best results a score record can hold: -1 played without a win, 0 never
// finished, 1..4 the highest difficulty won.
constexpr int32_t SCORE_BEST_MIN = -1, SCORE_BEST_MAX = 4;

// The defaults of a first run: every switch on, scheme 0, no theme or
// language chosen, the centred window, empty texts, and the own network
// colour drawn with PickPleasantColour from the given generator.
void SetDefaultOptions(Options& options, SharedRandom& random);
// Every record 0 and 999.
void SetDefaultHighScores(HighScoreTable& scores);

std::vector<uint8_t> EncodeOptions(const Options& options);
// 1 and options replaced (made sound as above) when the bytes are a whole
// options file of this version; 0 and nothing changed otherwise.
int DecodeOptions(const std::vector<uint8_t>& bytes, Options& options);

// Reads folder + "Options.dat": 1 if it was read, 0 otherwise (options
// unchanged; the caller then sets the defaults).
int ReadOptions(const std::string& folder, Options& options);
// Writes the game's options to programFolder + "Options.dat"; on failure
// shows text 6017 (caption "Vell", OK) and returns 0. The previous file
// survives a failure.
int WriteOptions(Game& game);

std::vector<uint8_t> EncodeHighScores(const HighScoreTable& scores);
// The whole records of bytes over the defaults, made sound as above.
void DecodeHighScores(const std::vector<uint8_t>& bytes, HighScoreTable& scores);

// Reads folder + "HighScores.dat", else folder + "Vell.dat"; with neither,
// the table gets the defaults. 1 when a file was read.
int ReadHighScores(const std::string& folder, HighScoreTable& scores);
// Writes the game's scores to programFolder + "HighScores.dat"; on failure
// shows text 6016 (caption "Vell", OK) and returns 0.
int WriteHighScores(Game& game);

} // namespace vell
