// The identity number of this installation: drawn at random once and kept
// in a small file of its own in the program folder ("NetId.dat"), so that a
// program that leaves a network game and joins again is known and gets its
// colour back. "Options.dat" keeps its fixed layout.
//
// The file holds the number as decimal text and a line feed. A file that
// is missing, unreadable or damaged is replaced by a new number (written
// atomically); when it cannot be written the number lives for this run.
#pragma once

#include <cstdint>
#include <string>

namespace vell::net {

constexpr const char* NET_ID_FILE = "NetId.dat";

// The identity of the installation in programFolder (ends with '/', or
// empty for the current folder). Never 0 (0 marks "no network player").
int32_t LoadOrCreateNetId(const std::string& programFolder);
// A fresh random identity, 1..2147483647, from the system's random source.
int32_t NewNetId();

} // namespace vell::net
