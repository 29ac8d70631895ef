#pragma once

#include <string>

namespace tv::test {

// What a shell command line printed on standard output and how it ended.
struct CommandOutput {
    int code = -1;  // the exit status, -1 when it did not exit
    std::string out;
};

CommandOutput RunCommand(const std::string& command);

}  // namespace tv::test
