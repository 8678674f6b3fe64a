// Running vell-tool of the build tree as a separate process, as a user
// would: its standard output, standard error and exit status. Needs
// VELL_BINARY_DIR (the build folder) from the test's compile definitions.
#pragma once

#include "support/ScratchFolder.h"

#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace vell::test {

struct ToolRun {
    int status = -1;
    std::string out, err;
    std::vector<std::string> Lines() const {
        std::vector<std::string> lines;
        std::istringstream in(out);
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }
};

// `vell-tool <args>` with no standard input; args are passed to the shell
// as they stand (quote paths). Standard error goes through a file of its own
// scratch folder, so tests may run side by side.
inline ToolRun RunTool(const std::string& args) {
    ScratchFolder scratch;
    const std::string errPath = scratch / "stderr.txt";
    const std::string command = std::string("'") + VELL_BINARY_DIR + "/vell-tool' " + args +
                                " 2>'" + errPath + "' </dev/null";
    ToolRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    char buffer[4096];
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        run.out.append(buffer, n);
    const int raw = pclose(pipe);
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    std::ifstream err(errPath);
    run.err.assign(std::istreambuf_iterator<char>(err), std::istreambuf_iterator<char>());
    return run;
}

} // namespace vell::test
