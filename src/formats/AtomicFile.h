// Whole-file input and output for the program's own files: a bounded read
// of a regular file, and an atomic replacement (temporary file in the same
// folder, write, flush, fsync, rename). Every writer of a game, map,
// options or score file goes through WriteFileAtomically, so a crash or a
// full disk in the middle of a write never destroys the previous file.
// Nothing here knows about file formats.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vell {

// Reads at most maxBytes from the start of the regular file at path into
// bytes (the rest of a longer file is not read). False when the file cannot
// be opened or is not a regular file (a folder, a device, a pipe), or a read
// fails; bytes is then empty.
bool ReadFileBytes(const std::string& path, size_t maxBytes, std::vector<uint8_t>& bytes);

// Replaces the file at path by the given bytes, atomically: the bytes go to
// a new temporary file in the same folder, which is flushed to disk and then
// renamed over path. A symbolic link at path is followed, so the link stays
// and its target is replaced. On failure the previous file (if any) is left
// as it was, no temporary file remains, and the reason goes to *error.
bool WriteFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes,
                         std::string* error = nullptr);

// The file name of a path: what follows the last '/' (the whole text when
// there is none).
std::string FileNameOf(const std::string& path);

} // namespace vell
