// Map files (".isl"): version 1000, width, height, then one 32-bit cell a
// hex (1 land, 0 sea).
#pragma once

#include "rules/Records.h"

#include <string>

namespace vell {

constexpr int MAP_FILE_VERSION = 1000;

// 1 when the file was read and its cells are sound (they are copied into
// `cells`); 0 otherwise, and `cells` is unchanged.
int ReadMapFile(const std::string& path, int cells[BOARD_SIZE]);
// 1 on success, 0 if the file could not be written; replaces atomically.
int WriteMapFile(const std::string& path, const int cells[BOARD_SIZE]);

} // namespace vell
