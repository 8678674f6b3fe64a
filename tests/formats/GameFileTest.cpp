// Tests of the game-file format: file sizes by day, round trips byte for
// byte, network players on reading, the current game, and damaged, cut-off
// and hostile files that must leave the game untouched.
#include "formats/GameFile.h"

#include "formats/ProgramFiles.h"
#include "model/Game.h"
#include "model/Limits.h"
#include "support/FileFixtures.h"
#include "support/RecordingFrontEnd.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace vell {
namespace {

using test::Get32;
using test::MakePlayedGame;
using test::Put16;
using test::Put32;
using test::ReadAll;
using test::ScratchFolder;
using test::TableBytes;

// Where things stand in a game file.
constexpr size_t RECORD_AT = 4;
// Each start is the previous block's start plus its size: four bytes of version, the record, the
// board, the provinces, then the day history. Resizing one block moves the ones after it, and with
// them the places that the damage cases below aim at.
constexpr size_t BOARD_AT = RECORD_AT + GAME_RECORD_BYTES;
constexpr size_t PROVINCES_AT = BOARD_AT + BOARD_SIZE * HEX_BYTES;
constexpr size_t DAYS_AT = PROVINCES_AT + PROVINCE_TABLE_SIZE * PROVINCE_BYTES;
// The part before the day history does not depend on the day. It is the whole of a file saved on
// day -1, 42316 bytes in the size test below.
static_assert(DAYS_AT == GAME_FILE_FIXED_BYTES);

// Callers pass offsetof(GameRecord, ...), so this holds only while the record lies in the file as
// it lies in memory. Offset 0 gives byte 4, just past the version.
constexpr size_t RecordField(size_t offset) {
    return RECORD_AT + offset;
}
// Words are two bytes wide and count from the start of the hex, so word 16 begins 32 bytes into
// it. The damage cases use word 0 for the content, 1 for the colour and 2 for the province number.
constexpr size_t HexWord(int hex, int word) {
    return BOARD_AT + hex * HEX_BYTES + 2 * word;
}
// Same scheme in the province table: word 0 is the hex count, 1 the capital and 2 the strongest
// man. ProvinceWord(3, 1) is thus two bytes into the entry of province 3.
constexpr size_t ProvinceWord(int p, int word) {
    return PROVINCES_AT + p * PROVINCE_BYTES + 2 * word;
}

TEST(GameFileTest, FileSizeFollowsTheDay) {
    struct Case {
        int32_t day;
        size_t bytes;
    };
    // Each stored day adds 48 bytes to the 42316 fixed ones, and day numbers start at 0, so day 10
    // stores 11 days: 42316 + 11 * 48 = 42844. The history is full at 300 days, reached on day 299
    // (42316 + 300 * 48 = 56716); later days do not make the file longer.
    const Case cases[] = {{-1, 42316},  {0, 42364},   {10, 42844},  {298, 56668},
                          {299, 56716}, {300, 56716}, {5000, 56716}};
    ScratchFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE("iDay " + std::to_string(c.day));
        auto game = std::make_unique<Game>();
        MakePlayedGame(*game);
        game->rec.iDay = c.day;
        if (c.day == -1) game->rec.iCurrentColour = MAX_COLOURS; // as StartGame leaves it
        const std::string path = folder / "sized.vel";
        ASSERT_EQ(WriteGameFile(*game, path), 1);
        EXPECT_EQ(ReadAll(path).size(), c.bytes);

        // And it reads back: the stored days as they were, the rest zero.
        auto back = std::make_unique<Game>();
        // The target is a new Game, and the loop below runs over the whole history, so it also
        // catches a reader that puts days in the wrong slots or fills slots past the stored ones.
        ASSERT_EQ(ReadGameFile(*back, path), 1);
        const int stored = StoredDays(c.day);
        for (int d = 0; d < DAY_HISTORY; ++d)
            ASSERT_EQ(back->dayStats[d], d < stored ? game->dayStats[d] : DayStats{})
                << "day " << d;
    }
}

