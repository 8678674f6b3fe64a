// The menu bar of the main window: the menus the commands (flow/Commands.h)
// stand in, with their English default texts, separators and accelerators,
// and the text number that translates each item. Only tables: the window
// builds the menus from them.
#pragma once

#include "flow/Commands.h"
#include "model/Limits.h"

#include <vector>

namespace vell {

inline constexpr const char* MORE_GAMES_PAGE = "games.html";
inline constexpr const char* MORE_THEMES_PAGE = "vellThemes.html";
inline constexpr const char* MORE_ISLANDS_PAGE = "vellIslands.html";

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
