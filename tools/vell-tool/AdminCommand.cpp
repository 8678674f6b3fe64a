// The `admin` command of vell-tool: one request on a running vell-server's
// admin channel (server/AdminProtocol.h) and its reply.
#include "Command.h"

#include "server/AdminProtocol.h"
#include "server/AdminServer.h"

#include <QCoreApplication>

#include <iostream>
#include <string>
#include <vector>

namespace vell::tool {
namespace {

// Place of this command in --help; at 55 it sorts after `join`, which has 50.
constexpr int ORDER_ADMIN = 55;
// Exit status of a request the server refused or could not be asked.
constexpr int EXIT_ADMIN_FAILED = 1;

// Joins every word after the socket path into one request line, so `say hello all` needs no
// quoting in the shell. Wrong arguments end with EXIT_USAGE before any connection is tried.
int RunAdmin(const std::vector<std::string>& args) {
    if (args.size() < 2) return UsageError("admin: needs the admin socket and a command");
    const std::string& path = args[0];
    const std::vector<std::string> words(args.begin() + 1, args.end());
    const std::string line = JoinAdminWords(words);
    // The limit is checked on the joined line, not on the separate words, so whatever
    // JoinAdminWords puts between them counts too. A line of exactly ADMIN_LINE_LIMIT bytes
    // passes.
    if (line.size() > static_cast<size_t>(ADMIN_LINE_LIMIT))
        return UsageError("admin: the request is longer than " + std::to_string(ADMIN_LINE_LIMIT) +
                          " bytes");

    // QCoreApplication keeps a reference to argc and the argv pointer, so both must outlive it;
    // argv ends with a null pointer as in main.
    static int qtArgc = 1;
    static char programName[] = "vell-tool";
    static char* qtArgv[] = {programName, nullptr};
    QCoreApplication app(qtArgc, qtArgv);

    std::vector<std::string> reply;
    std::string error;
    if (!AdminRequest(path, line, reply, &error)) {
        std::cerr << "vell-tool: admin: " << error << "\n";
        return EXIT_ADMIN_FAILED;
    }
    // The last line is the verdict and stays off standard output: of three lines, 0 and 1 are
    // printed here and 2 is judged below.
    for (size_t i = 0; i + 1 < reply.size(); ++i)
        std::cout << reply[i] << "\n";
    // A refusal comes back as a successful request whose last line is the server's error text.
    // back() needs at least one line in the reply.
    if (reply.back() != ADMIN_OK) {
        std::cerr << "vell-tool: admin: " << reply.back() << "\n";
        return EXIT_ADMIN_FAILED;
    }
    return 0;
}

const CommandRegistration adminCommand(
    "admin",
    "  vell-tool admin SOCKET COMMAND [ARGUMENTS...]\n"
    "      one command on the admin socket of a running vell-server: status, metrics,\n"
    "      say TEXT, kick NAME|NUMBER [REASON], ban ADDRESS|NAME, unban ADDRESS, start,\n"
    "      stop, help; prints the reply's lines ('port <p>', 'state waiting|playing',\n"
    "      'island <n>', 'day <d>', 'to-move <c> <name>', 'connection <number> <name>\n"
    "      address <a> colour <c>|watching|not-accepted', ...; for metrics the server's\n"
    "      counters in the Prometheus text format); status 1 with the server's error\n"
    "      on standard error when the command is refused or the server cannot be reached",
    RunAdmin, ORDER_ADMIN);

} // namespace
} // namespace vell::tool
