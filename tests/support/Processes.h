// Process helpers of the tests: the id of a process that has ended, for
// files named after processes that no longer run.
#pragma once

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vell::test {

// The id of a process that has ended: a child that exits at once, waited
// for. The system does not hand the id out again at once.
inline long EndedProcess() {
    const pid_t child = fork();
    if (child == 0) _exit(0);
    int status = 0;
    waitpid(child, &status, 0);
    return static_cast<long>(child);
}

} // namespace vell::test
