/*
 * Shared start and error reporting for the command-line tools. Start parses with Arguments and
 * hands the result to Answer, which prints help or version to standard output. Usage errors and
 * failures go to standard error as one line prefixed with the program name.
 */
#include "Program.h"

#include <cstdio>
#include <utility>

#include "ExitCode.h"
#include "cli/Version.h"

namespace cli {

Program::Program(std::string name, std::string help)
    : name_(std::move(name)), help_(std::move(help)) {}

std::string Program::VersionLine() const {
    return name_ + " (Tarnview) " + kVersion;
}

std::optional<int> Program::Answer(const Arguments& args) const {
    // Help is checked first, so "-h --version" prints only the help.
    if (args.HelpAsked()) {
        std::fputs(help_.c_str(), stdout);
        return kExitOk;
    }
    if (args.VersionAsked()) {
        std::printf("%s\n", VersionLine().c_str());
        return kExitOk;
    }
    return std::nullopt;
}

std::optional<int> Program::Start(int argc, char** argv, const std::vector<std::string>& switches,
                                  const std::vector<std::string>& valueOptions,
                                  std::optional<Arguments>& parsed) const {
    std::string error;
    parsed = Arguments::Parse(argc, argv, switches, valueOptions, error);
    if (!parsed) {
        // A parse failure exits with the usage code and leaves parsed as none.
        return UsageError(error);
    }
    return Answer(*parsed);
}

int Program::UsageError(const std::string& message) const {
    std::fprintf(stderr, "%s: %s (see %s --help)\n", name_.c_str(), message.c_str(), name_.c_str());
    return kExitUsage;
}

int Program::Fail(const std::string& message, int code) const {
    std::fprintf(stderr, "%s: %s\n", name_.c_str(), message.c_str());
    return code;
}

}  // namespace cli
