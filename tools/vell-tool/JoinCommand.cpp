// The `join` command of vell-tool: a computer player at the other end of a
// socket (server/ComputerClient), for tests, load and soak. Argument
// checking and output only; this is the one command that runs a Qt event
// loop.
#include "Command.h"

#include "ai/Computer.h"
#include "platform/ProgramFolder.h"
#include "protocol/NetTrace.h"
#include "server/ComputerClient.h"
#include "server/ServerOptions.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <set>
#include <string>
#include <vector>

namespace vell::tool {
namespace {

// Place of this command in --help, between `check-language` (40) and `admin` (55).
constexpr int ORDER_JOIN = 50;
// Bounds of --games and --seconds, far above any sensible run.
constexpr long long MAX_JOIN_GAMES = 1000000;
// Ten years of 365 days are 315360000 seconds, which still fits an int, so the cast in
// ParseJoinArgs loses nothing. The LL keeps the product in 64 bits.
constexpr long long MAX_JOIN_SECONDS = 10LL * 365 * 24 * 3600;
// Longest name the connect attempt carries.
constexpr size_t MAX_JOIN_NAME = 255;
// Largest value of a colour channel; it fits uint8_t, into which the parsed channels are cast.
constexpr long long MAX_CHANNEL = 255;
// Identities are positive 32-bit numbers (0 marks nobody).
constexpr long long MAX_NET_ID = 2147483647;

// What --traffic counts: the messages and bytes of the link to the host,
// each way, from the session's trace lines ("sent a stream of size N" for
// each message out, "received a stream of size N" for each piece in, a
// "-> Read ..." line for each message in).
struct Traffic {
    // Holding and change-hex messages are counted in their own fields and also in the message
    // totals, so the fields must not be added up.
    long long messagesIn = 0, bytesIn = 0, holdingsIn = 0, changesIn = 0;
    long long messagesOut = 0, bytesOut = 0, holdingsOut = 0, changesOut = 0;
};

// rfind with position 0 can only match at the start, so it does not search the rest of the line as
// find would.
bool StartsWith(const std::string& line, const char* prefix) {
    return line.rfind(prefix, 0) == 0;
}

// Trace hook called with each line; `context` is the Traffic that RunJoin registered. The
// comparisons follow the exact wording and case of the trace lines, so a change of those texts
// would silently stop the counts.
void CountTraffic(const std::string& line, void* context) {
    Traffic& t = *static_cast<Traffic*>(context);
    constexpr const char* SENT = "sent a stream of size ";
    constexpr const char* RECEIVED = "received a stream of size ";
    if (StartsWith(line, SENT)) {
        // For outgoing traffic one line gives both the message and its size: "sent a stream of
        // size 12" adds 1 message and 12 bytes. atoll stops at the first character that is not a
        // digit.
        ++t.messagesOut;
        t.bytesOut += std::atoll(line.c_str() + std::char_traits<char>::length(SENT));
    } else if (StartsWith(line, RECEIVED)) {
        // Adds bytes only. A piece received may hold part of a message or several, so messages are
        // counted from the "-> Read" lines instead.
        t.bytesIn += std::atoll(line.c_str() + std::char_traits<char>::length(RECEIVED));
    } else if (StartsWith(line, "-> Read")) {
        // The total goes up for every kind of message, and the two tests below add to the special
        // counts: a "-> Read Holding" line raises both messagesIn and holdingsIn.
        ++t.messagesIn;
        if (StartsWith(line, "-> Read Holding")) ++t.holdingsIn;
        if (StartsWith(line, "-> Read Change Hex")) ++t.changesIn;
    } else if (StartsWith(line, "<- Sent Holding")) {
        // messagesOut is left alone here and for change hex, because the "sent a stream" line
        // already counts outgoing messages; adding to it would count them twice.
        ++t.holdingsOut;
    } else if (StartsWith(line, "<- Sent change hex")) {
        ++t.changesOut;
    }
}

std::string TrafficLine(const Traffic& t) {
    const auto n = [](long long v) { return std::to_string(v); };
    return "traffic in " + n(t.messagesIn) + " messages " + n(t.bytesIn) + " bytes " +
           n(t.holdingsIn) + " holding " + n(t.changesIn) + " change-hex, out " + n(t.messagesOut) +
           " messages " + n(t.bytesOut) + " bytes " + n(t.holdingsOut) + " holding " +
           n(t.changesOut) + " change-hex";
}

// The caller may use `value` only when the result is true; on false it can hold a number outside
// the range.
bool Range(const std::string& text, long long lo, long long hi, long long& value) {
    return ParseInt(text, value) && value >= lo && value <= hi;
}

// Returns an error message, or an empty string when the arguments are sound. `out` is filled while
// parsing, so after an error it may be half set and must not be used.
std::string ParseJoinArgs(const std::vector<std::string>& args, JoinSettings& out) {
    if (args.empty()) return "join: no address given";
    std::set<std::string> seen;
    bool address = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--traffic") {
            // insert() reports false when the option is already in the set. --traffic is handled
            // ahead of the other options because it takes no value.
            if (!seen.insert(a).second) return "join: " + a + " given twice";
            out.traffic = true;
            continue;
        }
        if (a.rfind("--", 0) != 0) {
            if (address) return "join: unexpected argument '" + a + "'";
            out.address = a;
            address = true;
            continue;
        }
        if (!seen.insert(a).second) return "join: " + a + " given twice";
        if (i + 1 >= args.size()) return "join: " + a + " needs a value";
        // Moves past the value, so it is never looked at as an option or address. An unknown
        // option also takes this path: at the end of the line it is reported as lacking a value.
        const std::string& v = args[++i];
        long long n = 0;
        const auto range = [&](long long lo, long long hi) {
            return "join: " + a + " '" + v + "' is not a whole number from " + std::to_string(lo) +
                   " to " + std::to_string(hi);
        };
        if (a == "--name") {
            // The length is that of the string in bytes, so a letter outside ASCII counts more
            // than once.
            if (v.empty() || v.size() > MAX_JOIN_NAME)
                return "join: --name must have 1 to " + std::to_string(MAX_JOIN_NAME) +
                       " characters";
            // The cast matters where char is signed: bytes of UTF-8 letters would be negative
            // there and be refused as control characters.
            for (char c : v)
                if (static_cast<unsigned char>(c) < 0x20)
                    return "join: --name holds a control character";
            out.name = v;
        } else if (a == "--colour") {
            long long rgb[3] = {};
            size_t start = 0;
            for (int k = 0; k < 3; ++k) {
                const size_t comma = v.find(',', start);
                // The first two parts end at the next comma and the third takes all that is left.
                // "10,20,30" gives "10", "20" and "30" with start at 0, 3 and 6; in "1,2,3,4" the
                // third part is "3,4", which is no number and is refused.
                const std::string part =
                    v.substr(start, (k < 2 ? comma : std::string::npos) - start);
                if ((k < 2 && comma == std::string::npos) || !Range(part, 0, MAX_CHANNEL, rgb[k]))
                    return "join: --colour '" + v + "' is not r,g,b with each 0..255";
                // After the third part comma is normally npos and start wraps to 0, which does no
                // harm because the loop ends there.
                start = comma + 1;
            }
            // A flag of its own, because 0,0,0 is a valid colour and cannot mean "none given".
            out.colourGiven = true;
            out.red = static_cast<uint8_t>(rgb[0]);
            out.green = static_cast<uint8_t>(rgb[1]);
            out.blue = static_cast<uint8_t>(rgb[2]);
        } else if (a == "--level") {
            if (!Range(v, 0, MAX_LEVEL, n)) return range(0, MAX_LEVEL);
            out.level = static_cast<int>(n);
        } else if (a == "--games") {
            if (!Range(v, 0, MAX_JOIN_GAMES, n)) return range(0, MAX_JOIN_GAMES);
            out.games = static_cast<int>(n);
        } else if (a == "--seconds") {
            if (!Range(v, 0, MAX_JOIN_SECONDS, n)) return range(0, MAX_JOIN_SECONDS);
            out.seconds = static_cast<int>(n);
        } else if (a == "--net-id") {
            if (!Range(v, 1, MAX_NET_ID, n)) return range(1, MAX_NET_ID);
            out.netId = static_cast<int32_t>(n);
        } else if (a == "--step-ms") {
            if (!Range(v, 0, SERVER_MAX_STEP_MS, n)) return range(0, SERVER_MAX_STEP_MS);
            out.stepMs = static_cast<int>(n);
        } else {
            return "join: unknown option '" + a + "'";
        }
    }
    // Reached when only options were given; the test at the top catches just an empty argument
    // list.
    if (!address) return "join: no address given";
    return {};
}

