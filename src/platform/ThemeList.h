// The theme files of the Themes folder by name: the list the Themes menu
// shows, its order, and the theme to use at start-up. Names only: reading
// a theme and its picture is the desktop program's (ui/render/Themes.h).
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace vell {

struct Game;

// The folder of the theme files under the program folder.
constexpr const char* THEMES_FOLDER = "Themes/";
// At most this many theme files are listed; further files are ignored.
constexpr int THEME_LIST_LIMIT = 48;
// A menu entry (a file name without ".skn") is cut to this many characters.
constexpr int THEME_ENTRY_CHARS = 62;
// The entry of a theme file whose name has neither ".skn" nor ".SKN".
constexpr const char* THEME_UNKNOWN_ENTRY = "Unknown";
// The theme chosen when the options name none.
constexpr const char* THEME_DEFAULT_ENTRY = "Medieval";
// Menu command of theme entry n: 9000 + n.
constexpr int THEME_COMMAND_BASE = 9000;
// Text shown when the Themes folder holds no theme file.
constexpr int TEXT_NO_THEMES = 6013;

// A warning message: text, caption (a window shows it with the warning icon).
using ThemeWarning = std::function<void(const std::string& text, const std::string& caption)>;

struct ThemeList {
    std::vector<std::string> entries; // entry n has command 9000 + n
    int themeCount() const { return static_cast<int>(entries.size()); }
};

// The menu entry of a theme file name: the name up to ".skn" (else
// ".SKN"), at most 62 characters; "Unknown" when it has neither.
std::string ThemeEntryOf(const std::string& fileName);

// The list from the file names in the order they were found (at most 48).
ThemeList MakeThemeList(const std::vector<std::string>& fileNames);
// The entries in the order the Themes submenu shows them: the first found
// first, then the others in reverse order of finding (A, D, C, B).
std::vector<int> ThemeMenuOrder(int count);
// The theme index after listing: the stored index, or the "Medieval" entry
// (any case) when none is stored, or 0.
int ThemeIndexAfterListing(const ThemeList& list, int themeIndex);
// The theme to load at start-up: the index, or 0 when it is negative or not
// below the count.
int StartThemeIndex(const ThemeList& list, int themeIndex);

// The theme file names of the Themes folder of the program folder: every
// file whose name ends in ".skn" in any case, in name order.
std::vector<std::string> FindThemeFiles(const std::string& programFolder);

// ListThemes without the menu: fills list from the Themes folder and sets
// game.options.themeIndex as after listing. With no theme file shows text
// 6013 (caption "Vell") and returns 0; else returns 1.
int ListThemes(Game& game, ThemeList& list, const ThemeWarning& warn);

} // namespace vell
