// Saved games (".vel") and the current game ("CurrentGame.dat"): one format
// of version 1016, the game record, the board, the province table and the
// first min(iDay + 1, 300) day records: encoding, decoding, and reading and
// writing the files. The Open, Save and Save as commands are in
// SaveAndOpen.h.
//
// Reading is all or nothing: a file is decoded into temporaries and
// checked completely; the live tables change only when every block is
// sound, so a damaged, foreign or hostile file leaves the game untouched
// (the checks are listed in GameFile.cpp).
#pragma once

#include "formats/AtomicFile.h"
#include "model/ByteIO.h"
#include "model/Records.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vell {

struct Game;

constexpr int GAME_FILE_VERSION = 1016;
// The version number at the start of every game file: one signed 32-bit word.
constexpr size_t GAME_FILE_VERSION_BYTES = 4;
// Version, record, board and province table: everything before the day records.
constexpr size_t GAME_FILE_FIXED_BYTES = GAME_FILE_VERSION_BYTES + GAME_RECORD_BYTES +
                                         BOARD_SIZE * HEX_BYTES +
                                         PROVINCE_TABLE_SIZE * PROVINCE_BYTES;
static_assert(GAME_FILE_FIXED_BYTES == 42316);
// The largest file the format has: 300 day records.
constexpr size_t GAME_FILE_MAX_BYTES = GAME_FILE_FIXED_BYTES + DAY_HISTORY * DAY_STATS_BYTES;
static_assert(GAME_FILE_MAX_BYTES == 56716);
// Name of the current-game file in the program folder.
constexpr const char* CURRENT_GAME_FILE = "CurrentGame.dat";
// Name beside it under which a current-game file that cannot be resumed is kept.
constexpr const char* DAMAGED_CURRENT_GAME_FILE = "CurrentGame.dat.damaged";
// Message shown when a game file cannot be written.
constexpr int TEXT_GAME_WRITE_FAILED = 6018;
// Message shown when a game file chosen with Open cannot be used.
constexpr int TEXT_GAME_NOT_OPENED = 6019;
// Reasons of a game file that cannot be used, shown after the message:
// not a game file at all, a game file of another version, a file that
// ends before its tables do, and one whose tables break the rules.
constexpr int TEXT_REASON_NOT_A_GAME = 6021;
constexpr int TEXT_REASON_OTHER_VERSION = 6022;
constexpr int TEXT_REASON_CUT_SHORT = 6023;
constexpr int TEXT_REASON_DAMAGED = 6024;
// At start-up: the game in progress could not be resumed, and its file
// has been kept beside under DAMAGED_CURRENT_GAME_FILE.
constexpr int TEXT_GAME_NOT_RESUMED = 6026;
constexpr int TEXT_DAMAGED_GAME_KEPT = 6027;

// Why a game file could not be used.
enum class GameFileFault {
    None,
    Unreadable,   // missing, not a regular file, or a read failed (GameFileProblem::file)
    NotAGame,     // the version word is no game file's
    OtherVersion, // a game file of another version of the program
    CutShort,     // the file ends before its tables do
    Damaged,      // the tables break the rules of a game
};

struct GameFileProblem {
    GameFileFault fault = GameFileFault::None;
    FileError file;     // for Unreadable
    std::string detail; // one line saying what was wrong and where (for tools)
};

// The reason of a problem in the player's language (the system's words for
// a failed read), for appending to a message.
std::string GameFileProblemReason(const Game& game, const GameFileProblem& problem);

// The number of day records stored with a game whose record says iDay:
// min(iDay + 1, 300), and none for iDay -1 (or below).
int StoredDays(int32_t iDay);

// The bytes of a game file for the four tables.
std::vector<uint8_t> EncodeGameFile(const GameRecord& record, const Board& board,
                                    const ProvinceTable& provinces, const DayHistory& days);

// Decodes and checks the bytes of a game file. On success (1) the four
// tables are replaced: the record, board and province table wholly, the
// day history with the stored records and zeros after them (days the file
// does not hold belong to no game). On failure (0) nothing is changed,
// *reason, if given, says in one line what was wrong and where, and *fault
// what kind of fault it was. The file's kinds of player are kept as they
// are (a network player stays 3).
int DecodeGameFile(const std::vector<uint8_t>& bytes, GameRecord& record, Board& board,
                   ProvinceTable& provinces, DayHistory& days, std::string* reason = nullptr,
                   GameFileFault* fault = nullptr);

// Writes the four tables of the game to path, the record with its current
// szFilePath and szFileTitle. 1 on success; on failure text 6018 is shown
// with the reason appended (WithReason), the caption "Vell" and an OK
// button, and 0 returned. The previous file at path survives any failure.
int WriteGameFile(Game& game, const std::string& path);
// The same without a message: 0 with *error set on failure.
int WriteGameFileQuietly(const Game& game, const std::string& path, FileError* error = nullptr);

// Reads a saved game into the four tables, then makes every network player
// (iKind 3) a computer player (2). 1 on success, 0 when the file is missing,
// unreadable or not a sound game of this version (nothing is changed then,
// nothing is shown; *problem says why).
int ReadGameFile(const std::string& path, GameRecord& record, Board& board,
                 ProvinceTable& provinces, DayHistory& days, GameFileProblem* problem = nullptr);
int ReadGameFile(Game& game, const std::string& path, GameFileProblem* problem = nullptr);

// WriteGameFile on programFolder + "CurrentGame.dat", whatever state the
// game is in.
int WriteCurrentGame(Game& game);

// Reads folder + "CurrentGame.dat" into the four tables. 1 when the file was
// sound and holds no network player. A sound file with a network player is
// read all the same and gives 0 (a network game is never resumed); a
// missing or bad file gives 0, changes nothing and says why in *problem.
int ReadCurrentGame(const std::string& folder, GameRecord& record, Board& board,
                    ProvinceTable& provinces, DayHistory& days, GameFileProblem* problem = nullptr);
// The same for the game's program folder, with the start-up rule applied:
// on 0, iPlaying becomes 0 and both file names are emptied. The caller
// resumes the game when 1 is returned and iPlaying is 1, and shows the
// start screen otherwise.
int ReadCurrentGame(Game& game);
// ReadCurrentGame(game) as start-up calls it: a current-game file that is
// there but cannot be resumed (damaged, cut short, of another version, not
// a regular file, unreadable) is renamed to "CurrentGame.dat.damaged"
// beside it (replacing an older one), so that the close does not write over
// it, and the player is told once: text 6026, text 6027 when the file was
// kept, and the reason (WithReason), caption "Vell", OK. A missing file and
// a sound game with a network player say nothing. Returns what
// ReadCurrentGame returns.
int ResumeCurrentGame(Game& game);

} // namespace vell
