// The checks of the core fuzz targets; see FuzzChecks.h.
#include "FuzzChecks.h"

#include "ai/Computer.h"
#include "flow/GameFlow.h"
#include "flow/Moves.h"
#include "flow/Timers.h"
#include "formats/GameFile.h"
#include "formats/LanguageFile.h"
#include "formats/MapFile.h"
#include "formats/OptionsFile.h"
#include "formats/WaveFile.h"
#include "islands/ShareOut.h"
#include "model/Board.h"
#include "model/ByteIO.h"
#include "model/ColourSchemes.h"
#include "model/Game.h"
#include "model/Limits.h"
#include "model/Provinces.h"
#include "model/TextTable.h"
#include "net/MemoryTransport.h"
#include "net/NetSession.h"
#include "protocol/Messages.h"
#include "support/RecordingFrontEnd.h"
#include "support/TableBytes.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace vell::fuzz {
namespace {

using test::TableBytes;

// Bytes of the game record inside a game file: after the version word.
constexpr size_t RECORD_OFFSET = GAME_FILE_VERSION_BYTES;
// A map file's version word is not checked, so the comparison of an
// accepted file with its encoding starts after it.
constexpr size_t MAP_COMPARED_FROM = 4;
// Cells of a map before decoding: neither sea nor land, so a change shows.
constexpr int UNTOUCHED_CELL = 7;

// True for an offset of the file that the decoder may mend: the last byte
// of a text field of the record, which becomes 0.
bool IsMendedTextEnd(size_t fileOffset) {
    // The version word lies in front of the record and is never mended, so a changed byte there
    // must count as a difference. The early return also keeps the subtraction below from wrapping
    // round, since size_t has no negative values.
    if (fileOffset < RECORD_OFFSET) return false;
    const size_t o = fileOffset - RECORD_OFFSET;
    if (o == offsetof(GameRecord, szFilePath) + PATH_CHARS - 1) return true;
    if (o == offsetof(GameRecord, szFileTitle) + PATH_CHARS - 1) return true;
    if (o == offsetof(GameRecord, szMapName) + MAP_NAME_CHARS - 1) return true;
    // The names lie one after the other, NAME_CHARS bytes each, so the last byte of colour c is at
    // c * NAME_CHARS + NAME_CHARS - 1 in the array; for colour 2 that is 3 * NAME_CHARS - 1.
    for (int c = 0; c < MAX_COLOURS; ++c)
        if (o ==
            offsetof(GameRecord, szName) + static_cast<size_t>(c) * NAME_CHARS + NAME_CHARS - 1)
            return true;
    return false;
}

// Bytes a wave file needs for a length: the RIFF header, a "fmt " chunk
// header with its 16 bytes, and a "data" chunk header.
constexpr size_t WAVE_HEADERS_BYTES = 12 + 8 + 16 + 8;
// Turns played on in one check before the day must have advanced: a round
// of every colour, and the turn that was under way.
constexpr int TURNS_TO_A_NEW_DAY = MAX_COLOURS + 1;

// Both ends belong to the range: In(6, 0, 5) is false, In(5, 0, 5) is true.
bool In(int32_t v, int32_t lo, int32_t hi) {
    return v >= lo && v <= hi;
}

// The first rule of an accepted game (the list in GameFile.cpp) that the
// tables break, or "": an oracle of its own, so that a check the decoder
// lost, or a state the rules made that no file may hold, shows even when
// nothing crashes.
std::string BrokenRule(const Game& g) {
    // The checks return at the first broken rule, so their order matters: iColours is proved
    // before iCurrentColour is measured against it, and the texts are proved to end before strchr
    // reads one of them.
    const GameRecord& r = g.rec;
    if (!In(r.iColours, MIN_COLOURS, MAX_COLOURS)) return "iColours out of range";
    // All MAX_COLOURS entries are checked, not just the first iColours, so the entries of colours
    // that take no part must hold sound values too.
    for (int c = 0; c < MAX_COLOURS; ++c)
        if (!In(r.iKind[c], KIND_NONE, KIND_NETWORK) || !In(r.iLevel[c], 0, MAX_LEVEL) ||
            !In(r.iTakenOver[c], 0, 1))
            return "kind, level or take-over of colour " + std::to_string(c) + " out of range";
    for (int32_t flag : {r.iChallenge, r.iGameOver, r.iPlaying, r.iLifted})
        if (!In(flag, 0, 1)) return "a flag of the record is " + std::to_string(flag);
    // The difficulty counts from 1 where the levels of the colours count from 0, hence the upper
    // end of MAX_LEVEL + 1.
    if (!In(r.iDifficulty, 1, MAX_LEVEL + 1)) return "iDifficulty out of range";
    if (!In(r.iDay, -1, MAX_DAY)) return "iDay out of range";
    // With three colours 0, 1 and 2 are in play. The one value allowed beyond them is MAX_COLOURS,
    // and only while the day is still -1; the same value on day 0 or later breaks the rule.
    if (!In(r.iCurrentColour, 0, r.iColours - 1) &&
        !(r.iDay == -1 && r.iCurrentColour == MAX_COLOURS))
        return "iCurrentColour " + std::to_string(r.iCurrentColour) + " is not in play";
    if (!In(r.iSelected, 0, MAX_PROVINCE)) return "iSelected out of range";
    if (!(r.iInHand == 0 || r.iInHand == CASTLE || IsMan(r.iInHand))) return "iInHand is no piece";
    if (!In(r.iBlink, 0, BLINK_PHASES - 1)) return "iBlink out of range";
    if (!In(r.iIsland, -1, ISLAND_COUNT - 1)) return "iIsland out of range";
    for (int32_t v : {r.iViewX, r.iScrollX})
        if (!In(v, -VIEW_HALF_WIDTH, VIEW_HALF_WIDTH))
            return "a horizontal view offset out of range";
    for (int32_t v : {r.iViewY, r.iScrollY})
        if (!In(v, -VIEW_HALF_HEIGHT, VIEW_HALF_HEIGHT))
            return "a vertical view offset out of range";
    // The search is bounded by the size of the field, so a text without a zero is found without
    // reading on into the next field.
    const auto terminated = [](const char* text, size_t size) {
        return std::memchr(text, '\0', size) != nullptr;
    };
    if (!terminated(r.szFilePath, PATH_CHARS) || !terminated(r.szFileTitle, PATH_CHARS) ||
        !terminated(r.szMapName, MAP_NAME_CHARS))
        return "a file or map name lacks its zero";
    for (const auto& name : r.szName)
        if (!terminated(name, NAME_CHARS)) return "a player name lacks its zero";
    // strchr needs a zero at the end of the name, which the check of the three file and map names
    // above has proved. Both kinds of slash count on every platform.
    if (std::strchr(r.szMapName, '/') || std::strchr(r.szMapName, '\\'))
        return "the map name names a folder";
    for (int i = 0; i < BOARD_SIZE; ++i) {
        const Hex& h = g.board[i];
        const std::string where = "hex " + std::to_string(i) + ": ";
        if (!IsValidContent(h.content)) return where + "content " + std::to_string(h.content);
        // Colour and content must agree: sea carries NO_COLOUR and nothing else, and land carries
        // a real colour. Land may have any colour below MAX_COLOURS here, even one at or above
        // iColours.
        if (h.content == SEA && h.colour != NO_COLOUR) return where + "sea with a colour";
        if (h.content != SEA && !In(h.colour, 0, MAX_COLOURS - 1))
            return where + "land of colour " + std::to_string(h.colour);
        if (h.content != SEA && !IsLandArea(i)) return where + "land outside the land area";
        if (!In(h.province, 0, MAX_PROVINCE)) return where + "province out of range";
        for (int16_t pool : h.aiPool)
            if (!In(pool, 0, COMPUTER_POOL_MAX)) return where + "pool of " + std::to_string(pool);
        if (!In(h.aiBought, 0, COMPUTER_BOUGHT_MAX))
            return where + "men bought " + std::to_string(h.aiBought);
    }
    // Record 0 is checked as well, although the hexes of real provinces are numbered from 1.
    for (int p = 0; p < PROVINCE_TABLE_SIZE; ++p) {
        const Province& v = g.provinces[p];
        if (!In(v.count, 0, BOARD_SIZE) || !IsValidIndex(v.capital) ||
            !In(v.strongest, 0, MAX_STRENGTH))
            return "province record " + std::to_string(p) + " out of range";
    }
    return {};
}

// An accepted game file: its tables encode back to the bytes it had.
std::string CheckEncodesBack(const Game& g, const std::vector<uint8_t>& bytes) {
    // Encodes the decoded tables and compares them with the input byte by byte. It has to see the
    // tables as the decoder left them, so a caller must run it before it changes anything in the
    // game.
    const std::vector<uint8_t> again = EncodeGameFile(g.rec, g.board, g.provinces, g.dayStats);
    // The length depends on the day: the fixed part, then one block of DAY_STATS_BYTES for each
    // day that StoredDays counts.
    const size_t expected =
        GAME_FILE_FIXED_BYTES + static_cast<size_t>(StoredDays(g.rec.iDay)) * DAY_STATS_BYTES;
    if (again.size() != expected) return "accepted game encodes to a file of the wrong length";
    // Bytes after the encoded length are tolerated, but a shorter input is not. This test must
    // come before the loop, which reads bytes[i] for every i of the new encoding.
    if (again.size() > bytes.size()) return "accepted a game file shorter than its tables";
    // A difference is forgiven only where a text field ends and only when the new byte is 0. A
    // name filled to its last byte with letters passes in this way; the same change one byte
    // earlier is reported.
    for (size_t i = 0; i < again.size(); ++i)
        if (again[i] != bytes[i] && !(IsMendedTextEnd(i) && again[i] == 0))
            return "accepted game does not encode back to its file at byte " + std::to_string(i);
    return {};
}

// Whatever the rules made of a loaded game must save and load again.
std::string CheckStillSaves(const Game& g, const char* when) {
    // BrokenRule runs first because it names the broken rule and the hex or colour. The decoder
    // then has to agree, so a rule that only one of the two knows shows up as well.
    if (std::string e = BrokenRule(g); !e.empty())
        return std::string(when) + ", the game breaks a rule: " + e;
    // The encoding is read into a second, fresh game, so the game under play is not disturbed and
    // can go on after the check.
    auto back = std::make_unique<Game>();
    std::string reason;
    const std::vector<uint8_t> bytes = EncodeGameFile(g.rec, g.board, g.provinces, g.dayStats);
    if (!DecodeGameFile(bytes, back->rec, back->board, back->provinces, back->dayStats, &reason))
        return std::string(when) + ", the game no longer loads: " + reason;
    return {};
}

// The timers of a running game: step ticks with a clock tick every CLOCK_EVERY.
std::string PlayOn(Game& g) {
    // The remainder is 0 at t = 0, so the first step brings a clock tick at once. In
    // CheckKeepsMoving the count starts at 1 and the first clock tick comes after CLOCK_EVERY
    // steps.
    for (int t = 0; t < PLAY_TICKS; ++t) {
        StepTimerTick(g);
        if (t % CLOCK_EVERY == 0) ClockTimerTick(g);
    }
    return CheckStillSaves(g, "after the timers ran");
}

// Plays a running game on until the day advances, as the timers would, with
// Auto move for each person's turn: every turn must end within
// TURN_TICKS_LIMIT ticks and the day within TURNS_TO_A_NEW_DAY turns (on
// the last day, which does not advance, the turns must go on all the same).
// A network player's turn, which only the host could end, ends the check.
std::string CheckKeepsMoving(Game& g) {
    // The day is noted once for the whole check, and every later comparison is with it. Reaching
    // another day is the success the loop below waits for.
    const int startDay = g.rec.iDay;
    for (int turn = 0; turn < TURNS_TO_A_NEW_DAY; ++turn) {
        // A game that is over or paused has nothing left to prove, so it passes just like one
        // whose day has advanced.
        if (!GameRunning(g) || TimersPaused(g) || g.rec.iDay != startDay) return {};
        const int colour = g.rec.iCurrentColour, day = g.rec.iDay;
        // The command is given only when no automatic move is under way. CheckSavedGame may
        // already have given it for this turn, and PlayOn may have stopped in the middle of such a
        // move.
        if (g.IsPersonHere(colour) && g.iComputerMoving == 0) AutoMoveCommand(g);
        // A network player's turn is the host's to end: the check stops there.
        if (In(colour, 0, MAX_COLOURS - 1) && g.rec.iKind[colour] == KIND_NETWORK &&
            !g.IsComputerPlayed(colour))
            return {};
        int ticks = 0;
        // The day is compared as well as the colour, since the same colour can be on turn again on
        // the next day, and that would otherwise look like one endless turn.
        while (GameRunning(g) && g.rec.iCurrentColour == colour && g.rec.iDay == day) {
            // The count is raised before the test, so exactly TURN_TICKS_LIMIT steps are granted
            // and the fault is told in place of the next one.
            if (++ticks > TURN_TICKS_LIMIT)
                return "the turn of colour " + std::to_string(colour) + " did not end within " +
                       std::to_string(TURN_TICKS_LIMIT) + " ticks";
            StepTimerTick(g);
            if (ticks % CLOCK_EVERY == 0) ClockTimerTick(g);
        }
    }
    // Reached after all the turns have been played, seven with six colours. On day MAX_DAY there
    // is no later day to reach, so only the tick limit of each turn applies there.
    if (GameRunning(g) && g.rec.iDay == startDay && startDay < MAX_DAY)
        return "the day did not advance within " + std::to_string(TURNS_TO_A_NEW_DAY) + " turns";
    return {};
}

// PlayOn, then on until the day advances; the game must still save.
std::string PlayOnAndKeepMoving(Game& g) {
    // PlayOn stops after a fixed number of ticks, often in the middle of a turn, and
    // CheckKeepsMoving carries on from there. That is why its allowance has one turn more than a
    // full round.
    if (std::string e = PlayOn(g); !e.empty()) return e;
    if (std::string e = CheckKeepsMoving(g); !e.empty()) return e;
    return CheckStillSaves(g, "after a day more");
}

// A private folder for "CurrentGame.dat", removed at exit.
class ScratchFolder {
  public:
    ScratchFolder() {
        // An unset TMPDIR and an empty one both lead to /tmp; without the test for an empty text
        // the folder would be made in the root of the file system.
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/vell-fuzz-XXXXXX";
        // mkdtemp replaces the six X in place, so it needs a writable copy of the pattern that
        // ends in a zero.
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        if (mkdtemp(buffer.data()) == nullptr) {
            std::perror("vell fuzz: mkdtemp");
            // Trouble with the disk is no finding about the input, so it stops the process instead
            // of being returned as the text of a fault.
            std::abort();
        }
        path_ = std::string(buffer.data()) + "/";
    }
    ~ScratchFolder() {
        // The form of remove_all that takes an error code is used because an exception leaving a
        // destructor would end the program.
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    const std::string& Path() const { return path_; }

  private:
    std::string path_;
};

const std::string& Scratch() {
    // The folder is made at the first call and shared by all checks of the process. Files of one
    // input are therefore still there for the next one, and each check must overwrite or remove
    // what could mislead it.
    static const ScratchFolder folder;
    return folder.Path();
}

bool WriteBytes(const std::string& path, const uint8_t* data, size_t size) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(data, 1, size, f) == size;
    // fclose stands first so that the file is closed even after a short write. Its result counts
    // too, since buffered bytes may reach the disk only then and fail there. An input of no bytes
    // gives an empty file and true.
    return std::fclose(f) == 0 && ok;
}

} // namespace