// Sets up Qt, the client and the trace hook in that order, then leaves control to the event loop
// until the client reports that it is finished. The exit status is the code the client gives.
int RunJoin(const std::vector<std::string>& args) {
    JoinSettings settings;
    const std::string error = ParseJoinArgs(args, settings);
    if (!error.empty()) return UsageError(error);

    // Static because QCoreApplication goes on using argc and argv for as long as it lives.
    static int qtArgc = 1;
    static char programName[] = "vell-tool";
    static char* qtArgv[] = {programName, nullptr};
    QCoreApplication app(qtArgc, qtArgv);
    // Replaces the default name, which Qt derives from the executable; Qt uses it for instance in
    // settings and data paths.
    QCoreApplication::setApplicationName(QStringLiteral("vell"));

    // Flushed after each line, so a script reading through a pipe sees an event when it happens
    // and not when a buffer fills. Errors go the same way to standard error with the command's
    // prefix.
    const auto out = [](const std::string& line) {
        std::fprintf(stdout, "%s\n", line.c_str());
        std::fflush(stdout);
    };
    const auto err = [](const std::string& line) {
        std::fprintf(stderr, "vell-tool: join: %s\n", line.c_str());
        std::fflush(stderr);
    };
    ComputerClient client(settings, FindProgramFolder().toStdString(), out, err);
    // Ends app.exec() below and makes it return the client's code.
    QObject::connect(&client, &ComputerClient::finished, &app,
                     [](int code) { QCoreApplication::exit(code); });
    Traffic traffic;
    // The hook is set before Start so that the opening of the link is counted too. It holds the
    // address of `traffic`, which is destroyed before `client` as it is declared later, so each
    // way out must remove the hook first.
    if (settings.traffic) protocol::SetNetTraceHook(CountTraffic, &traffic);
    std::string why;
    if (!client.Start(&why)) {
        err(why);
        // Called without asking for --traffic: clearing a hook that was not set changes nothing,
        // and the same holds after the event loop.
        protocol::SetNetTraceHook(nullptr, nullptr);
        return JOIN_EXIT_FAILED;
    }
    const int code = app.exec();
    protocol::SetNetTraceHook(nullptr, nullptr);
    // Printed after the loop has ended and the hook is gone, so the totals are final and this is
    // the last line RunJoin prints itself.
    if (settings.traffic) out(TrafficLine(traffic));
    return code;
}

