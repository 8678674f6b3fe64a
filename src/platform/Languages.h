// The languages on offer: the language files of the Languages folder, in
// the order the Language menu lists them, and the choice of the one to
// load. Folder listing and comparisons without regard to case use Qt Core.
#pragma once

#include <QString>

#include <string>
#include <vector>

namespace vell {

// At most this many languages are offered.
constexpr int MAX_LANGUAGES = 32;
// The folder of the language files under the program folder, and their pattern.
inline constexpr const char* LANGUAGES_FOLDER = "Languages/";
inline constexpr const char* LANGUAGE_PATTERN = "*.txt";
// The language chosen when the wanted one has no file.
inline constexpr const char* DEFAULT_LANGUAGE = "English";
// Name of a language file that has no ".txt" or ".TXT" in its name.
inline constexpr const char* UNKNOWN_LANGUAGE = "Unknown";

// The languages in table order: index k has command 9500 + k.
struct LanguageTable {
    std::vector<std::string> names;
    int Count() const { return static_cast<int>(names.size()); }
    // The name of entry k, "" outside the table.
    std::string LanguageName(int k) const;
};

// The language name of one file name: up to ".txt" (or ".TXT"), at most 63
// characters; "Unknown" when it holds neither.
std::string LanguageNameOfFile(const std::string& fileName);
// The table from the language names found, by repeated selection compared
// without regard to case: each round takes the largest name smaller than
// the one taken before. At most 32 names.
std::vector<std::string> OrderLanguages(const std::vector<std::string>& names);
// The entry equal to `wanted` (without regard to case), else "English",
// else entry 0; -1 for an empty table.
int ChooseLanguage(const std::vector<std::string>& table, const std::string& wanted);
// The file names matching *.txt in programFolder + "Languages/".
std::vector<std::string> FindLanguageFiles(const QString& programFolder);

// The language table of the Languages folder (empty when it holds no file).
std::vector<std::string> FindLanguages(const QString& programFolder);

} // namespace vell