// Decodes the bytes as a saved game. A refusal must leave the tables untouched and give a reason;
// an accepted game must keep the rules, encode back to its bytes, survive being opened and then
// play on. The result is empty when all is well, otherwise the first fault.
std::string CheckSavedGame(const uint8_t* data, size_t size) {
    const std::vector<uint8_t> bytes(data, data + size);
    auto g = std::make_unique<Game>();
    // The bytes of a fresh game are kept, so that a decoder that fills part of the tables and then
    // refuses the file is caught.
    const std::vector<uint8_t> before = TableBytes(*g);
    std::string reason;
    if (!DecodeGameFile(bytes, g->rec, g->board, g->provinces, g->dayStats, &reason)) {
        if (TableBytes(*g) != before) return "a refused game file changed the tables";
        if (reason.empty()) return "a game file was refused without a reason";
        return {};
    }
    if (std::string e = BrokenRule(*g); !e.empty())
        return "accepted a game file that breaks a rule: " + e;
    // This comes before the opening steps below, which change the kinds and the provinces and
    // would make the comparison with the input fail.
    if (std::string e = CheckEncodesBack(*g, bytes); !e.empty()) return e;

    // The Open command: as ReadGameFile, then what OpenGame does with it.
    for (int32_t& kind : g->rec.iKind)
        if (kind == KIND_NETWORK) kind = KIND_COMPUTER;
    FindProvinces(*g, 1);
    g->rec.iSelected = 0;
    TakeTurnStartSnapshot(*g);
    CheckVictory(*g);
    // Checking before the first tick separates a state spoilt by the opening steps from one spoilt
    // by play.
    if (std::string e = CheckStillSaves(*g, "after opening"); !e.empty()) return e;
    // Only a person's turn needs the command here. If it is given, CheckKeepsMoving finds
    // iComputerMoving set while that move is under way and does not give it again.
    if (GameRunning(*g) && g->IsPersonHere(g->rec.iCurrentColour)) AutoMoveCommand(*g);
    return PlayOnAndKeepMoving(*g);
}