// The usage text names limits and defaults in words, so it must be changed by hand together with
// the constants and JoinSettings.
const CommandRegistration joinCommand(
    "join",
    "  vell-tool join ADDRESS [--name N] [--colour r,g,b] [--level L] [--games K] [--seconds S]\n"
    "                 [--step-ms MS] [--net-id ID] [--traffic]\n"
    "      join the network game hosted at ADDRESS (host, host:port, a name, a dotted\n"
    "      address or [IPv6]:port; port 4873 when none is given) and play the colour the\n"
    "      host gives with the computer player of level L (0..3, default 3), streaming\n"
    "      its moves as a person's program does; one line per event ('connected <id>',\n"
    "      'accepted', 'setup colour <c>' or 'setup watching', 'turn colour <c> [(ours)]',\n"
    "      'victory colour <c> <name> digest <16 hex digits>', 'closed by the host', ...);\n"
    "      the name defaults to 'Computer', the colour to one made from the name;\n"
    "      ends with status 0 after K victories (--games) or S seconds (--seconds), or\n"
    "      when the host closes the link if neither was given; status 1 with a message\n"
    "      when the link cannot be opened, is closed before a host accepts it or is not\n"
    "      accepted within 10 s, or the host closes it before K games;\n"
    "      --step-ms sets the pause between computer steps (default 100, for tests);\n"
    "      --net-id joins with identity ID (1..2147483647) instead of a fresh one, so\n"
    "      that a run joining again gets back the colour an earlier run with it left;\n"
    "      --traffic prints at the end the messages and bytes of the link each way\n"
    "      ('traffic in <m> messages <b> bytes <h> holding <c> change-hex, out ...')",
    RunJoin, ORDER_JOIN);

} // namespace
} // namespace vell::tool