TEST(GameFileTest, RoundTripKeepsEveryByte) {
    ScratchFolder folder;
    auto game = std::make_unique<Game>();
    MakePlayedGame(*game);
    game->rec.iKind[2] = KIND_COMPUTER; // no network player: nothing is converted
    const std::string path = folder / "round.vel";
    ASSERT_EQ(WriteGameFile(*game, path), 1);

    // The file is exactly the encoding of the tables, in the documented order.
    const auto bytes = ReadAll(path);
    // Comparing with the encoder alone would miss a mistake shared by writer and reader, so the
    // checks after this one look at fixed places in the bytes for known values.
    EXPECT_EQ(bytes, EncodeGameFile(game->rec, game->board, game->provinces, game->dayStats));
    EXPECT_EQ(Get32(bytes, 0), GAME_FILE_VERSION);
    EXPECT_EQ(Get32(bytes, RecordField(offsetof(GameRecord, iDay))), 10);
    EXPECT_EQ(Get32(bytes, RecordField(offsetof(GameRecord, iColours))), 4);
    // The file path is the first field of the record, hence offset 0. The string is built up to
    // the first zero byte, so what follows the terminator in the field is not compared here.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes[RecordField(0)])),
              "/home/player/games/tenth day.vel");

    auto back = std::make_unique<Game>();
    MakePlayedGame(*back, 5); // a different game is overwritten wholly
    ASSERT_EQ(ReadGameFile(*back, path), 1);
    // Only the days up to the current one are in the file, 11 of them on day 10, and the reader
    // zeroes the others. The original must be zeroed from index 11 on as well, or the comparison
    // of all table bytes would fail.
    for (int d = StoredDays(game->rec.iDay); d < DAY_HISTORY; ++d)
        game->dayStats[d] = DayStats{};
    EXPECT_EQ(TableBytes(*back), TableBytes(*game));
    EXPECT_EQ(back->board, game->board);
    EXPECT_EQ(back->provinces, game->provinces);
}

TEST(GameFileTest, NetworkPlayersOpenAsComputerPlayers) {
    ScratchFolder folder;
    auto game = std::make_unique<Game>();
    MakePlayedGame(*game); // colour 2 is a network player at level 1
    const std::string path = folder / "network.vel";
    ASSERT_EQ(WriteGameFile(*game, path), 1);

    auto back = std::make_unique<Game>();
    ASSERT_EQ(ReadGameFile(*back, path), 1);
    // The conversion happens on reading: the kind changes, while the level stays as saved. Tests
    // that compare whole tables after ReadGameFile must therefore first take the network player
    // out, as the round trip does.
    EXPECT_EQ(back->rec.iKind[2], KIND_COMPUTER);
    EXPECT_EQ(back->rec.iLevel[2], 1);
    EXPECT_TRUE(back->IsComputerPlayed(2));
    EXPECT_EQ(back->rec.iKind[0], KIND_PERSON);
    EXPECT_EQ(back->rec.iKind[1], KIND_COMPUTER);
    EXPECT_EQ(back->rec.iNetId[2], 77); // everything else as stored
}

TEST(GameFileTest, CurrentGameIsResumedUnlessANetworkPlayerIsInIt) {
    ScratchFolder folder;
    auto game = std::make_unique<Game>();
    MakePlayedGame(*game);
    game->programFolder = folder.Path();
    // The played game has a network player as colour 2, which would keep it from being resumed, so
    // the first half of the test replaces it.
    game->rec.iKind[2] = KIND_COMPUTER;
    ASSERT_EQ(WriteCurrentGame(*game), 1);
    // The same size as any file saved on day 10: 42316 fixed bytes and 11 days of 48 bytes.
    EXPECT_EQ(ReadAll(folder / "CurrentGame.dat").size(), 42844u);

    auto back = std::make_unique<Game>();
    back->programFolder = folder.Path();
    ASSERT_EQ(ReadCurrentGame(*back), 1);
    EXPECT_EQ(back->rec.iPlaying, 1);
    EXPECT_STREQ(back->rec.szFileTitle, "tenth day.vel");
    EXPECT_EQ(back->board, game->board);

    // With a network player the file is read but not resumed.
    game->rec.iKind[2] = KIND_NETWORK;
    // Writing does not look at the kinds of the players: it succeeds here too, and the refusal
    // comes only when the file is read.
    ASSERT_EQ(WriteCurrentGame(*game), 1);
    auto net = std::make_unique<Game>();
    // Both overloads answer 0 for such a file. The one taking a Game must also leave no game in
    // progress and no file name, which the checks after it look at.
    EXPECT_EQ(ReadCurrentGame(folder.Path(), net->rec, net->board, net->provinces, net->dayStats),
              0);
    net->programFolder = folder.Path();
    EXPECT_EQ(ReadCurrentGame(*net), 0);
    EXPECT_EQ(net->rec.iPlaying, 0);
    EXPECT_STREQ(net->rec.szFilePath, "");
    EXPECT_STREQ(net->rec.szFileTitle, "");
}

