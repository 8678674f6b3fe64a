// Limits of the game record and the program's fixed names that every layer
// may need: the readers check files and messages against them, the flow and
// the dialogs keep values inside them. Plain values only.
#pragma once

namespace vell {

// The caption of the window and of every message box.
constexpr const char* PROGRAM_CAPTION = "Vell";
// The game's TCP port: a host listens on it unless told another, and a
// join or a listed game that names no port goes there. Every program and
// the lobby's list agree on it, so it lives here.
constexpr int GAME_PORT = 4873;
// The highest TCP port number: a port typed, given on a command line or
// read from a list is 1..this (0 only where it means "any free port").
constexpr int TCP_PORT_MAX = 65535;
// Difficulties 1..4 and computer levels 0..3.
constexpr int DIFFICULTY_MIN = 1, DIFFICULTY_MAX = 4;
constexpr int LEVEL_MIN = 0, LEVEL_MAX = 3;
constexpr int MS_PER_SECOND = 1000;
constexpr int SECONDS_PER_MINUTE = 60;
constexpr int MS_PER_MINUTE = 60000;
// The New Game dialog stores at most this many minutes a turn.
constexpr int TIME_LIMIT_MAX = 9999;
// Half the board picture (800 x 580): the view offset of a client area of
// width w is held to w / 2 - 400 .. 400 - w / 2, and the same for heights.
constexpr int VIEW_HALF_WIDTH = 400;
constexpr int VIEW_HALF_HEIGHT = 290;
// The zoom of the main window: whole factors of device pixels per pixel of
// the board picture (Options::zoom). Three covers the densest screens of
// today; more would not fit an 800 x 580 picture on any of them.
constexpr int ZOOM_MIN = 1;
constexpr int ZOOM_MAX = 3;
// The highest day of a game: the day count stays there. Far beyond any real
// game (a day is a turn of every colour), and low enough that iDay + 1 and
// the day arithmetic of the title, the lobby and the graphs never overflow.
// The game-file reader accepts every day up to it, so that whatever day the
// game writes, it can read back.
constexpr int MAX_DAY = 1000000;
// Phases of the blink animation.
constexpr int BLINK_PHASES = 4;
// The web site of the Help menu's web pages and of the language-file page
// (the site address followed by the page name). Vell has no web site yet:
// while this is empty and the program folder names none, those commands
// open the help pages that ship with the game instead.
inline constexpr const char* WEBSITE_ADDRESS = "";

} // namespace vell
