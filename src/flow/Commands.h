// The commands of the game by number, with their enabling rules and the
// effects that need no window: what the menus, the accelerators, and a
// scripted or remote caller all go through. The menu bar that shows them
// is ui/window/Menus.h; the commands that open windows (help, the editor,
// the graphs, web pages) and the theme and language choices are carried
// out by the window.
#pragma once

#include <cstdint>

namespace vell {

struct Game;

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
    // The zoom of the main window (1x, 2x, 3x), the window's own business.
    CMD_ZOOM_1X = 40070,
    CMD_ZOOM_2X = 40071,
    CMD_ZOOM_3X = 40072,
    // Placeholders of the Language and Themes submenus, removed once filled.
    CMD_LANGUAGE_PLACEHOLDER = 40057,
    CMD_THEME_PLACEHOLDER = 40023,
};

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

// True when the command's menu item is enabled in the game's state now.
bool CommandEnabled(const Game& game, int command);

// What RunGameCommand did.
enum class CommandOutcome {
    Done,         // carried out (or refused by its own rules, as the menu would)
    Disabled,     // not enabled now: nothing done
    ForTheWindow, // enabled, but the caller carries it out (it opens a window,
                  // ends the program, or changes the look of the window)
};

// Carries out a command when it is enabled. tickCount is the running
// milliseconds count of the caller's clock: the New game commands seed the
// shared generator with it. A colour-scheme command applies the scheme and
// writes the options; the window then remakes its pens and redraws.
CommandOutcome RunGameCommand(Game& game, int command, uint32_t tickCount);

} // namespace vell