// Writes the bytes as the current game of a private folder and resumes it as at start-up. There
// are three sound outcomes: resumed without a question, refused with one question and the file
// kept aside, or read but silently not resumed because a network player takes part.
std::string CheckCurrentGame(const uint8_t* data, size_t size) {
    const std::string& folder = Scratch();
    const std::string kept = folder + DAMAGED_CURRENT_GAME_FILE;
    // A file kept aside for an earlier input would look like one kept for this input, so it is
    // removed before the game is resumed.
    std::remove(kept.c_str());
    if (!WriteBytes(folder + CURRENT_GAME_FILE, data, size)) {
        std::perror("vell fuzz: writing the current game");
        std::abort();
    }
    auto g = std::make_unique<Game>();
    RecordingFrontEnd front;
    g->front = &front;
    g->programFolder = folder;
    const std::vector<uint8_t> before = TableBytes(*g);
    const int resumed = ResumeCurrentGame(*g);
    std::vector<uint8_t> keptBytes;
    const bool keptAside = ReadFileBytes(kept, size + 1, keptBytes);
    if (!resumed) {
        // This holds for both kinds of refusal, so it is tested before the case of the network
        // player returns.
        if (g->rec.iPlaying != 0 || g->rec.szFilePath[0] != '\0' || g->rec.szFileTitle[0] != '\0')
            return "a game that is not resumed is left playing or named";
        // A sound game with a network player is read all the same (a fresh
        // game has none) and not resumed without a word; any other refusal
        // leaves the fresh tables as they were, keeps the file beside as it
        // was, and says so once.
        bool network = false;
        for (int32_t kind : g->rec.iKind)
            network = network || kind == KIND_NETWORK;
        // The tables may have been filled in this case, so it must return before the comparison
        // with the fresh tables below.
        if (network && front.questions.empty() && !keptAside) return {};
        if (TableBytes(*g) != before) return "a refused current game changed the tables";
        // Exactly one question is right: none would hide the refusal from the player, and two
        // would tell it twice.
        if (front.questions.size() != 1)
            return "a refused current game was told " + std::to_string(front.questions.size()) +
                   " times";
        if (!keptAside || keptBytes != std::vector<uint8_t>(data, data + size))
            return "a refused current game was not kept beside as it was";
        return {};
    }
    if (!front.questions.empty() || keptAside) return "a resumed current game was reported";
    for (int32_t kind : g->rec.iKind)
        if (kind == KIND_NETWORK) return "a current game with a network player was resumed";
    if (std::string e = BrokenRule(*g); !e.empty())
        return "resumed a current game that breaks a rule: " + e;
    // A current game may be resumed with no game under way. It has passed the rules by now, and
    // there is no turn to play on.
    if (g->rec.iPlaying != 1) return {};
    // Start-up with a resumed game, then the timers.
    SetColoursFromScheme(*g);
    ClampView(*g);
    g->undoDepth = 0;
    TakeTurnStartSnapshot(*g);
    return PlayOnAndKeepMoving(*g);
}