TEST(GameFileTest, MissingCurrentGameGivesTheStartScreen) {
    ScratchFolder folder;
    auto game = std::make_unique<Game>();
    MakePlayedGame(*game);
    game->programFolder = folder.Path();
    const auto before = TableBytes(*game);
    // The two overloads differ on failure. The one taking the tables returns 0 and leaves them as
    // they were; the one taking a Game returns 0 and clears the playing flag and the file path,
    // though a played game stood there before.
    EXPECT_EQ(
        ReadCurrentGame(folder.Path(), game->rec, game->board, game->provinces, game->dayStats), 0);
    EXPECT_EQ(TableBytes(*game), before);
    EXPECT_EQ(ReadCurrentGame(*game), 0);
    EXPECT_EQ(game->rec.iPlaying, 0);
    EXPECT_STREQ(game->rec.szFilePath, "");
}

TEST(GameFileTest, TheFirstRunRecordIsAValidCurrentGame) {
    // The program writes the current game at every exit, also when no game
    // was ever played; that file must read back.
    ScratchFolder folder;
    auto game = std::make_unique<Game>();
    game->programFolder = folder.Path();
    ASSERT_EQ(WriteCurrentGame(*game), 1);
    auto back = std::make_unique<Game>();
    back->programFolder = folder.Path();
    // A result of 1 means that the file was sound and taken over, not that a game is in progress;
    // that is told by iPlaying, which is 0 here.
    EXPECT_EQ(ReadCurrentGame(*back), 1);
    EXPECT_EQ(back->rec.iPlaying, 0);
}

// A damaged file: how to break the bytes of a sound one, and the kind of
// fault the reader must find.
struct Damage {
    const char* what;
    // Changes the bytes in place, and may shorten them. It is given a fresh copy of a sound file
    // for each case, so damages do not add up.
    std::function<void(std::vector<uint8_t>&)> apply;
    // Entries that name no fault get this one: the file has the right version and length, but a
    // value in it is out of range.
    GameFileFault fault = GameFileFault::Damaged;
};

