// The commands of the main window: their numbers, the menu bar they stand
// in (English default texts, separators, accelerators) and the text number
// that translates each item. The window that carries them out is
// MainWindow; this file holds only the tables.
#pragma once

#include "model/Limits.h"

#include <vector>

namespace vell {

// Menu commands (their numbers are the ones posted and stored everywhere).
enum Command : int {
    CMD_NEW_CHALLENGE = 300,
    CMD_NEW_FRIENDLY = 40012,
    CMD_NEW_NETWORK = 40026,
    CMD_OPEN = 40031,
    CMD_SAVE = 40032,
    CMD_SAVE_AS = 40033,
    CMD_RESTART = 40035,
    CMD_MAP_EDITOR = 40037,
    CMD_EXIT = 40036,
    CMD_UNDO = 40038,
    CMD_UNDO_ALL = 40062,
    CMD_AUTO_MOVE = 40039,
    CMD_END_TURN = 40040,
    CMD_SURRENDER = 40034,
    CMD_SCHEME_THEME_DEFAULT = 40015,
    CMD_SCHEME_CLASSIC = 40016,
    CMD_SCHEME_LIGHTER = 40017,
    CMD_SCHEME_DARKER = 40018,
    CMD_SCHEME_PASTELS = 40019,
    CMD_SCHEME_RAINBOW = 40020,
    CMD_SCHEME_BLACK_WHITE = 40021,
    CMD_SCHEME_HIGH_CONTRAST = 40059,
    CMD_SCHEME_DISTINCT = 40060,
    CMD_SCHEME_LCD = 40061,
    CMD_GAME_SOUNDS = 40007,
    CMD_NETWORK_SOUNDS = 40063,
    CMD_SHOW_WARNING = 40009,
    CMD_SHOW_TIPS = 40010,
    CMD_SHOW_GRAPHS = 40027,
    CMD_INSTRUCTIONS = 40041,
    CMD_TUTORIAL = 40024,
    CMD_WEBSITE = 40028,
    CMD_MORE_THEMES = 40030,
    CMD_MORE_ISLANDS = 40048,
    CMD_MORE_GAMES = 40029,
    CMD_ABOUT = 40042,
    // The player's own colour for network games (the colour chooser).
    CMD_CHOOSE_COLOUR = 40064,
    // Placeholders of the Language and Themes submenus, removed once filled.
    CMD_LANGUAGE_PLACEHOLDER = 40057,
    CMD_THEME_PLACEHOLDER = 40023,
};

inline constexpr const char* MORE_GAMES_PAGE = "games.html";
inline constexpr const char* MORE_THEMES_PAGE = "vellThemes.html";
inline constexpr const char* MORE_ISLANDS_PAGE = "vellIslands.html";

// Theme k has command 9000 + k, language k 9500 + k.
constexpr int CMD_THEME_FIRST = 9000;
constexpr int MAX_THEME_COMMANDS = 48;
constexpr int CMD_LANGUAGE_FIRST = 9500;
constexpr int MAX_LANGUAGE_COMMANDS = 32;

inline constexpr bool IsThemeCommand(int c) {
    return c >= CMD_THEME_FIRST && c < CMD_THEME_FIRST + MAX_THEME_COMMANDS;
}
inline constexpr bool IsLanguageCommand(int c) {
    return c >= CMD_LANGUAGE_FIRST && c < CMD_LANGUAGE_FIRST + MAX_LANGUAGE_COMMANDS;
}

// Text numbers of the menu bar titles and submenu titles.
constexpr int TEXT_MENU_FILE = 9000, TEXT_MENU_MOVE = 9001, TEXT_MENU_OPTIONS = 9002,
              TEXT_MENU_HELP = 9003;
constexpr int TEXT_MENU_LANGUAGE = 9300, TEXT_MENU_COLOURS = 9301, TEXT_MENU_THEMES = 9302;
// New network game while a network game runs: leave it.
constexpr int TEXT_LEAVE_NETWORK = 9120;
constexpr int TEXT_START_NETWORK = 9102;

// One entry of a menu: a command, a separator, or a submenu of the Options menu.
struct MenuEntry {
    enum Kind { Item, Separator, LanguageMenu, ColoursMenu, ThemesMenu } kind = Item;
    int command = 0;
    const char* text = ""; // English default, with & and a tab before the accelerator
    int textNumber = 0;    // the language file's text for it
    bool checkable = false;
};

struct MenuDescription {
    const char* title;
    int textNumber;
    std::vector<MenuEntry> entries;
};

// The four menus of the menu bar, in order: File, Move, Options, Help.
const std::vector<MenuDescription>& MainMenus();
// The Colours submenu in its menu order ("Theme Default", a separator, the
// other nine), with the text numbers 9500.. in that order.
const std::vector<MenuEntry>& ColoursMenu();
// Text number of the first colour-scheme item; the others follow in menu order.
constexpr int TEXT_FIRST_SCHEME = 9500;

// The text number of a command's menu item (0 for none) and its English default.
int TextNumberOfCommand(int command);
const char* DefaultTextOfCommand(int command);

// One accelerator: Ctrl + key gives the command.
struct Accelerator {
    char key;
    int command;
};
const std::vector<Accelerator>& Accelerators();

} // namespace vell