// Decodes the bytes as a map, checks the cells and the way back to the file, and then shares a
// playable map out in both modes to see that the land, the colours and the province numbers stay
// sound.
std::string CheckMapFile(const uint8_t* data, size_t size) {
    const std::vector<uint8_t> bytes(data, data + size);
    int cells[BOARD_SIZE];
    for (int& c : cells)
        c = UNTOUCHED_CELL;
    std::string reason;
    if (!DecodeMapFile(bytes, cells, &reason)) {
        for (int c : cells)
            if (c != UNTOUCHED_CELL) return "a refused map file changed the cells";
        if (reason.empty()) return "a map file was refused without a reason";
        return {};
    }
    // A cell the decoder did not write still holds UNTOUCHED_CELL, which is neither value, so an
    // accepted map with gaps in it fails here too.
    for (int i = 0; i < BOARD_SIZE; ++i) {
        if (cells[i] != MAP_SEA && cells[i] != MAP_LAND)
            return "accepted map has cell " + std::to_string(i) + " = " + std::to_string(cells[i]);
        if (cells[i] == MAP_LAND && !IsLandArea(i))
            return "accepted map has land outside the land area at " + std::to_string(i);
    }
    const std::vector<uint8_t> again = EncodeMapFile(cells);
    // A longer file is accepted and its extra bytes are not compared. A shorter one must be caught
    // here, before the loop indexes bytes by the length of the encoding.
    if (bytes.size() < again.size()) return "accepted a map file shorter than its cells";
    for (size_t i = MAP_COMPARED_FROM; i < again.size(); ++i)
        if (again[i] != bytes[i])
            return "accepted map does not encode back to its file at byte " + std::to_string(i);
    // A map may be well formed and still not be fit for a game. That is no fault, but the
    // share-out may be demanded only of a playable one.
    if (!IsPlayableIsland(cells)) return {};

    // A playable map is shared out as a new game does, in both modes.
    const int32_t kinds[MAX_COLOURS] = {KIND_PERSON,   KIND_COMPUTER, KIND_COMPUTER,
                                        KIND_COMPUTER, KIND_COMPUTER, KIND_COMPUTER};
    for (int balanced = 0; balanced <= 1; ++balanced) {
        // The board is made anew for each mode, so that the second share-out does not start from
        // the result of the first. Only land is written below; the other hexes keep the zero
        // values, which the later check expects to read as SEA.
        Board board{};
        int land = 0;
        for (int i = 0; i < BOARD_SIZE; ++i)
            if (cells[i] == MAP_LAND) {
                board[i].content = LAND;
                board[i].colour = 0;
                ++land;
            }
        if (!ShareOutIsland(balanced, board, kinds))
            return "a playable map could not be shared out";
        ProvinceTable provinces{};
        FindProvinces(board, provinces, nullptr, 0);
        int counted = 0;
        for (int i = 0; i < BOARD_SIZE; ++i) {
            const Hex& h = board[i];
            if ((h.content == SEA) != (cells[i] == MAP_SEA))
                return "the share-out changed land and sea at " + std::to_string(i);
            if (h.content != SEA &&
                (h.colour < 0 || h.colour >= MAX_COLOURS || !IsValidContent(h.content)))
                return "the share-out left hex " + std::to_string(i) + " unsound";
            if (h.content != SEA && (h.province < 0 || h.province > MAX_PROVINCE))
                return "the province pass numbered hex " + std::to_string(i) + " out of range";
        }
        // Record 0 is left out, since provinces are numbered from 1. The sum may be below the
        // land, as hexes may belong to no province, but never above it: with 100 land hexes a sum
        // of 90 passes and 101 means that a hex was counted twice.
        for (int p = 1; p < PROVINCE_TABLE_SIZE; ++p)
            counted += provinces[p].count;
        if (counted > land) return "provinces hold more hexes than the map has land";
    }
    return {};
}

// Judges the decoder from both sides: it must accept exactly the files that are long enough and of
// this version. Then every field must be in range, and the options must survive being written and
// read again.
std::string CheckOptions(const uint8_t* data, size_t size) {
    const std::vector<uint8_t> bytes(data, data + size);
    Options o;
    SharedRandom random;
    SetDefaultOptions(o, random);
    const std::vector<uint8_t> before = EncodeOptions(o);
    // The length is tested first, so the version is read only when the input is long enough to
    // hold it.
    const bool wanted =
        size >= OPTIONS_FILE_BYTES && ByteReader(bytes).I32() == OPTIONS_FILE_VERSION;
    if (!DecodeOptions(bytes, o)) {
        if (wanted) return "a whole options file of this version was refused";
        if (EncodeOptions(o) != before) return "a refused options file changed the options";
        return {};
    }
    if (!wanted) return "a short or foreign options file was accepted";
    for (int32_t s : {o.showWarning, o.showTips, o.gameSounds, o.networkSounds})
        if (s != 0 && s != 1) return "a switch of the options is " + std::to_string(s);
    if (o.colourScheme < 0 || o.colourScheme > COLOUR_SCHEME_LAST)
        return "colour scheme out of range";
    if (o.themeIndex < NONE_CHOSEN || o.languageIndex < NONE_CHOSEN) return "index below -1";
    for (const char* text : {o.languageName, o.playerName, o.hostAddress})
        if (std::memchr(text, '\0', OPTION_TEXT_CHARS) == nullptr) return "a text lacks its zero";
    const std::string language = o.languageName;
    // A name is a plain file name if it has no slash of either kind and is not one of the two dot
    // names. "../x" is caught by its slash, while "..." is an ordinary name.
    if (language == "." || language == ".." || language.find_first_of("/\\") != std::string::npos)
        return "the language name leads out of the Languages folder";
    // Both comparisons are strict, so a window with left and right both 0 counts as having no
    // rectangle, and the flag must then be false.
    const bool rect =
        int64_t{o.windowRight} > o.windowLeft && int64_t{o.windowBottom} > o.windowTop;
    if (o.hasWindowRect != rect) return "the window rectangle flag does not match its corners";
    Options again;
    // The flag is compared separately because it is worked out from the corners, so equal
    // encodings alone would not vouch for it.
    if (!DecodeOptions(EncodeOptions(o), again) || EncodeOptions(again) != EncodeOptions(o) ||
        again.hasWindowRect != o.hasWindowRect)
        return "sound options do not read back as they were";
    return {};
}

// There is no refusal to test here: any input must give a full table, with the defaults wherever
// the file has no whole entry.
std::string CheckHighScores(const uint8_t* data, size_t size) {
    const std::vector<uint8_t> bytes(data, data + size);
    HighScoreTable scores;
    for (HighScore& s : scores)
        s = {INT32_MIN, INT32_MIN};
    // The entries were set to INT32_MIN beforehand. One that the decoder leaves out keeps a
    // negative day and is reported below.
    DecodeHighScores(bytes, scores);
    // The division drops a partial entry at the end. A file two and a half entries long has two
    // whole ones, so from the third entry on the defaults are demanded.
    const size_t whole = size / HIGH_SCORE_BYTES;
    for (size_t n = 0; n < scores.size(); ++n) {
        const HighScore& s = scores[n];
        if (s.best < SCORE_BEST_MIN || s.best > SCORE_BEST_MAX)
            return "score " + std::to_string(n) + " has best " + std::to_string(s.best);
        if (s.day < 0) return "score " + std::to_string(n) + " has day " + std::to_string(s.day);
        if (n >= whole && !(s.best == 0 && s.day == NO_WIN_DAY))
            return "score " + std::to_string(n) + " beyond the file is not the default";
    }
    HighScoreTable again;
    DecodeHighScores(EncodeHighScores(scores), again);
    if (again != scores) return "sound scores do not read back as they were";
    return {};
}

std::string CheckLanguageFile(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    TextTable table;
    LanguageFileReport report;
    table.LoadFromBytes(bytes, &report);
    if (table.PoolBytes() > TEXT_POOL_LIMIT) return "the text pool is over its limit";
    for (size_t k = 0; k < report.numbers.size(); ++k) {
        const int n = report.numbers[k];
        if (n < 0 || n >= TEXT_NUMBERS) return "reported text number " + std::to_string(n);
        // Each number must be greater than the one before, so a text that occurs twice in the file
        // may be listed only once.
        if (k > 0 && report.numbers[k - 1] >= n) return "reported text numbers not ascending";
    }
    // Walks the reported numbers and all text numbers side by side, which works because the list
    // was just proved to ascend. With 2 and 5 in the list, next moves on at n = 2 and at n = 5,
    // and every other n must be missing from the table.
    size_t next = 0;
    for (int n = 0; n < TEXT_NUMBERS; ++n) {
        const bool listed = next < report.numbers.size() && report.numbers[next] == n;
        if (listed) ++next;
        if (table.Has(n) != listed)
            return "text " + std::to_string(n) +
                   " is stored but not listed, or listed but not stored";
        const char* text = table.TextOf(n);
        if (text == nullptr) return "no text at all for " + std::to_string(n);
        if (!listed && std::strcmp(text, TEXT_MISSING) != 0) return "a missing text is not ???";
        if (std::strlen(text) > static_cast<size_t>(TEXT_LINE_LIMIT))
            return "text " + std::to_string(n) + " is longer than a line may be";
    }
    for (int n : {-1, TEXT_NUMBERS, INT_MIN, INT_MAX})
        if (std::strcmp(table.TextOf(n), TEXT_OUT_OF_RANGE) != 0)
            return "a number out of range is not !!!";
    // Line numbers of the report lie inside the file.
    size_t lineEnds = 0;
    // A carriage return and a line feed count separately, so a pair of them counts as two ends.
    // The total is therefore an upper bound: two lines parted by one pair give a last line of 3.
    // The 1 added below is for a last line without an end.
    for (char c : bytes)
        lineEnds += (c == '\n' || c == '\r') ? 1 : 0;
    const long lastLine = static_cast<long>(lineEnds) + 1;
    for (const std::vector<int>* lines :
         {&report.malformedLines, &report.longLines, &report.poolFullLines})
        for (int line : *lines)
            if (line < 1 || line > lastLine)
                return "reported line " + std::to_string(line) + " is not in the file";
    return {};
}