std::vector<Damage> Damages() {
    // The returned functions capture by value because they run long after this call has ended; a
    // reference to offset or value would dangle. The same goes for the helpers below.
    const auto field = [](size_t offset, int32_t value) {
        return [=](std::vector<uint8_t>& b) { Put32(b, RecordField(offset), value); };
    };
    const auto hexWord = [](int hex, int word, int16_t value) {
        return [=](std::vector<uint8_t>& b) { Put16(b, HexWord(hex, word), value); };
    };
    // Sets the colour to 0 along with the content, so that the hex is valid land in itself and
    // only its position on the board can be the reason for the refusal.
    const auto land = [](int column, int row) {
        return [=](std::vector<uint8_t>& b) {
            Put16(b, HexWord(HexIndex(column, row), 0), LAND);
            Put16(b, HexWord(HexIndex(column, row), 1), 0);
        };
    };
    // The sizes must lie below that of the sound file, since resize would otherwise pad it with
    // zeros. The longest cut keeps 5 of the 11 days: 42556 bytes of 42844.
    const auto cut = [](size_t size) { return [=](std::vector<uint8_t>& b) { b.resize(size); }; };
    // The content, colour and pool cases rely on this hex being land in the played game; the test
    // that runs them asserts that it is not sea.
    const int landHex = HexIndex(10, 10); // land on island 41
    const int seaHex = HexIndex(0, 0);
    // Each entry breaks one rule of an otherwise sound file of four colours on day 10. Many values
    // sit just past a limit, such as colour 4 to move when 0 to 3 are in play. Colour 6 to move is
    // refused here only because of the day: with day -1 it is valid.
    return {
        {"wrong version", [](std::vector<uint8_t>& b) { Put32(b, 0, GAME_FILE_VERSION - 1); },
         GameFileFault::OtherVersion},
        {"an options file's version", [](std::vector<uint8_t>& b) { Put32(b, 0, 1018); },
         GameFileFault::NotAGame},
        {"text", [](std::vector<uint8_t>& b) { Put32(b, 0, 0x6c6c6568); }, GameFileFault::NotAGame},
        {"empty file", cut(0), GameFileFault::CutShort},
        {"three bytes", cut(3), GameFileFault::CutShort},
        {"cut in the record", cut(BOARD_AT - 1), GameFileFault::CutShort},
        {"cut in the board", cut(BOARD_AT + 20000), GameFileFault::CutShort},
        {"cut in the provinces", cut(DAYS_AT - 2), GameFileFault::CutShort},
        {"cut in the day history", cut(DAYS_AT + 5 * DAY_STATS_BYTES), GameFileFault::CutShort},
        {"one colour", field(offsetof(GameRecord, iColours), 1)},
        {"seven colours", field(offsetof(GameRecord, iColours), 7)},
        {"kind 4", field(offsetof(GameRecord, iKind) + 4 * 3, 4)},
        {"kind -1", field(offsetof(GameRecord, iKind), -1)},
        {"level 4", field(offsetof(GameRecord, iLevel) + 4 * 5, 4)},
        {"taken-over flag 2", field(offsetof(GameRecord, iTakenOver) + 4 * 1, 2)},
        {"playing flag -1", field(offsetof(GameRecord, iPlaying), -1)},
        {"difficulty 0", field(offsetof(GameRecord, iDifficulty), 0)},
        {"difficulty 5", field(offsetof(GameRecord, iDifficulty), 5)},
        {"day -2", field(offsetof(GameRecord, iDay), -2)},
        {"day at the integer limit",
         field(offsetof(GameRecord, iDay), std::numeric_limits<int32_t>::max())},
        {"the day after the last", field(offsetof(GameRecord, iDay), MAX_DAY + 1)},
        {"colour to move not in play", field(offsetof(GameRecord, iCurrentColour), 4)},
        {"colour to move -1", field(offsetof(GameRecord, iCurrentColour), -1)},
        {"colour 6 to move after the first day",
         field(offsetof(GameRecord, iCurrentColour), MAX_COLOURS)},
        {"selected province 500", field(offsetof(GameRecord, iSelected), PROVINCE_TABLE_SIZE)},
        {"selected province -1", field(offsetof(GameRecord, iSelected), -1)},
        {"grave in hand", field(offsetof(GameRecord, iInHand), GRAVE)},
        {"land in hand", field(offsetof(GameRecord, iInHand), LAND)},
        {"code 14 in hand", field(offsetof(GameRecord, iInHand), MAN4 + 1)},
        {"blink phase 4", field(offsetof(GameRecord, iBlink), 4)},
        {"negative time limit", field(offsetof(GameRecord, iTimeLimit), -1)},
        {"time limit 10000", field(offsetof(GameRecord, iTimeLimit), 10000)},
        {"island 10000", field(offsetof(GameRecord, iIsland), ISLAND_COUNT)},
        {"island -2", field(offsetof(GameRecord, iIsland), -2)},
        {"view far off the board", field(offsetof(GameRecord, iViewX), 100000)},
        {"scroll target far off the board", field(offsetof(GameRecord, iScrollY), -291)},
        {"map name with a folder",
         [](std::vector<uint8_t>& b) {
             // The array's size includes the terminating zero, so 13 bytes are copied and the name
             // ends there whatever the field held before.
             const char name[] = "../../secret";
             std::copy(name, name + sizeof name,
                       b.begin() + RecordField(offsetof(GameRecord, szMapName)));
         }},
        {"content code 2", hexWord(landHex, 0, 2)},
        {"content code 14", hexWord(landHex, 0, MAN4 + 1)},
        {"content code -1", hexWord(landHex, 0, -1)},
        {"land of colour 6", hexWord(landHex, 1, MAX_COLOURS)},
        {"land of colour 99", hexWord(landHex, 1, NO_COLOUR)},
        {"land of colour -1", hexWord(landHex, 1, -1)},
        {"sea of colour 0", hexWord(seaHex, 1, 0)},
        {"land in column 0", land(0, 5)},
        {"land in column 31", land(31, 5)},
        {"land in column 34", land(34, 12)},
        {"land in row 0", land(9, 0)},
        {"land in row 23", land(9, 23)},
        {"province number 500", hexWord(landHex, 2, PROVINCE_TABLE_SIZE)},
        {"province number -1", hexWord(landHex, 2, -1)},
        // The computer player's pools (words 8..11) and men bought (16).
        {"pool of men 1 at 32767", hexWord(landHex, 8, INT16_MAX)},
        {"pool of men 4 above a turn's", hexWord(landHex, 11, COMPUTER_POOL_MAX + 1)},
        {"negative pool", hexWord(seaHex, 9, -1)},
        {"men bought above a turn's", hexWord(landHex, 16, COMPUTER_BOUGHT_MAX + 1)},
        {"negative men bought", hexWord(landHex, 16, -1)},
        {"province count -1", [](std::vector<uint8_t>& b) { Put16(b, ProvinceWord(1, 0), -1); }},
        {"province count 841", [](std::vector<uint8_t>& b) { Put16(b, ProvinceWord(1, 0), 841); }},
        {"capital outside the board",
         [](std::vector<uint8_t>& b) { Put16(b, ProvinceWord(3, 1), BOARD_SIZE); }},
        {"capital -1", [](std::vector<uint8_t>& b) { Put16(b, ProvinceWord(3, 1), -1); }},
        {"strongest man 5", [](std::vector<uint8_t>& b) { Put16(b, ProvinceWord(2, 2), 5); }},
    };
}

