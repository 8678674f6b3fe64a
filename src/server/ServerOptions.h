// The command line of vell-server, parsed into settings with their ranges
// checked. No Qt and no side effects, so the parser is tested on its own.
#pragma once

#include "net/NetSession.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vell {

// Defaults of the permanent server.
constexpr int SERVER_DEFAULT_COLOURS = 6;
constexpr int SERVER_DEFAULT_LEVEL = 3;
// Minutes a player's turn may last: the desktop program's own default, so
// that a stalled player is handed to the computer after a few minutes.
constexpr int SERVER_DEFAULT_TIME_LIMIT = 4;
constexpr int SERVER_DEFAULT_START_AFTER_S = 30;
// Joined programs needed to start: the last person standing wins, so one
// player alone among computers would win at the end of the first turn.
constexpr int SERVER_DEFAULT_MIN_PLAYERS = 2;
// The longest quiet period before a start that may be asked for (a day).
constexpr int SERVER_MAX_START_AFTER_S = 86400;
// The computer's step and the clock of the desktop program's timers.
constexpr int SERVER_DEFAULT_STEP_MS = 100;
// Slowest step that may be asked for (--step-ms, for tests and benchmarks).
constexpr int SERVER_MAX_STEP_MS = 10000;
// Largest --games (far above any sensible run, so a typing slip is caught).
constexpr int SERVER_MAX_GAMES = 1000000;
// Seconds between the repeated day reports of a public server. vell-lobby
// drops a game that has been silent for its stale time (30 minutes unless
// its operator set another), and a server nobody joins would otherwise send
// nothing after its announcement. Every 5 minutes gives six reports within
// that time, so a few lost ones (a report is dropped while another is in
// flight, and its answer is not read) do not unlist the server.
constexpr int SERVER_DEFAULT_LOBBY_REFRESH_S = 300;
// Slowest refresh that may be asked for (--lobby-refresh): a day, longer
// than any lobby would sensibly keep a silent game.
constexpr int SERVER_MAX_LOBBY_REFRESH_S = 86400;

// Longest --idle-close (a day; 0 turns the close off).
constexpr int SERVER_MAX_IDLE_CLOSE_S = 86400;

struct ServerSettings {
    int port = -1; // -1: the protocol's port; 0: any free port (tests)
    int colours = SERVER_DEFAULT_COLOURS;
    int level = SERVER_DEFAULT_LEVEL;
    int difficulty = SERVER_DEFAULT_LEVEL + 1;
    int timeLimit = SERVER_DEFAULT_TIME_LIMIT;
    int startAfterS = SERVER_DEFAULT_START_AFTER_S;
    int minPlayers = SERVER_DEFAULT_MIN_PLAYERS;
    int games = 0;   // 0: no end
    int island = -1; // 0..9999 (0-based) for every game; -1: a random island each game
    bool isPublic = false;
    std::string lobbyUrl;
    std::string adminPath; // empty: beside the program folder's files
    std::string banPath;   // empty: ServerBans.txt in the program folder
    int stepMs = SERVER_DEFAULT_STEP_MS;
    int lobbyRefreshS = SERVER_DEFAULT_LOBBY_REFRESH_S;
    // Connections one address may hold, and the seconds after which a
    // connection that plays no colour and sends nothing is closed (0 never).
    int perAddress = net::DEFAULT_CONNECTIONS_PER_ADDRESS;
    int idleCloseS = static_cast<int>(net::DEFAULT_IDLE_CLOSE_MS / MS_PER_SECOND);
    bool help = false;
};

// Parses the arguments (without the program name). Returns an error
// message, empty when they are sound.
std::string ParseServerArgs(const std::vector<std::string>& args, ServerSettings& out);
// The usage text of --help.
std::string ServerUsage();

} // namespace vell