// Loads the same bytes twice, once straight from memory and once through a file, and demands equal
// texts. This tests the reading in pieces, where a line may be cut anywhere.
std::string CheckLanguageFileAsRead(const uint8_t* data, size_t size) {
    const std::string folder = Scratch() + "language/";
    std::filesystem::create_directories(folder + "Languages");
    if (!WriteBytes(folder + "Languages/Fuzz.txt", data, size)) {
        std::perror("vell fuzz: writing the language file");
        std::abort();
    }
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    TextTable expected;
    LanguageFileReport expectedReport;
    expected.LoadFromBytes(bytes, &expectedReport);
    const bool usable = !expectedReport.numbers.empty();
    // A file without a single text makes LoadLanguageFile return 0 and leave the built-in English
    // in the table, so the expected table is filled in the same way before the texts are compared.
    if (!usable) expected.LoadBuiltinEnglish();

    TextTable table;
    LanguageFileReport report;
    const int loaded = LoadLanguageFile(table, folder, "Fuzz", &report);
    if (loaded != (usable ? 1 : 0))
        return usable ? "a language file with texts was not loaded"
                      : "a language file without a text was loaded";
    if (usable && (report.numbers != expectedReport.numbers ||
                   report.malformedLines != expectedReport.malformedLines ||
                   report.longLines != expectedReport.longLines ||
                   report.poolFullLines != expectedReport.poolFullLines))
        return "the file read in chunks reports other lines than its bytes";
    for (int n = 0; n < TEXT_NUMBERS; ++n)
        if (std::strcmp(table.TextOf(n), expected.TextOf(n)) != 0)
            return "text " + std::to_string(n) + " read from the file differs from its bytes";
    return {};
}

std::string CheckOldHighScores(const uint8_t* data, size_t size) {
    const std::string folder = Scratch() + "scores/";
    std::filesystem::create_directories(folder);
    // The check is about the fallback to the older file, so a file under the present name must not
    // be there to be read first.
    std::remove((folder + HIGH_SCORES_FILE).c_str());
    if (!WriteBytes(folder + OLD_HIGH_SCORES_FILE, data, size)) {
        std::perror("vell fuzz: writing the older score file");
        std::abort();
    }
    HighScoreTable read, expected;
    for (HighScore& s : read)
        s = {INT32_MIN, INT32_MIN};
    if (ReadHighScores(folder, read) != 1) return "the older score file was not read";
    // Only the first HIGH_SCORES_FILE_BYTES of the older file may count. A longer input is cut
    // here to the same length before it is decoded for comparison.
    const std::vector<uint8_t> bytes(data, data + std::min(size, HIGH_SCORES_FILE_BYTES));
    DecodeHighScores(bytes, expected);
    if (read != expected) return "the older score file reads otherwise than its bytes decode";
    return {};
}

// Only claims of a length are tested. The result -1 passes for every file, while 0 or more is
// allowed only for a file with the right marks and room for its headers.
std::string CheckWaveLength(const uint8_t* data, size_t size) {
    const std::string path = Scratch() + "Fuzz.wav";
    if (!WriteBytes(path, data, size)) {
        std::perror("vell fuzz: writing the wave file");
        std::abort();
    }
    const int ms = WaveFileDurationMs(path);
    if (ms < -1) return "a wave length below -1";
    // The marks stand at bytes 0 to 3 and 8 to 11. The size field between them is not looked at,
    // so a wrong size there does not matter to this check.
    const bool riff =
        size >= 12 && std::memcmp(data, "RIFF", 4) == 0 && std::memcmp(data + 8, "WAVE", 4) == 0;
    if (ms >= 0 && !riff) return "a length for a file that is no RIFF/WAVE file";
    // The sum of the headers is 12 + 8 + 16 + 8 = 44 bytes, so a file of 43 bytes cannot have a
    // length, not even 0.
    if (ms >= 0 && size < WAVE_HEADERS_BYTES) return "a length for a file too short for one";
    return {};
}

// ---- The host's receive path ----

namespace {

// The set-up of the network check: island, colours, and the ticks allowed
// before the connection under test must have its turn.
constexpr int NET_ISLAND = 5;
constexpr int NET_COLOURS = 3;
constexpr int NET_SETUP_TICKS = 5000;
constexpr int32_t FUZZ_NET_ID = 77, HONEST_NET_ID = 78;
constexpr const char* FUZZ_NAME = "Fuzz";

// Takes what reaches the connection under test and forgets it.
class Discard : public net::TransportEvents {
  public:
    // The id is kept because NetTable::Send needs it to address the link; it is known only after
    // the network has been pumped.
    void Opened(net::ConnectionId id) override { link = id; }
    void Received(net::ConnectionId, const uint8_t*, size_t) override {}
    void Closed(net::ConnectionId) override {}
    net::ConnectionId link = net::NO_CONNECTION;
};

// A permanent server on program `id` of the network, for `game`.
std::unique_ptr<net::NetSession> HostOn(net::MemoryNetwork& network,
                                        net::MemoryNetwork::ProgramId id, Game& game) {
    auto host = std::make_unique<net::NetSession>(game, network.TransportOf(id));
    // The session is named as the receiver of events before it starts to host, so no event of a
    // new connection can be missed.
    network.SetEvents(id, host.get());
    host->Host(NET_PERMANENT, {});
    return host;
}

// A program `id` joined to the host as `self`, its connect attempt answered.
std::unique_ptr<net::NetSession> JoinOn(net::MemoryNetwork& network,
                                        net::MemoryNetwork::ProgramId id,
                                        net::MemoryNetwork::ProgramId hostId, Game& game,
                                        const net::PlayerIdentity& self) {
    auto joined = std::make_unique<net::NetSession>(game, network.TransportOf(id));
    network.SetEvents(id, joined.get());
    // The identity is handed over before the connection is made, so it is there when the link
    // opens. Pump then carries the attempt and the answer, and the caller gets a session that has
    // been through both.
    joined->Join(self);
    network.Connect(id, hostId);
    network.Pump();
    return joined;
}

// The game both network checks play: NET_COLOURS colours on NET_ISLAND, no
// time limit, the computer at its weakest; false when it does not start.
bool StartHostedGame(Game& hostGame, net::NetSession& host, net::MemoryNetwork& network) {
    // The settings go into the host's record before the start, because the start sends the game
    // out to the joined programs. Pump then delivers it, so all programs have the game on return.
    GameRecord& rec = hostGame.rec;
    rec.iColours = NET_COLOURS;
    rec.iIsland = NET_ISLAND;
    rec.iTimeLimit = 0;
    rec.iDifficulty = 1;
    for (int32_t& level : rec.iLevel)
        level = 0;
    if (!host.StartNetworkGame(false)) return false;
    network.Pump();
    return true;
}

// A host, an honest joined program and the connection under test.
struct NetTable {
    net::MemoryNetwork network;
    Game hostGame, honestGame;
    std::unique_ptr<net::NetSession> host, honest;
    Discard fuzz;
    net::MemoryNetwork::ProgramId hostId = 0, honestId = 0, fuzzId = 0;
    int fuzzColour = -1;