TEST(GameFileTest, DamagedFilesLeaveTheGameUntouched) {
    ScratchFolder folder;
    auto saved = std::make_unique<Game>();
    MakePlayedGame(*saved);
    ASSERT_NE(saved->board[HexIndex(10, 10)].content, SEA);
    const auto sound = EncodeGameFile(saved->rec, saved->board, saved->provinces, saved->dayStats);

    auto live = std::make_unique<Game>();
    // Another seed than the saved game's, so that tables taken over from a damaged file would show
    // as a difference.
    MakePlayedGame(*live, 5);
    live->programFolder = folder.Path();
    const auto before = TableBytes(*live);

    for (const Damage& d : Damages()) {
        SCOPED_TRACE(d.what);
        auto bytes = sound;
        d.apply(bytes);
        std::string reason;
        GameFileFault fault = GameFileFault::None;
        auto rec = std::make_unique<GameRecord>();
        auto board = std::make_unique<Board>();
        auto provinces = std::make_unique<ProvinceTable>();
        auto days = std::make_unique<DayHistory>();
        // Decoding is checked first without any file, since only this call hands out the reason
        // and the kind of fault; the two readers below just return 0.
        EXPECT_EQ(DecodeGameFile(bytes, *rec, *board, *provinces, *days, &reason, &fault), 0);
        EXPECT_EQ(fault, d.fault) << reason;
        EXPECT_FALSE(reason.empty());
        // The reason must fit on a single line.
        EXPECT_EQ(reason.find('\n'), std::string::npos);

        test::WriteAll(folder / "damaged.vel", bytes);
        EXPECT_EQ(ReadGameFile(*live, folder / "damaged.vel"), 0);
        test::WriteAll(folder / "CurrentGame.dat", bytes);
        // The overload taking the tables is used on purpose: the one taking a Game clears the
        // playing flag and the path when nothing can be resumed, and the comparison below would
        // then fail.
        EXPECT_EQ(
            ReadCurrentGame(folder.Path(), live->rec, live->board, live->provinces, live->dayStats),
            0);
        // An assertion that ends the test, because live is shared by all cases: once it has
        // changed, each later case would fail as well.
        ASSERT_EQ(TableBytes(*live), before);
    }
}

TEST(GameFileTest, WhatRealPlayCanLeaveIsAccepted) {
    struct Case {
        const char* what;
        std::function<void(Game&)> change;
    };
    // These are the accepted neighbours of values refused above: MAX_DAY against MAX_DAY + 1, a
    // scroll target of -290 against -291, island -1 against -2, and full pools against one more.
    // Moving a limit in the reader means changing both lists.
    const Case cases[] = {
        {"before the first turn of a new game",
         [](Game& g) {
             // The two fields go together: colour MAX_COLOURS to move is valid only before the
             // first day.
             g.rec.iDay = -1;
             g.rec.iCurrentColour = MAX_COLOURS;
         }},
        {"a map game",
         [](Game& g) {
             g.rec.iIsland = -1;
             test::SetText(g.rec.szMapName, "Twin Bays");
         }},
        {"a castle in hand", [](Game& g) { g.rec.iInHand = CASTLE; }},
        {"nothing in hand, no limit",
         [](Game& g) {
             g.rec.iInHand = 0;
             g.rec.iTimeLimit = 0;
         }},
        {"six colours",
         [](Game& g) {
             // With six colours in play the highest one to move is 5; with the four of the played
             // game it would be refused.
             g.rec.iColours = 6;
             g.rec.iCurrentColour = 5;
         }},
        {"the game is over",
         [](Game& g) {
             g.rec.iGameOver = 1;
             g.rec.iPlaying = 0;
         }},
        {"a narrow window's view",
         [](Game& g) {
             g.rec.iViewX = 400;
             g.rec.iScrollY = -290;
         }},
        {"the last day", [](Game& g) { g.rec.iDay = MAX_DAY; }},
        {"a computer turn's fullest pools",
         [](Game& g) {
             Hex& h = g.board[g.provinces[1].capital];
             for (int16_t& pool : h.aiPool)
                 pool = COMPUTER_POOL_MAX;
             h.aiBought = COMPUTER_BOUGHT_MAX;
         }},
    };
    ScratchFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto game = std::make_unique<Game>();
        MakePlayedGame(*game);
        c.change(*game);
        ASSERT_EQ(WriteGameFile(*game, folder / "ok.vel"), 1);
        auto back = std::make_unique<Game>();
        EXPECT_EQ(ReadGameFile(*back, folder / "ok.vel"), 1);
        // The tables as a whole would not compare equal, as the network player of the played game
        // comes back as a computer player.
        EXPECT_EQ(back->rec.iInHand, game->rec.iInHand);
    }
}

