// The checks run on every input of the fuzz targets, one per reader of
// outside bytes of the core: saved games, the current game, map files, the
// options file, the score file, language files and the host's receive path
// of network play, both as their decoders see the bytes and as the program
// reads them (the chunked reader of language files, the score file under
// its older name, the headers of wave files). Each hands the bytes to the
// reader as the program does, then checks what the reader promises (a
// refused file changes nothing; an accepted one is sound, encodes back to
// the same bytes and keeps the rules within their bounds when played on,
// and the game keeps moving: every computer turn ends and the days go on).
// The same checks replay the committed corpus in the test suite, so a fuzz
// finding stays fixed.
//
// A check returns an empty string when the reader behaved, else one line
// saying what broke. Faults that the sanitizers see (out-of-bounds access,
// undefined behaviour) stop the process instead.
#pragma once

#include "ai/Computer.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace vell::fuzz {

// Computer ticks played on an accepted game before it must save and load again.
constexpr int PLAY_TICKS = 48;
// Ticks one turn may take before the game counts as stuck: every step of
// the computer's bound and the one that ends the turn.
constexpr int TURN_TICKS_LIMIT = COMPUTER_TURN_STEP_LIMIT + 1;
// One 333 ms clock tick for every CLOCK_EVERY of the 100 ms step ticks, as the timers run.
constexpr int CLOCK_EVERY = 3;

// DecodeGameFile, then the Open command's path (network players become
// computer players, the province pass, the victory check), Auto move for a
// person's turn, the timers for PLAY_TICKS ticks, and then on until the
// day advances (with Auto move for every person's turn), each turn ending
// within TURN_TICKS_LIMIT ticks.
std::string CheckSavedGame(const uint8_t* data, size_t size);
// "CurrentGame.dat" with these bytes in a private folder, ResumeCurrentGame
// as at start-up (a file it cannot resume is kept beside, byte for byte, and
// told once), then the timers of the resumed game and on until the day
// advances.
std::string CheckCurrentGame(const uint8_t* data, size_t size);
// DecodeMapFile; an accepted, playable map is shared out in both modes.
std::string CheckMapFile(const uint8_t* data, size_t size);
// DecodeOptions and the soundness it promises.
std::string CheckOptions(const uint8_t* data, size_t size);
// DecodeHighScores and the soundness it promises.
std::string CheckHighScores(const uint8_t* data, size_t size);
// TextTable::LoadFromBytes with a report, then every text number looked up.
std::string CheckLanguageFile(const uint8_t* data, size_t size);
// A language file with these bytes read by LoadLanguageFile (formats/LanguageFile.h), in
// chunks, as the program reads it: the same table and report as
// LoadFromBytes, or the built-in English texts for a file without a text.
std::string CheckLanguageFileAsRead(const uint8_t* data, size_t size);
// A folder holding only the older score file "Vell.dat" with these bytes:
// ReadHighScores reads it, as DecodeHighScores decodes its first 3744 bytes.
std::string CheckOldHighScores(const uint8_t* data, size_t size);
// A wave file with these bytes: WaveFileDurationMs ends, and gives -1 or a
// length only for a file that can hold the headers it needs.
std::string CheckWaveLength(const uint8_t* data, size_t size);

// Ticks the network game of the host check plays after the hostile bytes.
constexpr int NET_PLAY_TICKS = 48;
// The host's receive path: a permanent server with a game of three colours
// running (one played by the connection under test, one by an honest
// joined program, one by the computer), the connection's colour to move.
// The input's first byte is the size of the pieces the rest arrives in (0:
// all at once); the rest is what that connection sends. Then the game
// plays on for NET_PLAY_TICKS ticks. The host's tables must keep every
// rule of a game and still save and load, and the honest program's board
// must still mirror the host's.
std::string CheckNetHost(const uint8_t* data, size_t size);
// Seeds of that target: name and bytes (a whole turn, chat, surrender,
// victory, and hostile streams), from the same set-up.
std::vector<std::pair<std::string, std::vector<uint8_t>>> NetHostSeeds();

} // namespace vell::fuzz
