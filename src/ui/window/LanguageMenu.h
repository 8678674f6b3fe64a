// The Language submenu of the Options menu: the languages on offer are the
// files of the Languages folder, added largest name first into the table,
// each inserted at the top, so that the menu reads ascending; the choice of
// the language to load; the question when there is no language file; the
// translation of the menu bar. Finding and choosing the languages is
// platform/Languages.h, reading a language file formats/LanguageFile.h.
#pragma once

#include "platform/Languages.h"

#include <QString>

#include <string>
#include <vector>

class QMenu;
class QMenuBar;
class QWidget;

namespace vell {

class TextTable;

// The page on the web site where language files can be had.
inline constexpr const char* LANGUAGES_PAGE = "vellLanguages.html";

// Fills `menu` (the Language submenu) and `table` from the Languages folder
// and returns the index of the language to load, or -1 when the folder holds
// no language file: the question with the web address is then asked over
// `window` (Yes opens the address) and the program should end. The menu's
// placeholder item (command `placeholder`) is removed.
int BuildLanguageMenu(QWidget* window, QMenu* menu, LanguageTable& table,
                      const QString& programFolder, const std::string& wanted, const char* pageName,
                      int placeholder);
// The two halves of BuildLanguageMenu: the question asked when the folder
// holds no language file, and the menu filled from a table.
void AskForLanguageFiles(QWidget* window, const QString& programFolder, const char* pageName);
void FillLanguageMenu(QMenu* menu, const LanguageTable& table, int placeholder);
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
