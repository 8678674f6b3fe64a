// The game-file format: encoding, checking and decoding, and the files; see
// GameFile.h.
//
// What a file must satisfy to be read (anything else is refused, and the
// live tables stay as they were):
// - the version word is 1016, and the file holds the record, the board, the
//   province table and min(iDay + 1, 300) day records (later bytes are ignored);
// - record: iColours 2..6; every iKind 0..3 and iLevel 0..3; iDifficulty
//   1..4; the flags iTakenOver, iChallenge, iGameOver, iPlaying and iLifted
//   0 or 1; iDay from -1 to MAX_DAY (the day the game stops counting at, so
//   every file the game writes reads back); iCurrentColour a colour in play, or
//   6 while iDay is -1 (the moment before the first turn of a new game);
//   iSelected a province number 0..499; iInHand nothing, a castle or a man;
//   iBlink 0..3; iTimeLimit 0..9999 minutes; iIsland -1 (a map) or 0..9999;
//   view offsets and scroll targets within half the board picture (the
//   widest range ClampView allows, for the narrowest window);
//   a map name with no folder in it;
// - board: content codes valid, sea exactly where the colour is 99, land
//   coloured 0..5 and only in columns 1..30 and rows 1..22, province numbers
//   0..499; the computer player's pools 0..COMPUTER_POOL_MAX men of each
//   strength and men bought 0..COMPUTER_BOUGHT_MAX (what one turn can hold:
//   a larger pool would keep a resumed computer turn placing men for hours);
// - province table: hex counts 0..840, capital indices inside the board,
//   strongest men 0..4.
// Text fields that lack their terminating zero are mended, not refused:
// their last byte becomes 0 (a file written by the game always has it).
#include "formats/GameFile.h"

#include "formats/AtomicFile.h"
#include "formats/MapFile.h"
#include "formats/OptionsFile.h"
#include "formats/ProgramFiles.h"
#include "model/Board.h"
#include "model/ByteIO.h"
#include "model/Game.h"
#include "model/Limits.h"

#include <cerrno>
#include <cstdio>
#include <memory>

