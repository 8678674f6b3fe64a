// The tables of the menu bar and the accelerators.
#include "ui/window/Menus.h"

#include "model/ColourSchemes.h"

namespace vell {

namespace {
// Supplies the menu bar, the Colours submenu and the Ctrl accelerators as tables, each built at
// its first request and then handed out by reference for the rest of the program. Small helpers
// fill the entries, and the two lookups by command search the same tables, so a caption and its
// text number are written in one place. Callers may keep pointers into the tables, since nothing
// changes them once built.
MenuEntry Item(int command, const char* text, int number, bool checkable = false) {
    return MenuEntry{MenuEntry::Item, command, text, number, checkable};
}
MenuEntry Separator() {
    return MenuEntry{MenuEntry::Separator, 0, "", 0, false};
}
// A placeholder told apart by its kind alone; the command stays 0, as for a separator, so neither
// can be run.
MenuEntry Sub(MenuEntry::Kind kind, const char* text, int number) {
    return MenuEntry{kind, 0, text, number, false};
}
} // namespace

// The order must match MENU_FILE to MENU_HELP (0 to 3) in MainWindow.h. Text numbers do not follow
// the position: Surrender stands in the Move menu with 9107, so an entry can move without changing
// its number.
const std::vector<MenuDescription>& MainMenus() {
    static const std::vector<MenuDescription> menus = {
        {"&File",
         TEXT_MENU_FILE,
         {Item(CMD_NEW_CHALLENGE, "&New challenge game...\tCtrl+N", 9100),
          Item(CMD_NEW_FRIENDLY, "New &friendly game...\tCtrl+F", 9101),
          Item(CMD_NEW_NETWORK, "New net&work game...\tCtrl+W", TEXT_START_NETWORK), Separator(),
          Item(CMD_OPEN, "&Open...\tCtrl+O", 9103), Item(CMD_SAVE, "&Save\tCtrl+S", 9104),
          Item(CMD_SAVE_AS, "Save &as...", 9105), Item(CMD_RESTART, "&Restart...\tCtrl+R", 9106),
          Separator(), Item(CMD_MAP_EDITOR, "Map editor...\tCtrl+M", 9108), Separator(),
          Item(CMD_EXIT, "E&xit", 9109)}},
        {"&Move",
         TEXT_MENU_MOVE,
         {Item(CMD_UNDO, "&Undo\tCtrl+U", 9200), Item(CMD_UNDO_ALL, "Undo all &moves", 9203),
          Separator(), Item(CMD_AUTO_MOVE, "&Auto move\tCtrl+A", 9201),
          Item(CMD_END_TURN, "End &turn\tCtrl+T", 9202), Separator(),
          Item(CMD_SURRENDER, "Surr&ender...\tCtrl+E", 9107)}},
        {"&Options",
         TEXT_MENU_OPTIONS,
         {Sub(MenuEntry::LanguageMenu, "&Language", TEXT_MENU_LANGUAGE),
          Sub(MenuEntry::ColoursMenu, "&Colours", TEXT_MENU_COLOURS),
          Sub(MenuEntry::ThemesMenu, "&Themes", TEXT_MENU_THEMES), Separator(),
          Item(CMD_GAME_SOUNDS, "Game &sounds", 9303, true),
          Item(CMD_NETWORK_SOUNDS, "&Network sounds", 9304, true), Separator(),
          Item(CMD_SHOW_WARNING, "Show &warning on End Turn", 9305, true),
          Item(CMD_SHOW_TIPS, "&Show tips", 9306, true),
          Item(CMD_SHOW_GRAPHS, "Show &graphs", 9307, true), Separator(),
          Item(CMD_ZOOM_1X, "Zoom &1x", 9309, true), Item(CMD_ZOOM_2X, "Zoom &2x", 9310, true),
          Item(CMD_ZOOM_3X, "Zoom &3x", 9311, true)}},
        {"&Help",
         TEXT_MENU_HELP,
         {Item(CMD_INSTRUCTIONS, "&Instructions", 9400), Item(CMD_TUTORIAL, "&Tutorial", 9401),
          Separator(), Item(CMD_WEBSITE, "Vell &website", 9402),
          Item(CMD_MORE_THEMES, "&Get more themes", 9403),
          Item(CMD_MORE_ISLANDS, "Get more &islands", 9404),
          Item(CMD_MORE_GAMES, "See &more games", 9405), Separator(),
          Item(CMD_ABOUT, "&About", 9406)}},
    };
    return menus;
}

const std::vector<MenuEntry>& ColoursMenu() {
    static const std::vector<MenuEntry> entries = [] {
        std::vector<MenuEntry> list;
        for (int p = 0; p < SCHEME_COUNT; ++p) {
            const int scheme = SCHEME_MENU_ORDER[p];
            // The number counts menu positions and not schemes: the third item gets 9502 whichever
            // scheme SCHEME_MENU_ORDER puts there.
            list.push_back(
                Item(SchemeCommand(scheme), SchemeCaption(scheme), TEXT_FIRST_SCHEME + p, true));
            // The separator uses up no text number: the scheme after it is list index 2 but has
            // 9501.
            if (p == 0) list.push_back(Separator());
        }
        return list;
    }();
    return entries;
}

// Searches the menu bar first, then the colours, and returns the first match or null. The kind is
// tested because separators and submenus carry command 0 and would otherwise match it.
static const MenuEntry* FindEntry(int command) {
    for (const MenuDescription& menu : MainMenus())
        for (const MenuEntry& e : menu.entries)
            if (e.kind == MenuEntry::Item && e.command == command) return &e;
    for (const MenuEntry& e : ColoursMenu())
        if (e.kind == MenuEntry::Item && e.command == command) return &e;
    return nullptr;
}

int TextNumberOfCommand(int command) {
    const MenuEntry* e = FindEntry(command);
    return e ? e->textNumber : 0;
}

// The text comes back raw, with its & and the tab before the accelerator.
const char* DefaultTextOfCommand(int command) {
    const MenuEntry* e = FindEntry(command);
    return e ? e->text : "";
}

// The captions in MainMenus spell out the same keys after their tab, so a key changed here must be
// changed there too.
const std::vector<Accelerator>& Accelerators() {
    static const std::vector<Accelerator> table = {
        {'A', CMD_AUTO_MOVE},  {'E', CMD_SURRENDER},     {'F', CMD_NEW_FRIENDLY},
        {'M', CMD_MAP_EDITOR}, {'N', CMD_NEW_CHALLENGE}, {'O', CMD_OPEN},
        {'R', CMD_RESTART},    {'S', CMD_SAVE},          {'T', CMD_END_TURN},
        {'U', CMD_UNDO},       {'W', CMD_NEW_NETWORK},
    };
    return table;
}

} // namespace vell
