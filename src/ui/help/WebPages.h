// The web pages of the Help menu: the site address (a setting of the
// program folder with a built-in default), the page each command opens
// under it, and opening the page in the desktop's browser. The menu items
// themselves are the main window's.
#pragma once

#include <QUrl>

#include <string>

namespace vell {

struct Game;

// The setting: the first line of this file of the program folder, when it
// holds a sound web address (http or https, at most SITE_ADDRESS_CHARS
// characters, no spaces or control characters). Otherwise the default
// address of the main window's table (WEBSITE_ADDRESS) is used.
inline constexpr const char* SITE_SETTING_FILE = "WebSite.txt";
constexpr int SITE_ADDRESS_CHARS = 255;
// Bytes read of the setting file at most (the first line lies within them).
constexpr int SITE_SETTING_READ_LIMIT = 4096;

// The page names under the site address ("" is the site's main page).
inline constexpr const char* HOME_PAGE = "vell.html";           // Vell website (40028)
inline constexpr const char* MAIN_PAGE = "";                    // more games (40029)
inline constexpr const char* THEMES_PAGE = "vellThemes.html";   // more themes (40030)
inline constexpr const char* ISLANDS_PAGE = "vellIslands.html"; // more islands (40048)

// True for an address the program may hand to the browser.
bool IsSiteAddress(const std::string& address);
// The address of the setting file of the program folder, or the default;
// always ending with '/'.
std::string SiteAddress(const std::string& programFolder);
// The page of a Help menu command (40028, 40029, 40030, 40048), or nullptr
// for any other command.
const char* WebPageOf(int command);
// The site address followed by the page name.
QUrl WebPageUrl(const std::string& siteAddress, const char* page);

// Opens the page of a Help menu command in the desktop's browser; false
// for another command (a browser that fails to start is not reported).
bool OpenWebPage(Game& game, int command);
// Opens a page by name under the site address (the language-file page).
void OpenWebPageNamed(Game& game, const char* page);

} // namespace vell
