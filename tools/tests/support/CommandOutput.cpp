/*
 * Runs a shell command through popen, reads its standard output in 4096-byte blocks, and turns
 * pclose's wait status into the exit code, or -1 when the command didn't exit normally.
 */
#include "CommandOutput.h"

#include <sys/wait.h>

#include <cstdio>

namespace tv::test {

CommandOutput RunCommand(const std::string& command) {
    CommandOutput result;
    std::FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return result;
    }
    char buffer[4096];
    size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) {
        result.out.append(buffer, n);
    }
    const int status = pclose(pipe);
    result.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

}  // namespace tv::test
