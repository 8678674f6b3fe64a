// The commands of vell-tool register themselves here: each command file
// defines a static CommandRegistration with its name, the usage lines for
// --help and the function that runs it. Order sets the place in --help.
#pragma once

#include <string>
#include <vector>

namespace vell::tool {

// Exit status of a wrong argument: a one-line error and the usage go to
// standard error and nothing to standard output.
constexpr int EXIT_USAGE = 2;

using CommandFn = int (*)(const std::vector<std::string>& args);

struct Command {
    std::string name;
    std::string usage; // one or more lines, each "vell-tool ..."
    CommandFn run;
    int order;
};

std::vector<Command>& Commands();

struct CommandRegistration {
    CommandRegistration(std::string name, std::string usage, CommandFn run, int order) {
        Commands().push_back({std::move(name), std::move(usage), run, order});
    }
};

// Prints "vell-tool: <message>" and the usage to standard error; returns EXIT_USAGE.
int UsageError(const std::string& message);

// Parses a whole decimal integer (optionally negative); false on anything else.
bool ParseInt(const std::string& text, long long& value);

} // namespace vell::tool
