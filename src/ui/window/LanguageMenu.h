// The Language submenu of the Options menu: the languages on offer are the
// files of the Languages folder, added in the described selection order
// (largest name first into the table, each inserted at the top, so the menu
// reads ascending); the choice of the language to load; the question when
// there is no language file; the translation of the menu bar. The text
// table itself (reading a language file) is lang/TextTable.
#pragma once

#include <QString>

#include <string>
#include <vector>

class QMenu;
class QMenuBar;
class QWidget;

namespace vell {

class TextTable;

// At most this many languages are offered.
constexpr int MAX_LANGUAGES = 32;
// The page on the web site where language files can be had.
inline constexpr const char* LANGUAGES_PAGE = "vellLanguages.html";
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

// Fills `menu` (the Language submenu) and `table` from the Languages folder
// and returns the index of the language to load, or -1 when the folder holds
// no language file: the question with the web address is then asked over
// `window` (Yes opens the address) and the program should end. The menu's
// placeholder item (command `placeholder`) is removed.
int BuildLanguageMenu(QWidget* window, QMenu* menu, LanguageTable& table,
                      const QString& programFolder, const std::string& wanted, const char* pageName,
                      int placeholder);
// The page offered when no language file exists: the site address of the
// program folder's setting followed by the page name.
QString NoLanguageAddress(const QString& programFolder, const char* pageName);
// The text of the question asked when no language file exists.
QString NoLanguageQuestion(const QString& address);

// The code of Qt's own translations ("de" for German) for a language name,
// compared without regard to case; empty for English and for names Qt has
// no translation for.
QString QtTranslationCode(const std::string& languageName);
// Puts Qt's own translation of the language in place of the one before, so
// that the texts Qt supplies itself (file dialogs, their questions) follow
// the game's language. English, or a machine without Qt's translation
// files, leaves Qt's English. Returns true when a translation was loaded.
bool InstallQtTranslation(const std::string& languageName);

// Gives every item of the menu bar its text from the table (text numbers of
// Commands.h); an item whose number has no text keeps its English default.
// New network game gets text 9120 while a network game runs, else 9102.
void TranslateMenus(QMenuBar* bar, const TextTable& texts, bool networkGameRuns);

} // namespace vell