    // The sessions end here while the games, the network and the Discard are still alive. Left to
    // the order of the members, the Discard, declared after the sessions, would be destroyed
    // before them.
    ~NetTable() {
        honest.reset();
        host.reset();
    }

    // Pump runs at once, so the host has dealt with these bytes on return and the next piece
    // arrives as a separate delivery.
    void Send(const uint8_t* data, size_t size) {
        network.TransportOf(fuzzId).Send(fuzz.link, data, size);
        network.Pump();
    }

    // One tick of both programs: the honest program plays its turns with
    // the computer player and streams them, the host plays the computer's.
    void Tick() {
        // Nothing is done for the connection under test: when its colour is on turn, no one here
        // plays for it and only the timers of the host go on.
        if (honest->MyTurn()) {
            if (!honestGame.iComputerMoving) AutoMoveCommand(honestGame);
            StepTimerTick(honestGame);
            honest->SendChangedHexes();
        }
        StepTimerTick(hostGame);
        network.Pump();
    }

    // Everything up to the turn of the connection under test; false when
    // it never came.
    bool SetUp() {
        // The connection under test speaks the protocol by hand, with no session of its own, so
        // its connect attempt is encoded and sent here. The honest program connects after it
        // through a real session.
        hostId = network.AddProgram("127.0.0.1");
        host = HostOn(network, hostId, hostGame);
        fuzzId = network.AddProgram("127.0.0.2");
        network.SetEvents(fuzzId, &fuzz);
        network.Connect(fuzzId, hostId);
        network.Pump();
        protocol::ConnectAttempt attempt;
        attempt.netId = FUZZ_NET_ID;
        attempt.name = FUZZ_NAME;
        const protocol::Bytes hello = protocol::Encoded(attempt);
        Send(hello.data(), hello.size());
        honestId = network.AddProgram("127.0.0.3");
        honest = JoinOn(network, honestId, hostId, honestGame, {HONEST_NET_ID, "Honest", 1, 2, 3});

        if (!StartHostedGame(hostGame, *host, network)) return false;
        // The host chooses the colours, so the colour of the connection is looked up by name after
        // the start. It stays -1 if the host dropped the connection or gave it none.
        for (const net::ConnectionInfo& c : host->Connections())
            if (c.name == FUZZ_NAME) fuzzColour = c.colour;
        if (fuzzColour < 0) return false;
        const GameRecord& rec = hostGame.rec;
        for (int t = 0; t < NET_SETUP_TICKS; ++t) {
            // The test comes before the tick, so the board is kept as soon as the turn is seen,
            // before another tick can change it. MoveFault measures everything against this copy.
            if (rec.iCurrentColour == fuzzColour && GameRunning(hostGame)) {
                turnStart = hostGame.board;
                turnDay = rec.iDay;
                return true;
            }
            Tick();
        }
        return false;
    }

    // The board when the connection under test began its turn.
    Board turnStart{};
    int turnDay = 0;
};

// What no move of the connection under test can do within its turn, on the
// host's board: money of no colour grows (purchases and captures only take
// it; a merge adds two treasuries into one), every hex it holds now joins
// land it held at the turn start through hexes it holds (a capture touches
// its land), and every level of man and every castle it has gained was
// paid for (a man 10 a level, a castle 15) out of its treasuries.
std::string MoveFault(const NetTable& t) {
    // Compares sums over the whole board instead of following single moves, so it needs no
    // knowledge of which messages the host took and which it refused.
    const Game& g = t.hostGame;
    if (g.rec.iCurrentColour != t.fuzzColour || g.rec.iDay != t.turnDay || !GameRunning(g))
        return {}; // the turn has ended: the next turn start adds income
    const Board& now = g.board;
    const Board& was = t.turnStart;
    const int c = t.fuzzColour;
    long money[MAX_COLOURS] = {}, moneyWas[MAX_COLOURS] = {};
    long levels = 0, levelsWas = 0, castles = 0, castlesWas = 0;
    for (int i = 0; i < BOARD_SIZE; ++i) {
        const Hex& h = now[static_cast<size_t>(i)];
        const Hex& w = was[static_cast<size_t>(i)];
        // The colour is tested before it is used as an index, so a broken board cannot make the
        // check itself write outside the arrays.
        if (h.content == CAPITAL && h.colour >= 0 && h.colour < MAX_COLOURS)
            money[h.colour] += h.treasury;
        if (w.content == CAPITAL && w.colour >= 0 && w.colour < MAX_COLOURS)
            moneyWas[w.colour] += w.treasury;
        // Levels are added up instead of men being counted, so that joining two men of level 1
        // into one of level 2 leaves the sum at 2 and seems to cost nothing, as it should.
        if (h.colour == c) levels += StrengthOf(h.content), castles += h.content == CASTLE;
        if (w.colour == c) levelsWas += StrengthOf(w.content), castlesWas += w.content == CASTLE;
    }
    for (int k = 0; k < MAX_COLOURS; ++k)
        if (money[k] > moneyWas[k])
            return "the treasuries of colour " + std::to_string(k) + " grew from " +
                   std::to_string(moneyWas[k]) + " to " + std::to_string(money[k]);
    // Each kind is held at 0 from below, so a loss of one cannot pay for a gain of the other: two
    // levels more and one castle less make 20, not 5.
    const long gained = MAN_PRICE * std::max(0L, levels - levelsWas) +
                        CASTLE_PRICE * std::max(0L, castles - castlesWas);
    // With 40 in the treasuries at the start and 15 now, 25 went out. A level and a castle, 10 +
    // 15, just pass; three levels, worth 30, are reported.
    if (gained > moneyWas[c] - money[c])
        return "men and castles worth " + std::to_string(gained) + " appeared for " +
               std::to_string(moneyWas[c] - money[c]) + " spent";
    // Every hex of the colour reaches its land of the turn start.
    std::vector<int> reached(BOARD_SIZE, 0), todo;
    // The fill starts from all hexes the colour held at the turn start and still holds, and
    // spreads over the land it holds now. A chain of captures is reached link by link, whatever
    // the order in which they were made.
    for (int i = 0; i < BOARD_SIZE; ++i)
        if (now[static_cast<size_t>(i)].colour == c && now[static_cast<size_t>(i)].content != SEA &&
            was[static_cast<size_t>(i)].colour == c && was[static_cast<size_t>(i)].content != SEA) {
            // A hex is marked when it is put on the list, not when it is taken off, so it gets
            // there only once and the loop must end.
            reached[static_cast<size_t>(i)] = 1;
            todo.push_back(i);
        }
    while (!todo.empty()) {
        const int i = todo.back();
        todo.pop_back();
        for (int off : NEIGHBOUR_OFFSETS) {
            const int n = i + off;
            // An offset from a hex at the edge can lead outside the array, so the range is tested
            // before the index is used; index 0 is left out as well.
            if (n <= 0 || n >= BOARD_SIZE || reached[static_cast<size_t>(n)]) continue;
            const Hex& h = now[static_cast<size_t>(n)];
            if (h.content == SEA || h.colour != c) continue;
            reached[static_cast<size_t>(n)] = 1;
            todo.push_back(n);
        }
    }
    for (int i = 0; i < BOARD_SIZE; ++i)
        if (now[static_cast<size_t>(i)].content != SEA && now[static_cast<size_t>(i)].colour == c &&
            !reached[static_cast<size_t>(i)])
            return "hex " + std::to_string(i) + " was taken away from all the colour's land";
    return {};
}

std::string MirrorFault(NetTable& t, const char* when) {
    // A program that is no longer joined gets no more changes from the host, so its board has
    // nothing to mirror.
    if (t.honestGame.iNetworkStatus != NET_JOINED) return {};
    if (BoardDigest(t.honestGame.board) != BoardDigest(t.hostGame.board))
        return std::string(when) + ", the honest program's board no longer mirrors the host's";
    return {};
}

} // namespace

