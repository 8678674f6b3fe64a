// Tests of the map-file format: the bytes of a new map, round trips, and
// the strict reading that refuses headers other than 35 x 24, cut-off
// files, foreign cell values and land outside columns 1..30, rows 1..22.
#include "formats/MapFile.h"

#include "support/FileFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace vell {
namespace {

using test::Put32;
using test::ReadAll;
using test::ScratchFolder;

// Drives the map-file code both in memory, through EncodeMapFile and DecodeMapFile, and on disk,
// through WriteMapFile and ReadMapFile in a scratch folder. Test maps come from generated islands
// reduced to 0 for sea and 1 for land. The refusal test damages a copy of one valid encoding at a
// chosen byte offset and expects both ways of reading to fail without storing a cell. The last
// test covers the names from which map paths are built.
constexpr size_t CellAt(int hex) {
    return MAP_FILE_HEADER_BYTES + hex * MAP_CELL_BYTES;
}

// Reduces a generated board to the two values a map cell may hold: anything other than SEA becomes
// 1, so content beyond plain land is lost.
void IslandCells(int island, int cells[BOARD_SIZE]) {
    const Board board = test::MakeIsland(static_cast<uint32_t>(island), 2);
    for (int i = 0; i < BOARD_SIZE; ++i)
        cells[i] = board[i].content != SEA ? 1 : 0;
}

TEST(MapFileTest, ANewMapIs3372BytesOfHeaderAndZeros) {
    ScratchFolder folder;
    const int cells[BOARD_SIZE] = {};
    ASSERT_EQ(WriteMapFile(folder / "new.isl", cells), 1);
    // The expected bytes are put together by hand rather than by EncodeMapFile, so a layout error
    // shared by writer and reader still shows. Three header words take 12 bytes and 35 * 24 = 840
    // cells of 4 bytes take 3360, together 3372.
    std::vector<uint8_t> expected(MAP_FILE_BYTES, 0);
    Put32(expected, 0, 1000);
    Put32(expected, 4, 35);
    Put32(expected, 8, 24);
    EXPECT_EQ(ReadAll(folder / "new.isl"), expected);
}

TEST(MapFileTest, RoundTripOfAnIsland) {
    ScratchFolder folder;
    int cells[BOARD_SIZE];
    IslandCells(12, cells);
    ASSERT_EQ(WriteMapFile(folder / "twelve.isl", cells), 1);
    int back[BOARD_SIZE] = {};
    ASSERT_EQ(ReadMapFile(folder / "twelve.isl", back), 1);
    EXPECT_TRUE(std::equal(cells, cells + BOARD_SIZE, back));
}

TEST(MapFileTest, OnlySoundMapsAreRead) {
    int island[BOARD_SIZE];
    IslandCells(3, island);
    const std::vector<uint8_t> sound = EncodeMapFile(island);

    struct Case {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> damage;
    };
    // The inner lambda captures by value because it runs later, in the loop, when the three
    // parameters no longer exist.
    const auto cell = [](int column, int row, int32_t value) {
        return [=](std::vector<uint8_t>& b) { Put32(b, CellAt(HexIndex(column, row)), value); };
    };
    const Case cases[] = {
        {"empty file", [](std::vector<uint8_t>& b) { b.clear(); }},
        {"header cut short", [](std::vector<uint8_t>& b) { b.resize(10); }},
        {"cut at cell 500", [](std::vector<uint8_t>& b) { b.resize(CellAt(500) + 2); }},
        {"one cell missing",
         [](std::vector<uint8_t>& b) { b.resize(MAP_FILE_BYTES - MAP_CELL_BYTES); }},
        {"width 36", [](std::vector<uint8_t>& b) { Put32(b, 4, 36); }},
        {"height 23", [](std::vector<uint8_t>& b) { Put32(b, 8, 23); }},
        {"huge width", [](std::vector<uint8_t>& b) { Put32(b, 4, 0x7fffffff); }},
        {"negative height", [](std::vector<uint8_t>& b) { Put32(b, 8, -24); }},
        {"width and height swapped",
         [](std::vector<uint8_t>& b) {
             // Swapped sides still give 840 cells and the same file length, so only a test of each
             // side by itself can refuse this one.
             Put32(b, 4, 24);
             Put32(b, 8, 35);
         }},
        {"cell value 2", cell(10, 10, 2)},
        {"cell value -1", cell(10, 10, -1)},
        {"land in column 0", cell(0, 10, 1)},
        {"land in column 31", cell(31, 10, 1)},
        {"land in column 34", cell(34, 3, 1)},
        {"land in row 0", cell(12, 0, 1)},
        {"land in row 23", cell(12, 23, 1)},
    };
    ScratchFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto bytes = sound;
        c.damage(bytes);
        int cells[BOARD_SIZE];
        // 7 is no valid cell value, so a single stored cell would show. The reader therefore has
        // to finish all its tests before it fills the caller's array.
        std::fill(cells, cells + BOARD_SIZE, 7); // anything the reader must not touch
        std::string reason;
        EXPECT_EQ(DecodeMapFile(bytes, cells, &reason), 0);
        EXPECT_FALSE(reason.empty());
        test::WriteAll(folder / "bad.isl", bytes);
        EXPECT_EQ(ReadMapFile(folder / "bad.isl", cells), 0);
        EXPECT_TRUE(std::all_of(cells, cells + BOARD_SIZE, [](int v) { return v == 7; }));
    }
}

TEST(MapFileTest, VersionIsNotTestedAndTrailingBytesAreIgnored) {
    int island[BOARD_SIZE];
    IslandCells(3, island);
    auto bytes = EncodeMapFile(island);
    Put32(bytes, 0, 999);
    bytes.insert(bytes.end(), 4000, 0x01); // would be land everywhere if read as cells
    int cells[BOARD_SIZE] = {};
    ASSERT_EQ(DecodeMapFile(bytes, cells), 1);
    EXPECT_TRUE(std::equal(island, island + BOARD_SIZE, cells));
}

TEST(MapFileTest, MissingAndUnwritableFiles) {
    ScratchFolder folder;
    int cells[BOARD_SIZE] = {};
    EXPECT_EQ(ReadMapFile(folder / "missing.isl", cells), 0);
    // "plain" is a regular file, so a path that goes through it as a folder cannot be created.
    test::WriteAll(folder / "plain", {1});
    EXPECT_EQ(WriteMapFile(folder / "plain/map.isl", cells), 0);
}

TEST(MapFileTest, MapPathsStayInTheMapsFolder) {
    EXPECT_EQ(MapFilePath("/games/vell/", "Twin Bays"), "/games/vell/Maps/Twin Bays.isl");
    EXPECT_EQ(MapFilePath("", "a"), "Maps/a.isl");
    for (const char* bad : {"", ".", "..", "../x", "a/b", "a\\b", "/etc/passwd"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(IsSafeMapName(bad));
        EXPECT_EQ(MapFilePath("/games/", bad), "");
    }
    // Leading dots alone do not make a name unsafe; "." and ".." are refused as whole names.
    EXPECT_TRUE(IsSafeMapName("..hidden dots"));
}

} // namespace
} // namespace vell
