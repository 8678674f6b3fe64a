// Whole-file input and output for the program's own files: opening and
// bounded reading of regular files only (never waiting on a pipe or a
// device), an atomic replacement (temporary file in the same folder, write,
// flush, fsync, rename) that replaces nothing but a regular file, the
// clean-up of temporary files that a killed process left behind, and the
// reasons of failures. Every writer of a game, map, options or score file
// goes through WriteFileAtomically, so a crash or a full disk in the middle
// of a write never destroys the previous file. Nothing here knows about
// file formats or texts by number.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vell {

// What went wrong with a file.
enum class FileFault {
    None,
    System,     // a system call failed; FileError::code holds its errno
    NotRegular, // the path names a folder, a device, a pipe or a socket
};

struct FileError {
    FileFault fault = FileFault::None;
    int code = 0;     // errno of the failed call, for FileFault::System
    std::string step; // what was being done, with the path (for tools and logs)
};

// The reason alone, in the system's words for a failed call (strerror: "No
// space left on device") and in ours for a refusal ("not a regular file").
std::string FileErrorReason(const FileError& error);
// One line for tools and logs: the step, a colon and the reason.
std::string FileErrorText(const FileError& error);

// Opens path for reading without blocking and only when it is a regular
// file (checked on the opened descriptor, so nothing can be swapped in
// between). Returns the descriptor, which the caller closes, or -1 with
// *error set.
int OpenRegularFile(const std::string& path, FileError* error = nullptr);

// Reads at most maxBytes from the start of the regular file at path into
// bytes (the rest of a longer file is not read). False when the file cannot
// be opened or is not a regular file (a folder, a device, a pipe), or a read
// fails; bytes is then empty and *error says why.
bool ReadFileBytes(const std::string& path, size_t maxBytes, std::vector<uint8_t>& bytes,
                   FileError* error = nullptr);

// Replaces the file at path by the given bytes, atomically: the bytes go to
// a new temporary file in the same folder, which is flushed to disk and then
// renamed over path. A symbolic link at path is followed (through a chain
// of links, to a file that may not exist yet), so the link stays and what
// it points at is replaced, in that file's own folder. Only a regular file
// is ever replaced: when path (or the end of its links) is a folder, a
// device, a pipe or a socket, nothing is written and the fault is
// FileFault::NotRegular. On failure the previous file (if any) is left as it
// was, no temporary file remains, and *error says why.
bool WriteFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes,
                         FileError* error = nullptr);

// True for a name WriteFileAtomically gives its temporary files
// (".vell-<process id>-<n>.tmp"); *pid receives the process id.
bool IsTemporaryFileName(const std::string& name, long* pid = nullptr);
// Removes from folder ("" for the current folder) the temporary files of
// atomic writes whose process no longer runs: a process killed between
// creating its temporary file and renaming it leaves one behind. Files of
// running processes (this one included) are left alone. Returns how many
// were removed.
int RemoveStaleTemporaries(const std::string& folder);

// The file name of a path: what follows the last '/' (the whole text when
// there is none).
std::string FileNameOf(const std::string& path);

} // namespace vell