// Feeds the bytes to a host as if a joined player had sent them during its turn. Then the host's
// game must keep its rules, the honest player must still see the same board, and only possible
// moves may have been made.
std::string CheckNetHost(const uint8_t* data, size_t size) {
    auto t = std::make_unique<NetTable>();
    if (!t->SetUp()) return "the network game did not reach the turn of the connection";
    if (size > 0) {
        // The first byte sets the size of the pieces and is not sent. With 3 in front of seven
        // bytes the pieces hold 3, 3 and 1 bytes; with 0 all seven go at once. An input of one
        // byte sends nothing.
        const size_t piece = data[0] ? data[0] : size;
        for (size_t at = 1; at < size; at += piece)
            t->Send(data + at, std::min(piece, size - at));
    }
    if (std::string e = BrokenRule(t->hostGame); !e.empty())
        return "after the hostile bytes, the game breaks a rule: " + e;
    if (std::string e = MirrorFault(*t, "after the hostile bytes"); !e.empty()) return e;
    // This has to be judged before the game plays on, since the copy of the board and the day are
    // those of the turn under way.
    if (std::string e = MoveFault(*t); !e.empty())
        return "after the hostile bytes, the host accepted what no move does: " + e;
    // The host may drop the connection under test, which leaves one. It must keep the honest
    // program, so none is a fault, and more than two would mean that a link was counted twice.
    if (t->host->ConnectionCount() < 1 || t->host->ConnectionCount() > 2)
        return "the host counts " + std::to_string(t->host->ConnectionCount()) + " connections";
    for (int k = 0; k < NET_PLAY_TICKS; ++k) {
        t->Tick();
        if (k % CLOCK_EVERY == 0) ClockTimerTick(t->hostGame);
    }
    if (std::string e = CheckStillSaves(t->hostGame, "after playing on"); !e.empty()) return e;
    // The honest program must have followed everything the host did while playing on, including
    // the turns after that of the connection under test.
    return MirrorFault(*t, "after playing on");
}

// Builds starting inputs from the same set-up as the check, so that they name a colour and hexes
// which exist in that game. If the set-up fails, the list is empty.
std::vector<std::pair<std::string, std::vector<uint8_t>>> NetHostSeeds() {
    using namespace protocol;
    auto t = std::make_unique<NetTable>();
    if (!t->SetUp()) return {};
    const Board& board = t->hostGame.board;
    const int colour = t->fuzzColour;
    int own = -1, sea = -1;
    for (int i = 0; i < BOARD_SIZE; ++i) {
        if (own < 0 && board[i].content != SEA && board[i].colour == colour) own = i;
        // The sea hex is taken from inside the land area, so that turning it into land breaks only
        // the rule that land and sea stay as they are, not the rule about where land may lie.
        if (sea < 0 && board[i].content == SEA && IsLandArea(i)) sea = i;
    }
    const auto join = [](std::initializer_list<Bytes> parts) {
        std::vector<uint8_t> out = {0}; // all at once
        for (const Bytes& p : parts)
            out.insert(out.end(), p.begin(), p.end());
        return out;
    };
    Bytes world, empty, endTurn, bad;
    EncodeWorld(board, 0, world);
    EncodeEmpty(NET_UPDATE_SCREEN, empty);
    EncodeEmpty(NET_END_TURN, endTurn);
    Board land = board;
    land[static_cast<size_t>(sea)].content = LAND;
    land[static_cast<size_t>(sea)].colour = static_cast<int16_t>(colour);
    EncodeWorld(land, 0, bad);
    const Hex& h = board[static_cast<size_t>(own)];
    // The message repeats what the hex already holds, so it is well formed and fits the board
    // without buying or capturing anything.
    const Bytes change = Encoded(ChangeHex{own, colour, h.content, h.moved, h.treasury, 1});
    const Bytes holding = Encoded(Holding{300, 200, MAN1, 1});
    std::vector<uint8_t> turn = join({holding, change, world, empty, endTurn});
    std::vector<uint8_t> split = turn;
    split[0] = 7; // in pieces of 7 bytes
    Bytes oversize;
    // Only a header is written, announcing one byte more than is allowed, and no payload follows
    // it; the header alone has to settle the matter.
    PutHeader(oversize, NET_CHAT, MAX_PAYLOAD_BYTES + 1);
    return {
        {"turn.bin", turn},
        {"turn-in-pieces.bin", split},
        {"chat.bin",
         join({Encoded(MakeChatRecord("hello", std::string(FUZZ_NAME) + " says:", nullptr)),
               Encoded(ChatTyping{FUZZ_NAME}), Encoded(NetSound{11})})},
        {"surrender.bin", join({Encoded(Surrender{colour})})},
        {"victory.bin", join({Encoded(Victory{colour})})},
        {"sea-into-land.bin", join({bad, endTurn})},
        {"oversize-header.bin", join({holding, oversize})},
    };
}

namespace {

// A host, an honest joined program and the joined program under test.
struct JoinedTable {
    net::MemoryNetwork network;
    Game hostGame, honestGame, testedGame;
    std::unique_ptr<net::NetSession> host, honest, tested;
    net::MemoryNetwork::ProgramId hostId = 0, honestId = 0, testedId = 0;
    // The host's end of the tested program's link.
    net::ConnectionId testedAtHost = net::NO_CONNECTION;
    int testedColour = -1;

    // The joined sessions end before the host, and all three before the games and the network they
    // work on.
    ~JoinedTable() {
        tested.reset();
        honest.reset();
        host.reset();
    }

    // Bytes from the host's end of the link, as if the host had sent them.
    void SendFromHost(const uint8_t* data, size_t size) {
        // The bytes go out on the host's end of the link past its session, so the host's own state
        // knows nothing of them while the tested program receives them like any other message from
        // the host.
        network.TransportOf(hostId).Send(testedAtHost, data, size);
        network.Pump();
    }

    // One tick of every program: each joined program plays its turns with
    // the computer player and streams them, the host plays the computer's.
    void Tick() {
        // Both joined programs are driven alike, because the tested one has a real session and
        // must also be able to play its own turns after the bytes have arrived.
        for (auto [session, game] :
             {std::pair{tested.get(), &testedGame}, std::pair{honest.get(), &honestGame}}) {
            if (!session->MyTurn()) continue;
            if (!game->iComputerMoving) AutoMoveCommand(*game);
            StepTimerTick(*game);
            session->SendChangedHexes();
        }
        StepTimerTick(hostGame);
        network.Pump();
    }

