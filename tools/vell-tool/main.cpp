// vell-tool: the command-line companion of Vell. Dispatches to the commands
// registered by the other files of this folder.
#include "Command.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <iostream>

namespace vell::tool {

// The list is built on the first call, so code that runs during static initialization can already
// add to it, whatever the order of the source files.
std::vector<Command>& Commands() {
    static std::vector<Command> commands;
    return commands;
}

static void PrintUsage(std::ostream& out) {
    // Sorts a copy, so the registry keeps its own order; commands with equal order values stay in
    // the sequence they were added.
    auto commands = Commands();
    std::stable_sort(commands.begin(), commands.end(),
                     [](const Command& a, const Command& b) { return a.order < b.order; });
    out << "usage:\n";
    for (const Command& c : commands)
        out << c.usage << (c.usage.ends_with('\n') ? "" : "\n");
    out << "  vell-tool --help\n";
}

// Returns the exit code so that a caller can report and leave in one return statement.
int UsageError(const std::string& message) {
    std::cerr << "vell-tool: " << message << "\n";
    PrintUsage(std::cerr);
    return EXIT_USAGE;
}

// Accepts an optional minus and decimal digits only; "+5", " 5" and "-" fail, though strtoll alone
// would take the first two.
bool ParseInt(const std::string& text, long long& value) {
    if (text.empty()) return false;
    size_t i = text[0] == '-' ? 1 : 0;
    if (i == text.size()) return false;
    for (size_t k = i; k < text.size(); ++k)
        if (text[k] < '0' || text[k] > '9') return false;
    // strtoll signals overflow through errno but never clears it, so a stale error would reject a
    // good number. On overflow value is still overwritten, with the nearest limit.
    errno = 0;
    char* end = nullptr;
    value = std::strtoll(text.c_str(), &end, 10);
    return errno == 0 && *end == '\0';
}

} // namespace vell::tool

int main(int argc, char** argv) {
    using namespace vell::tool;
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) return UsageError("no command given");
    if (args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
        std::cout << "vell-tool: islands, share-outs, headless games, file and language checks\n";
        PrintUsage(std::cout);
        return 0;
    }
    // The first match wins; its run gets the arguments without the command name, and its result
    // becomes the exit status.
    for (const Command& c : Commands()) {
        if (c.name == args[0]) {
            std::vector<std::string> rest(args.begin() + 1, args.end());
            return c.run(rest);
        }
    }
    return UsageError("unknown command '" + args[0] + "'");
}
