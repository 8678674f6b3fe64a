// The map-file format; see MapFile.h for what a sound file is.
#include "formats/MapFile.h"

#include "formats/AtomicFile.h"
#include "model/Board.h"
#include "model/ByteIO.h"

#include <algorithm>

namespace vell {

namespace {

// Always returns false, which becomes 0 in DecodeMapFile, so a refusal is one return statement. A
// null reason is allowed and drops the text.
bool Fail(std::string* reason, const std::string& text) {
    if (reason) *reason = text;
    return false;
}

} // namespace

// Writes the cells without checking them: a cell holding 2 is stored as it is, and DecodeMapFile
// then refuses the file.
std::vector<uint8_t> EncodeMapFile(const int cells[BOARD_SIZE]) {
    ByteWriter out;
    out.Bytes().reserve(MAP_FILE_BYTES);
    out.I32(MAP_FILE_VERSION);
    out.I32(BOARD_COLUMNS);
    out.I32(BOARD_ROWS);
    for (int i = 0; i < BOARD_SIZE; ++i)
        out.I32(cells[i]);
    return std::move(out.Bytes());
}

int DecodeMapFile(const std::vector<uint8_t>& bytes, int cells[BOARD_SIZE], std::string* reason) {
    ByteReader in(bytes);
    in.I32(); // the version: never tested, only 1000 has been written
    const int32_t width = in.I32();
    const int32_t height = in.I32();
    // Tested before the size, so a short file is reported as too short and not as a map of wrong
    // dimensions.
    if (!in.Ok()) return Fail(reason, "file too short for a map header");
    if (width != BOARD_COLUMNS || height != BOARD_ROWS)
        return Fail(reason, "map of " + std::to_string(width) + " x " + std::to_string(height) +
                                ", not " + std::to_string(BOARD_COLUMNS) + " x " +
                                std::to_string(BOARD_ROWS));
    // Cells collect here first. A fault at cell 839 comes after 839 good ones, and the caller's
    // array must still be unchanged then.
    int read[BOARD_SIZE];
    for (int i = 0; i < BOARD_SIZE; ++i) {
        read[i] = in.I32();
        if (!in.Ok())
            return Fail(reason, "file ends at cell " + std::to_string(i) + " of " +
                                    std::to_string(BOARD_SIZE));
        if (read[i] != MAP_SEA && read[i] != MAP_LAND)
            return Fail(reason, "cell " + std::to_string(i) + " holds " + std::to_string(read[i]) +
                                    ", not 0 or 1");
        // Only land is bound to the inner box; sea may lie in any cell.
        if (read[i] == MAP_LAND && !IsLandArea(i))
            return Fail(reason, "cell " + std::to_string(i) +
                                    ": land outside columns 1..30 and rows 1..22");
    }
    std::copy(read, read + BOARD_SIZE, cells);
    return 1;
}

// Passes no reason on, so the caller cannot tell an unreadable file from a refused one: both give
// 0.
int ReadMapFile(const std::string& path, int cells[BOARD_SIZE]) {
    std::vector<uint8_t> bytes;
    if (!ReadFileBytes(path, MAP_FILE_BYTES, bytes)) return 0;
    return DecodeMapFile(bytes, cells);
}

int WriteMapFile(const std::string& path, const int cells[BOARD_SIZE], FileError* error) {
    return WriteFileAtomically(path, EncodeMapFile(cells), error) ? 1 : 0;
}

// The zero character is refused because a C path ends there, which would cut off the extension
// added by MapFilePath. The dot names are compared whole, so "..a" passes.
bool IsSafeMapName(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
    return name.find('/') == std::string::npos && name.find('\\') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

// No separator is added after programFolder, so it must end in one: "x/" and "a" give
// "x/Maps/a.isl". Callers have to expect the empty result.
std::string MapFilePath(const std::string& programFolder, const std::string& name) {
    if (!IsSafeMapName(name)) return {};
    return programFolder + MAPS_FOLDER + name + MAP_EXTENSION;
}

} // namespace vell
