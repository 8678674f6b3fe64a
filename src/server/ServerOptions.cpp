// The command line of vell-server; see ServerOptions.h.
#include "server/ServerOptions.h"

#include "model/Constants.h"
#include "model/Limits.h"
#include "net/NetSession.h"

#include <cerrno>
#include <cstdlib>
#include <set>

namespace vell {

namespace {

// Accepts plain digits only, so a sign, a space, a decimal point or an empty text is refused,
// while leading zeros pass ("007" gives 7). The limit of 12 characters keeps the number far inside
// long long before its range is checked. The range lo to hi must itself fit in an int, or the cast
// at the end would cut the value. On failure value keeps what it held, so a setting keeps its
// default.
bool ParseWhole(const std::string& text, long long lo, long long hi, int& value) {
    if (text.empty() || text.size() > 12) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    errno = 0;
    const long long v = std::strtoll(text.c_str(), nullptr, 10);
    if (errno != 0 || v < lo || v > hi) return false;
    value = static_cast<int>(v);
    return true;
}

} // namespace

// Walks the arguments once and stops at the first error, which it returns as text. Options not
// named leave their fields as they came in, so out must already hold the defaults. After an error
// it may be partly filled and should not be used.
std::string ParseServerArgs(const std::vector<std::string>& args, ServerSettings& out) {
    std::set<std::string> seen;
    bool level = false, difficulty = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h") {
            // Parsing goes on after --help, so a mistake later on the line is still returned as an
            // error, and main reports that before it looks at help.
            out.help = true;
            continue;
        }
        if (a == "--public") {
            out.isPublic = true;
            continue;
        }
        // rfind with position 0 matches only at the very start, which makes this a prefix test.
        // Anything else, such as "-p" or a bare word, ends here.
        if (a.rfind("--", 0) != 0) return "unexpected argument '" + a + "'";
        // Only options with a value reach this set. --help and --public just set a flag, so
        // repeating them changes nothing.
        if (!seen.insert(a).second) return a + " given twice";
        if (i + 1 >= args.size()) return a + " needs a value";
        // Stepping i here consumes the value, so the loop does not meet it again as an argument of
        // its own.
        const std::string& v = args[++i];
        // Turns a failed parse into a message that names the option, its text and the range, and
        // returns an empty string on success. It refers to a and v of this pass of the loop, so it
        // must not outlive the pass.
        const auto number = [&](long long lo, long long hi, int& field) -> std::string {
            if (ParseWhole(v, lo, hi, field)) return {};
            return a + " '" + v + "' is not a whole number from " + std::to_string(lo) + " to " +
                   std::to_string(hi);
        };
        std::string err;
        if (a == "--port")
            err = number(0, TCP_PORT_MAX, out.port);
        else if (a == "--colours")
            err = number(MIN_COLOURS, MAX_COLOURS, out.colours);
        else if (a == "--level") {
            err = number(LEVEL_MIN, LEVEL_MAX, out.level);
            // Set even when the number was bad, which does no harm: the error is returned before
            // the two flags are read.
            level = true;
        } else if (a == "--difficulty") {
            err = number(DIFFICULTY_MIN, DIFFICULTY_MAX, out.difficulty);
            difficulty = true;
        } else if (a == "--time-limit")
            err = number(0, TIME_LIMIT_MAX, out.timeLimit);
        else if (a == "--start-after")
            err = number(0, SERVER_MAX_START_AFTER_S, out.startAfterS);
        else if (a == "--min-players")
            err = number(1, net::MAX_CONNECTIONS, out.minPlayers);
        else if (a == "--games")
            err = number(0, SERVER_MAX_GAMES, out.games);
        else if (a == "--island")
            err = number(0, ISLAND_COUNT - 1, out.island);
        else if (a == "--step-ms")
            err = number(0, SERVER_MAX_STEP_MS, out.stepMs);
        else if (a == "--lobby-refresh")
            err = number(1, SERVER_MAX_LOBBY_REFRESH_S, out.lobbyRefreshS);
        else if (a == "--per-address")
            err = number(1, net::MAX_CONNECTIONS, out.perAddress);
        else if (a == "--idle-close")
            err = number(0, SERVER_MAX_IDLE_CLOSE_S, out.idleCloseS);
        else if (a == "--lobby") {
            if (v.empty()) return "--lobby needs an address";
            out.lobbyUrl = v;
        } else if (a == "--admin") {
            // An empty path in the settings stands for the default place, so an empty value given
            // on purpose is refused instead of being taken for "not set".
            if (v.empty()) return "--admin needs a path";
            out.adminPath = v;
        } else if (a == "--bans") {
            if (v.empty()) return "--bans needs a path";
            out.banPath = v;
        } else
            return "unknown option '" + a + "'";
        if (!err.empty()) return err;
    }
    // The difficulty is the computer's level + 1 unless both are given.
    if (level && !difficulty) out.difficulty = out.level + 1;
    // The opposite direction: --difficulty 1 alone gives level 0, just as --level 2 alone gives
    // difficulty 3. When both are given, each stays as typed. This has to wait for the end of the
    // loop, because the options may come in either order.
    if (difficulty && !level) out.level = out.difficulty - 1;
    return {};
}

