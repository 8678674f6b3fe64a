// Map files (".isl"): version 1000, width, height, then one 32-bit cell a
// hex (1 land, 0 sea), 3372 bytes as written. Only the format lives here;
// the map editor window is desktop code.
//
// Reading is strict, because the rules rely on land staying inside columns
// 1..30 and rows 1..22: a file is refused (0, cells unchanged) unless its
// header says 35 x 24, it holds all 840 cells, every cell is 0 or 1 and no
// land lies outside that box. The version word is not checked (the game
// has only ever written 1000); bytes after the 840 cells are ignored, and
// nothing beyond them is ever read.
#pragma once

#include "formats/AtomicFile.h"
#include "model/Records.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vell {

constexpr int MAP_FILE_VERSION = 1000;
// Header: version, width and height, one signed 32-bit word each.
constexpr size_t MAP_FILE_HEADER_BYTES = 12;
constexpr size_t MAP_CELL_BYTES = 4;
constexpr size_t MAP_FILE_BYTES = MAP_FILE_HEADER_BYTES + BOARD_SIZE * MAP_CELL_BYTES;
static_assert(MAP_FILE_BYTES == 3372);
constexpr int MAP_SEA = 0;
constexpr int MAP_LAND = 1;
// Folder of the map files in the program folder, and their extension.
constexpr const char* MAPS_FOLDER = "Maps/";
constexpr const char* MAP_EXTENSION = ".isl";

// 1 when the file was read and its cells are sound (they are copied into
// `cells`); 0 otherwise, and `cells` is unchanged.
int ReadMapFile(const std::string& path, int cells[BOARD_SIZE]);
// 1 on success, 0 if the file could not be written (*error says why);
// replaces atomically, so a failed write keeps the previous file. Shows
// nothing.
int WriteMapFile(const std::string& path, const int cells[BOARD_SIZE], FileError* error = nullptr);

// The bytes of a map file for the cells, and their decoding under the rules
// above (1 and the cells replaced, or 0 with *reason set and cells unchanged).
std::vector<uint8_t> EncodeMapFile(const int cells[BOARD_SIZE]);
int DecodeMapFile(const std::vector<uint8_t>& bytes, int cells[BOARD_SIZE],
                  std::string* reason = nullptr);

// True for a map name that can stand as a file name in the Maps folder: not
// empty, not "." or "..", no '/' or '\'.
bool IsSafeMapName(const std::string& name);
// programFolder + "Maps/" + name + ".isl", or "" when the name is not safe
// (a name from a file or another computer never leads out of the folder).
std::string MapFilePath(const std::string& programFolder, const std::string& name);

} // namespace vell
