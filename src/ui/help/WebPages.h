// The web pages of the Help menu and of the missing-language question: the
// page each command opens, where it opens (under the site address of the
// program folder's setting, or, while the game has no web site, the help
// pages that ship with it), and opening it in the desktop's browser with a
// message that gives the address to copy when no browser can be started.
// The menu items themselves are the main window's.
#pragma once

#include <QString>
#include <QUrl>

#include <functional>
#include <string>

class QWidget;

namespace vell {

struct Game;
class TextTable;

// The setting: the first line of this file of the program folder, when it
// holds a sound web address (http or https, at most SITE_ADDRESS_CHARS
// characters, no spaces or control characters). Otherwise the built-in
// address (WEBSITE_ADDRESS) is used; while that is empty too, the pages are
// the shipped help pages.
inline constexpr const char* SITE_SETTING_FILE = "WebSite.txt";
constexpr int SITE_ADDRESS_CHARS = 255;
// Bytes read of the setting file at most (the first line lies within them).
constexpr int SITE_SETTING_READ_LIMIT = 4096;

// The page names under the site address ("" is the site's main page).
inline constexpr const char* HOME_PAGE = "vell.html";           // Vell website (40028)
inline constexpr const char* MAIN_PAGE = "";                    // more games (40029)
inline constexpr const char* THEMES_PAGE = "vellThemes.html";   // more themes (40030)
inline constexpr const char* ISLANDS_PAGE = "vellIslands.html"; // more islands (40048)
// (The page about language files, LANGUAGES_PAGE, is the Language menu's.)

// The message shown when no browser can be started; the address follows it.
constexpr int TEXT_NO_BROWSER = 5115;
inline constexpr const char* NO_BROWSER_ENGLISH =
    "No web browser could be started. The page is at this address:";

// True for an address the program may hand to the browser.
bool IsSiteAddress(const std::string& address);
// The site address of the setting file of the program folder, else the
// built-in one, ending with '/'; "" while there is no site at all.
std::string SiteAddress(const std::string& programFolder);
// The page of a Help menu command (40028, 40029, 40030, 40048), or nullptr
// for any other command.
const char* WebPageOf(int command);
// The site address followed by the page name.
QUrl WebPageUrl(const std::string& siteAddress, const char* page);

// The shipped help page that stands in for a site page while there is no
// site: a file of the help folder and a place on it ("" for its top).
struct LocalPage {
    const char* file;
    const char* fragment;
};
LocalPage LocalPageOf(const char* sitePage);
// The file address of a local path given as bytes (relative to the current
// folder when it does not start with '/').
QUrl FileUrlOf(const std::string& path);
// Where a page opens: under the site address when there is one, else the
// shipped help page in the help folder of the language (English when the
// language has none; the English contents page when there are none).
QUrl PageAddress(const std::string& programFolder, const std::string& languageName,
                 const char* page);

// The message giving the address (from the language file, else English).
QString NoBrowserMessage(const TextTable& texts, const QUrl& address);
// How an address is opened and how the address is told when that fails;
// tests put their own in. By default the desktop's browser and a message
// box over the parent whose text can be selected and copied.
struct BrowserHooks {
    std::function<bool(const QUrl&)> open;
    std::function<void(QWidget* parent, const TextTable& texts, const QString& message)>
        tellAddress;
};
BrowserHooks& Browser();
// Opens the address in the browser; when that fails, or there is no
// address, the message with the address is shown. False when not opened.
bool OpenAddress(QWidget* parent, const TextTable& texts, const QUrl& address);

// Opens the page of a Help menu command; false for another command or when
// it could not be opened.
bool OpenWebPage(QWidget* parent, Game& game, int command);
// Opens a page by name (the language-file page).
bool OpenWebPageNamed(QWidget* parent, Game& game, const char* page);

} // namespace vell
