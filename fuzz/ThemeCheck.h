// The check of the theme-file fuzz target: ReadThemeText on the bytes of a
// ".skn" file, and the theme-list entry of a file name made of them. Kept
// apart from FuzzChecks.h because the theme reader lives in the desktop
// code and links Qt.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace vell::fuzz {

// Empty when ReadThemeText kept every promise of Themes.h for these bytes,
// else one line saying which it broke.
std::string CheckThemeFile(const uint8_t* data, size_t size);

} // namespace vell::fuzz