TEST(GameFileTest, UnterminatedTextsAreMendedAndTrailingBytesIgnored) {
    auto game = std::make_unique<Game>();
    MakePlayedGame(*game);
    auto bytes = EncodeGameFile(game->rec, game->board, game->provinces, game->dayStats);
    const size_t names = RecordField(offsetof(GameRecord, szName));
    // Fills the first name to its last byte, terminator included. The reader must put a zero in
    // the last place, which leaves NAME_CHARS - 1 letters; the second name, checked at the end,
    // must not be touched by this.
    std::fill(bytes.begin() + names, bytes.begin() + names + NAME_CHARS, 'x');
    const size_t title = RecordField(offsetof(GameRecord, szFileTitle));
    std::fill(bytes.begin() + title, bytes.begin() + title + PATH_CHARS, 'y');
    // The day in the record tells how many bytes are needed. Fewer are a fault, more are not:
    // these 100 lie past the last stored day.
    bytes.insert(bytes.end(), 100, 0xab);

    auto back = std::make_unique<Game>();
    ASSERT_EQ(DecodeGameFile(bytes, back->rec, back->board, back->provinces, back->dayStats), 1);
    EXPECT_EQ(std::string(back->rec.szName[0]), std::string(NAME_CHARS - 1, 'x'));
    EXPECT_EQ(std::string(back->rec.szFileTitle), std::string(PATH_CHARS - 1, 'y'));
    EXPECT_STREQ(back->rec.szName[1], "Computer 1");
}

TEST(GameFileTest, UnreadableFilesAreRefused) {
    ScratchFolder folder;
    auto game = std::make_unique<Game>();
    MakePlayedGame(*game);
    const auto before = TableBytes(*game);
    EXPECT_EQ(ReadGameFile(*game, folder / "missing.vel"), 0);
    EXPECT_EQ(ReadGameFile(*game, folder.Path()), 0); // a folder
    // Unlike a failed ReadCurrentGame on a Game, a failed ReadGameFile changes nothing, so the
    // game in progress goes on.
    EXPECT_EQ(TableBytes(*game), before);
}

TEST(GameFileTest, AFailedWriteSaysSoAndKeepsTheOldFile) {
    ScratchFolder folder;
    auto game = std::make_unique<Game>();
    MakePlayedGame(*game);
    RecordingFrontEnd front;
    game->front = &front;

    // A parent that is a regular file: no write can succeed, even as root.
    test::WriteAll(folder / "plain", {1, 2, 3});
    EXPECT_EQ(WriteGameFile(*game, folder / "plain/game.vel"), 0);
    ASSERT_EQ(front.questions.size(), 1u);
    // The message is the program's own text joined with the system's reason, here ENOTDIR because
    // a regular file stands where the path needs a folder.
    EXPECT_EQ(front.questions[0].text,
              WithReason(game->TextOf(TEXT_GAME_WRITE_FAILED), std::strerror(ENOTDIR)));
    EXPECT_EQ(front.questions[0].caption, "Vell");
    EXPECT_EQ(front.questions[0].buttons, Buttons::Ok);

    // The current game into a program folder that is not a folder.
    game->programFolder = folder / "plain/";
    EXPECT_EQ(WriteCurrentGame(*game), 0);
    // The list keeps the question of the first failure, so a count of 2 means that this write
    // reported exactly one more.
    EXPECT_EQ(front.questions.size(), 2u);
    EXPECT_EQ(ReadAll(folder / "plain"), (std::vector<uint8_t>{1, 2, 3}));
}

} // namespace
} // namespace vell