namespace vell {

namespace {

// Version words of the program's own family of files: its formats are
// numbered from 1000 up (map files 1000, games 1016, options 1018). A word
// in this range that is neither ours nor another known format's is taken
// for a game file of another version; any other word means the file is no
// game file at all. This only chooses the reason shown.
constexpr int32_t FILE_FAMILY_FIRST = 1000;
constexpr int32_t FILE_FAMILY_LAST = 1099;
// The day before the first: StartGame sets it just before the first turn.
constexpr int32_t DAY_BEFORE_START = -1;
// StartGame's colour to move before the first turn (one past the last colour).
constexpr int32_t COLOUR_BEFORE_START = MAX_COLOURS;
// iIsland of a game played on a map file.
constexpr int32_t ISLAND_FROM_MAP = -1;

struct GameTables {
    GameRecord record;
    Board board;
    ProvinceTable provinces;
    DayHistory days;
};

bool InRange(int32_t v, int32_t lo, int32_t hi) {
    return v >= lo && v <= hi;
}

template <size_t N> void Terminate(char (&text)[N]) {
    text[N - 1] = '\0';
}

// Flags of the record hold 0 or 1; the rules test some with == 1 and
// others with != 0, so any other value would split them.
bool IsFlag(int32_t v) {
    return v == 0 || v == 1;
}

bool ValidInHand(int32_t v) {
    return v == 0 || v == CASTLE || IsMan(v);
}

bool Fail(std::string* reason, const std::string& text) {
    if (reason) *reason = text;
    return false;
}

// The same for Decode, which also says what kind of fault it was.
GameFileFault Fault(std::string* reason, GameFileFault fault, const std::string& text) {
    if (reason) *reason = text;
    return fault;
}

std::string Field(const char* name, int32_t value) {
    return std::string("record: ") + name + " " + std::to_string(value) + " is out of range";
}

std::string ColourField(const char* name, int colour, int32_t value) {
    return std::string("record: ") + name + "[" + std::to_string(colour) + "] " +
           std::to_string(value) + " is out of range";
}

bool CheckRecord(const GameRecord& r, std::string* reason) {
    if (!InRange(r.iColours, MIN_COLOURS, MAX_COLOURS))
        return Fail(reason, Field("iColours", r.iColours));
    for (int c = 0; c < MAX_COLOURS; ++c) {
        if (!InRange(r.iKind[c], KIND_NONE, KIND_NETWORK))
            return Fail(reason, ColourField("iKind", c, r.iKind[c]));
        if (!InRange(r.iLevel[c], LEVEL_MIN, LEVEL_MAX))
            return Fail(reason, ColourField("iLevel", c, r.iLevel[c]));
        if (!IsFlag(r.iTakenOver[c]))
            return Fail(reason, ColourField("iTakenOver", c, r.iTakenOver[c]));
    }
    if (!IsFlag(r.iChallenge)) return Fail(reason, Field("iChallenge", r.iChallenge));
    if (!IsFlag(r.iGameOver)) return Fail(reason, Field("iGameOver", r.iGameOver));
    if (!IsFlag(r.iPlaying)) return Fail(reason, Field("iPlaying", r.iPlaying));
    if (!IsFlag(r.iLifted)) return Fail(reason, Field("iLifted", r.iLifted));
    if (!InRange(r.iDifficulty, DIFFICULTY_MIN, DIFFICULTY_MAX))
        return Fail(reason, Field("iDifficulty", r.iDifficulty));
    if (!InRange(r.iDay, DAY_BEFORE_START, MAX_DAY)) return Fail(reason, Field("iDay", r.iDay));
    const bool colourInPlay = InRange(r.iCurrentColour, 0, r.iColours - 1);
    const bool beforeStart = r.iDay == DAY_BEFORE_START && r.iCurrentColour == COLOUR_BEFORE_START;
    if (!colourInPlay && !beforeStart)
        return Fail(reason, Field("iCurrentColour", r.iCurrentColour));
    if (!InRange(r.iSelected, 0, MAX_PROVINCE))
        return Fail(reason, Field("iSelected", r.iSelected));
    if (!ValidInHand(r.iInHand)) return Fail(reason, Field("iInHand", r.iInHand));
    if (!InRange(r.iBlink, 0, BLINK_PHASES - 1)) return Fail(reason, Field("iBlink", r.iBlink));
    if (!InRange(r.iTimeLimit, 0, TIME_LIMIT_MAX))
        return Fail(reason, Field("iTimeLimit", r.iTimeLimit));
    if (!InRange(r.iIsland, ISLAND_FROM_MAP, ISLAND_COUNT - 1))
        return Fail(reason, Field("iIsland", r.iIsland));
    if (!InRange(r.iViewX, -VIEW_HALF_WIDTH, VIEW_HALF_WIDTH))
        return Fail(reason, Field("iViewX", r.iViewX));
    if (!InRange(r.iScrollX, -VIEW_HALF_WIDTH, VIEW_HALF_WIDTH))
        return Fail(reason, Field("iScrollX", r.iScrollX));
    if (!InRange(r.iViewY, -VIEW_HALF_HEIGHT, VIEW_HALF_HEIGHT))
        return Fail(reason, Field("iViewY", r.iViewY));
    if (!InRange(r.iScrollY, -VIEW_HALF_HEIGHT, VIEW_HALF_HEIGHT))
        return Fail(reason, Field("iScrollY", r.iScrollY));
    if (r.szMapName[0] != '\0' && !IsSafeMapName(r.szMapName))
        return Fail(reason, "record: szMapName names a folder");
    return true;
}

bool CheckBoard(const Board& board, std::string* reason) {
    for (int i = 0; i < BOARD_SIZE; ++i) {
        const Hex& h = board[i];
        const std::string where = "board: hex " + std::to_string(i) + ": ";
        if (!IsValidContent(h.content))
            return Fail(reason,
                        where + "content code " + std::to_string(h.content) + " is not valid");
        if (h.content == SEA) {
            if (h.colour != NO_COLOUR)
                return Fail(reason, where + "sea with colour " + std::to_string(h.colour));
        } else {
            if (!InRange(h.colour, 0, MAX_COLOURS - 1))
                return Fail(reason, where + "land with colour " + std::to_string(h.colour));
            if (!IsLandArea(i))
                return Fail(reason, where + "land outside columns 1..30 and rows 1..22");
        }
        if (!InRange(h.province, 0, MAX_PROVINCE))
            return Fail(reason, where + "province number " + std::to_string(h.province) +
                                    " is out of range");
        for (int k = 0; k < MAX_STRENGTH; ++k)
            if (!InRange(h.aiPool[k], 0, COMPUTER_POOL_MAX))
                return Fail(reason, where + "pool of men of strength " + std::to_string(k + 1) +
                                        " holds " + std::to_string(h.aiPool[k]));
        if (!InRange(h.aiBought, 0, COMPUTER_BOUGHT_MAX))
            return Fail(reason,
                        where + "men bought " + std::to_string(h.aiBought) + " is out of range");
    }
    return true;
}

bool CheckProvinces(const ProvinceTable& provinces, std::string* reason) {
    for (int p = 0; p < PROVINCE_TABLE_SIZE; ++p) {
        const Province& v = provinces[p];
        const std::string where = "provinces: record " + std::to_string(p) + ": ";
        if (!InRange(v.count, 0, BOARD_SIZE))
            return Fail(reason,
                        where + "hex count " + std::to_string(v.count) + " is out of range");
        if (!IsValidIndex(v.capital))
            return Fail(reason,
                        where + "capital " + std::to_string(v.capital) + " is outside the board");
        if (!InRange(v.strongest, 0, MAX_STRENGTH))
            return Fail(reason, where + "strongest man " + std::to_string(v.strongest) +
                                    " is out of range");
    }
    return true;
}

// The fault of a version word that is not ours.
GameFileFault VersionFault(int32_t version) {
    const bool family = InRange(version, FILE_FAMILY_FIRST, FILE_FAMILY_LAST) &&
                        version != MAP_FILE_VERSION && version != OPTIONS_FILE_VERSION;
    return family ? GameFileFault::OtherVersion : GameFileFault::NotAGame;
}

// Decodes the bytes into t; the fault (with the reason), or None.
GameFileFault Decode(const std::vector<uint8_t>& bytes, GameTables& t, std::string* reason) {
    using F = GameFileFault;
    ByteReader in(bytes);
    const int32_t version = in.I32();
    if (!in.Ok()) return Fault(reason, F::CutShort, "file too short for a version number");
    if (version != GAME_FILE_VERSION)
        return Fault(reason, VersionFault(version),
                     "version " + std::to_string(version) + ", not " +
                         std::to_string(GAME_FILE_VERSION) + ": not a game file of this program");
    if (!in.ReadGameRecord(t.record))
        return Fault(reason, F::CutShort, "file ends inside the game record");
    for (Hex& h : t.board)
        if (!in.ReadHex(h)) return Fault(reason, F::CutShort, "file ends inside the board");
    for (Province& p : t.provinces)
        if (!in.ReadProvince(p))
            return Fault(reason, F::CutShort, "file ends inside the province table");

    GameRecord& r = t.record;
    if (!InRange(r.iDay, DAY_BEFORE_START, MAX_DAY))
        return Fault(reason, F::Damaged, Field("iDay", r.iDay));
    const int stored = StoredDays(r.iDay);
    for (int d = 0; d < stored; ++d)
        if (!in.ReadDayStats(t.days[d]))
            return Fault(reason, F::CutShort,
                         "file ends inside the day history (day record " + std::to_string(d) +
                             " of " + std::to_string(stored) + ")");
    for (int d = stored; d < DAY_HISTORY; ++d)
        t.days[d] = DayStats{};

    Terminate(r.szFilePath);
    Terminate(r.szFileTitle);
    for (auto& name : r.szName)
        Terminate(name);
    Terminate(r.szMapName);

    if (!CheckRecord(r, reason) || !CheckBoard(t.board, reason) ||
        !CheckProvinces(t.provinces, reason))
        return F::Damaged;
    return F::None;
}

void SetProblem(GameFileProblem* problem, GameFileFault fault, const std::string& detail,
                const FileError& file = {}) {
    if (problem) *problem = GameFileProblem{fault, file, detail};
}

// Reads and decodes the game file at path into the four tables; 0 with
// *problem set on any fault.
int ReadTables(const std::string& path, GameRecord& record, Board& board, ProvinceTable& provinces,
               DayHistory& days, GameFileProblem* problem) {
    std::vector<uint8_t> bytes;
    FileError error;
    if (!ReadFileBytes(path, GAME_FILE_MAX_BYTES, bytes, &error)) {
        SetProblem(problem, GameFileFault::Unreadable, FileErrorText(error), error);
        return 0;
    }
    std::string reason;
    GameFileFault fault = GameFileFault::None;
    if (!DecodeGameFile(bytes, record, board, provinces, days, &reason, &fault)) {
        SetProblem(problem, fault, reason);
        return 0;
    }
    SetProblem(problem, GameFileFault::None, {});
    return 1;
}

} // namespace

int StoredDays(int32_t iDay) {
    if (iDay < 0) return 0;
    return iDay >= DAY_HISTORY - 1 ? DAY_HISTORY : iDay + 1;
}

std::vector<uint8_t> EncodeGameFile(const GameRecord& record, const Board& board,
                                    const ProvinceTable& provinces, const DayHistory& days) {
    ByteWriter out;
    out.Bytes().reserve(GAME_FILE_MAX_BYTES);
    out.I32(GAME_FILE_VERSION);
    out.WriteGameRecord(record);
    for (const Hex& h : board)
        out.WriteHex(h);
    for (const Province& p : provinces)
        out.WriteProvince(p);
    const int stored = StoredDays(record.iDay);
    for (int d = 0; d < stored; ++d)
        out.WriteDayStats(days[d]);
    return std::move(out.Bytes());
}

std::string GameFileProblemReason(const Game& game, const GameFileProblem& problem) {
    switch (problem.fault) {
    case GameFileFault::Unreadable:
        return FileReason(game, problem.file);
    case GameFileFault::NotAGame:
        return game.TextOf(TEXT_REASON_NOT_A_GAME);
    case GameFileFault::OtherVersion:
        return game.TextOf(TEXT_REASON_OTHER_VERSION);
    case GameFileFault::CutShort:
        return game.TextOf(TEXT_REASON_CUT_SHORT);
    case GameFileFault::Damaged:
        return game.TextOf(TEXT_REASON_DAMAGED);
    case GameFileFault::None:
        break;
    }
    return {};
}

int DecodeGameFile(const std::vector<uint8_t>& bytes, GameRecord& record, Board& board,
                   ProvinceTable& provinces, DayHistory& days, std::string* reason,
                   GameFileFault* fault) {
    auto t = std::make_unique<GameTables>();
    const GameFileFault found = Decode(bytes, *t, reason);
    if (fault) *fault = found;
    if (found != GameFileFault::None) return 0;
    record = t->record;
    board = t->board;
    provinces = t->provinces;
    days = t->days;
    return 1;
}

int WriteGameFileQuietly(const Game& game, const std::string& path, FileError* error) {
    const auto bytes = EncodeGameFile(game.rec, game.board, game.provinces, game.dayStats);
    return WriteFileAtomically(path, bytes, error) ? 1 : 0;
}

int WriteGameFile(Game& game, const std::string& path) {
    FileError error;
    if (WriteGameFileQuietly(game, path, &error)) return 1;
    ReportFileFailure(game, TEXT_GAME_WRITE_FAILED, FileReason(game, error));
    return 0;
}

int ReadGameFile(const std::string& path, GameRecord& record, Board& board,
                 ProvinceTable& provinces, DayHistory& days, GameFileProblem* problem) {
    if (!ReadTables(path, record, board, provinces, days, problem)) return 0;
    for (int32_t& kind : record.iKind)
        if (kind == KIND_NETWORK) kind = KIND_COMPUTER;
    return 1;
}

int ReadGameFile(Game& game, const std::string& path, GameFileProblem* problem) {
    return ReadGameFile(path, game.rec, game.board, game.provinces, game.dayStats, problem);
}

int WriteCurrentGame(Game& game) {
    return WriteGameFile(game, game.programFolder + CURRENT_GAME_FILE);
}

int ReadCurrentGame(const std::string& folder, GameRecord& record, Board& board,
                    ProvinceTable& provinces, DayHistory& days, GameFileProblem* problem) {
    if (!ReadTables(folder + CURRENT_GAME_FILE, record, board, provinces, days, problem)) return 0;
    for (int32_t kind : record.iKind)
        if (kind == KIND_NETWORK) return 0;
    return 1;
}

namespace {

// The start-up rule for a game that is not resumed.
int ApplyStartRule(Game& game, int resumed) {
    if (!resumed) {
        game.rec.iPlaying = 0;
        game.rec.szFilePath[0] = '\0';
        game.rec.szFileTitle[0] = '\0';
    }
    return resumed;
}

} // namespace

int ReadCurrentGame(Game& game) {
    return ApplyStartRule(game, ReadCurrentGame(game.programFolder, game.rec, game.board,
                                                game.provinces, game.dayStats));
}

int ResumeCurrentGame(Game& game) {
    GameFileProblem problem;
    const int resumed =
        ApplyStartRule(game, ReadCurrentGame(game.programFolder, game.rec, game.board,
                                             game.provinces, game.dayStats, &problem));
    const bool missing = problem.fault == GameFileFault::Unreadable &&
                         problem.file.fault == FileFault::System && problem.file.code == ENOENT;
    if (problem.fault == GameFileFault::None || missing) return resumed;
    // The file stays as it was found, beside; the close writes a new one.
    const std::string path = game.programFolder + CURRENT_GAME_FILE;
    const std::string kept = game.programFolder + DAMAGED_CURRENT_GAME_FILE;
    std::string text = game.TextOf(TEXT_GAME_NOT_RESUMED);
    if (std::rename(path.c_str(), kept.c_str()) == 0)
        text += std::string(" ") + game.TextOf(TEXT_DAMAGED_GAME_KEPT);
    ReportFileFailure(game, text, GameFileProblemReason(game, problem));
    return resumed;
}

} // namespace vell
