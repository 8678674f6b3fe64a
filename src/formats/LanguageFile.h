// Reading language files into a text table (model/TextTable.h has the
// line format and its limits): one file by its path, for tools, or a
// language by its name from the program folder's Languages folder.
#pragma once

#include "model/TextTable.h"

#include <string>

namespace vell {

// A language file larger than this is refused: a real one is a few tens of
// kilobytes, and the pool cannot hold more than TEXT_POOL_LIMIT bytes anyway.
inline constexpr size_t LANGUAGE_FILE_BYTE_LIMIT = 4 * 1024 * 1024;
// Where the language files are, in the program folder, and their ending.
inline constexpr const char* FOLDER_OF_LANGUAGES = "Languages/";
inline constexpr const char* LANGUAGE_FILE_SUFFIX = ".txt";

// Reads the language file at `path` into `table`. Returns 0, leaving the
// table and *report as they were, when the file cannot be used: it cannot
// be opened or read, is not a regular file (a folder, a device or a pipe,
// which is never waited for), or is larger than LANGUAGE_FILE_BYTE_LIMIT.
// Returns 1 when the new table is in place.
int LoadLanguagePath(TextTable& table, const std::string& path,
                     LanguageFileReport* report = nullptr);

// Reads programFolder + "Languages/" + languageName + ".txt" into `table`.
// Returns 0 when the file cannot be used (as LoadLanguagePath), holds no
// text at all, or the name is not a plain language name (empty, longer than
// LANGUAGE_NAME_CHARS, or holding "/", "\", ".." or a zero byte: such a
// name could reach outside the Languages folder). The table then stays as
// it was, so switching to a language whose file is gone keeps the texts of
// the current one; when there was no table yet, the built-in English texts
// take its place (TextTable::LoadBuiltinEnglish), so that no text shows
// "???" for want of a file. Returns 1 when the new table is in place.
int LoadLanguageFile(TextTable& table, const std::string& programFolder,
                     const std::string& languageName, LanguageFileReport* report = nullptr);

} // namespace vell