    bool SetUp() {
        hostId = network.AddProgram("127.0.0.1");
        host = HostOn(network, hostId, hostGame);
        testedId = network.AddProgram("127.0.0.2");
        tested = JoinOn(network, testedId, hostId, testedGame, {FUZZ_NET_ID, FUZZ_NAME, 4, 5, 6});
        honestId = network.AddProgram("127.0.0.3");
        honest = JoinOn(network, honestId, hostId, honestGame, {HONEST_NET_ID, "Honest", 1, 2, 3});

        if (!StartHostedGame(hostGame, *host, network)) return false;
        for (const net::ConnectionInfo& c : host->Connections())
            if (c.name == FUZZ_NAME) {
                testedAtHost = c.id;
                testedColour = c.colour;
            }
        // Host and tested program must agree on the colour, otherwise the messages made for that
        // colour would not be about the tested program.
        if (testedColour < 0 || tested->OwnColour() != testedColour) return false;
        for (int t = 0; t < NET_SETUP_TICKS; ++t) {
            // The tested program is asked instead of the host, since the bytes are meant to arrive
            // when it believes itself to be on turn.
            if (tested->MyTurn()) return true;
            Tick();
        }
        return false;
    }
};

// The rules of a game, where a joined program may also have no colour to
// move yet (between the host's game starts and its first player number).
std::string JoinedBrokenRule(Game& g) {
    const int current = g.rec.iCurrentColour;
    // A colour of -1 is covered up only once a day has begun. With day -1 it stays and is
    // reported, as BrokenRule allows only MAX_COLOURS as an extra value there.
    if (current == -1 && g.rec.iDay >= 0) g.rec.iCurrentColour = 0;
    std::string e = BrokenRule(g);
    // The real value goes back in whether or not a rule was broken, so the game plays on from the
    // state it was in.
    g.rec.iCurrentColour = current;
    return e;
}

} // namespace

// The counterpart of CheckNetHost, with the bytes coming from the host's side. The two boards are
// not compared here, since bytes the host never meant to send may well make the tested program's
// board differ from the host's.
std::string CheckNetJoined(const uint8_t* data, size_t size) {
    auto t = std::make_unique<JoinedTable>();
    if (!t->SetUp()) return "the network game did not reach the turn of the joined program";
    if (size > 0) {
        const size_t piece = data[0] ? data[0] : size;
        for (size_t at = 1; at < size; at += piece)
            t->SendFromHost(data + at, std::min(piece, size - at));
    }
    if (std::string e = JoinedBrokenRule(t->testedGame); !e.empty())
        return "after the hostile bytes, the joined game breaks a rule: " + e;
    for (int k = 0; k < NET_PLAY_TICKS; ++k) {
        t->Tick();
        if (k % CLOCK_EVERY == 0) {
            ClockTimerTick(t->hostGame);
            ClockTimerTick(t->testedGame);
        }
    }
    if (std::string e = JoinedBrokenRule(t->testedGame); !e.empty())
        return "after playing on, the joined game breaks a rule: " + e;
    if (std::string e = CheckStillSaves(t->hostGame, "after playing on, at the host"); !e.empty())
        return e;
    const int current = t->testedGame.rec.iCurrentColour;
    // CheckStillSaves uses BrokenRule without the exception for a joined program, so a missing
    // colour is replaced by 0 here. It is not put back because this is the last use of the game.
    t->testedGame.rec.iCurrentColour = current < 0 ? 0 : current;
    return CheckStillSaves(t->testedGame, "after playing on, at the joined program");
}

// Messages that a host sends, built for the colour the tested program has in this set-up; an empty
// list if that turn is never reached.
std::vector<std::pair<std::string, std::vector<uint8_t>>> NetJoinedSeeds() {
    using namespace protocol;
    auto t = std::make_unique<JoinedTable>();
    if (!t->SetUp()) return {};
    const Board& board = t->hostGame.board;
    const int colour = t->testedColour;
    int own = -1;
    for (int i = 0; i < BOARD_SIZE && own < 0; ++i)
        if (board[i].content != SEA && board[i].colour == colour) own = i;
    const auto join = [](std::initializer_list<Bytes> parts) {
        std::vector<uint8_t> out = {0}; // all at once
        for (const Bytes& p : parts)
            out.insert(out.end(), p.begin(), p.end());
        return out;
    };
    Bytes world, update, starts, ok, wrong;
    EncodeWorld(board, 0, world);
    EncodeEmpty(NET_UPDATE_SCREEN, update);
    EncodeEmpty(NET_GAME_STARTS, starts);
    EncodeEmpty(NET_CONNECTED_OK, ok);
    EncodeEmpty(NET_WRONG_VERSION, wrong);
    const Hex& h = board[static_cast<size_t>(own)];
    const Bytes change = Encoded(ChangeHex{own, colour, h.content, h.moved, h.treasury, 1});
    PlayerSetup setup;
    for (int i = 0; i < NET_COLOURS; ++i) {
        // The set-up must agree with the colour the tested program already has: that one is marked
        // as its own and the others as the computer's.
        setup.colours[static_cast<size_t>(i)].kind = i == colour ? SETUP_OWN : SETUP_COMPUTER;
        setup.colours[static_cast<size_t>(i)].name = "Side " + std::to_string(i);
    }
    setup.island = NET_ISLAND;
    GameInProgress progress;
    // The colour after the tested one, going round at the end: with three colours, colour 2 is
    // followed by (2 + 1) % 3 = 0.
    progress.currentColour = (colour + 1) % NET_COLOURS;
    progress.day = 3;
    // Day 3 goes with four rows, one for each of the days 0 to 3.
    progress.rows.assign(4, DayStats{});
    GraphData graph;
    graph.day = 1;
    // A whole turn as a joined program sees it: a piece held just outside the left edge, a change,
    // the world, and then the turn passing to the next colour.
    std::vector<uint8_t> turn =
        join({Encoded(Holding{-7, 40, MAN1, 1}), change, world, update,
              Encoded(PlayerNumber{(colour + 1) % NET_COLOURS, 0}), update});
    std::vector<uint8_t> split = turn;
    split[0] = 5; // in pieces of 5 bytes
    Bytes oversize;
    PutHeader(oversize, NET_WHOLE_WORLD, MAX_PAYLOAD_BYTES + 1);
    return {
        {"turn.bin", turn},
        {"turn-in-pieces.bin", split},
        {"setup-and-graph.bin", join({Encoded(setup), Encoded(graph), update})},
        {"chat.bin", join({Encoded(MakeChatRecord("hello", "Host says:", nullptr)),
                           Encoded(ChatTyping{"Host"}), Encoded(NetSound{11})})},
        {"victory.bin", join({world, update, Encoded(Victory{colour})})},
        {"next-game.bin", join({Encoded(Victory{(colour + 1) % NET_COLOURS}), Encoded(setup),
                                Encoded(PlayerNumber{0, 0}), world, starts, update})},
        {"late-joiner.bin", join({ok, Encoded(setup), Encoded(progress), world, update})},
        {"wrong-version.bin", join({wrong})},
        {"oversize-header.bin", join({change, oversize})},
    };
}

} // namespace vell::fuzz