// The defaults and ranges are written out by hand in this text, so a change to a constant or to a
// range in ParseServerArgs needs the same change here. Each line ends with its own line break, so
// main prints the text as it is.
std::string ServerUsage() {
    return "usage: vell-server [--port P] [--colours C] [--level L] [--difficulty D]\n"
           "                   [--time-limit M] [--start-after S] [--min-players N] [--games K]\n"
           "                   [--public] [--lobby URL] [--lobby-refresh S] [--admin SOCKET]\n"
           "                   [--bans FILE] [--island N] [--step-ms MS]\n"
           "                   [--per-address N] [--idle-close S]\n"
           "  Hosts network games of Vell as a permanent server, without a window.\n"
           "  --port P         TCP port (default 4873; 0 picks a free port and logs it)\n"
           "  --colours C      colours in play, 2..6 (default 6)\n"
           "  --level L        level 0..3 of the computer players (default 3)\n"
           "  --difficulty D   difficulty 1..4 shown to players (default level + 1)\n"
           "  --time-limit M   minutes a player's turn may last, 0 for none (default 4)\n"
           "  --start-after S  quiet seconds before a game starts (default 30)\n"
           "  --min-players N  joined programs needed to start (default 2)\n"
           "  --games K        stop after K games (default: never)\n"
           "  --public         announce the server on the lobby\n"
           "  --lobby URL      the lobby to announce on (default: the Lobby.txt setting of\n"
           "                   the program folder, else a lobby on this computer)\n"
           "  --lobby-refresh S  seconds between the reports that keep the listing alive\n"
           "                   (default 300; the lobby drops a game silent for 30 minutes)\n"
           "  --admin SOCKET   the admin socket (default vell-server-PORT.admin in the\n"
           "                   program folder); see vell-tool admin\n"
           "  --bans FILE      the ban list (default ServerBans.txt in the program folder)\n"
           "  --island N       play island N (0..9999, 0-based, as vell-tool play) every\n"
           "                   game instead of a random one\n"
           "  --step-ms MS     milliseconds between computer steps (default 100; smaller\n"
           "                   values are for tests and benchmarks)\n"
           "  --per-address N  connections one address may hold (default 8)\n"
           "  --idle-close S   close a connection that plays no colour and has sent\n"
           "                   nothing for S seconds, 0 for never (default 900)\n"
           "  Start policy: a game starts when at least N joined programs are accepted\n"
           "  and S seconds pass without anyone arriving or leaving, or at once when\n"
           "  every colour would be played by a joined program; the computer plays the\n"
           "  other colours. After a victory the next game starts the same way, after\n"
           "  S quiet seconds. SIGINT, SIGTERM or SIGHUP stops the server.\n";
}

} // namespace vell
