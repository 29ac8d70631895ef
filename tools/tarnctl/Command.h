#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tarnctl {

// One tarnctl command ("days", "list", ...). Each lives in its own source pair and is added to
// the registry in main.
class Command {
  public:
    virtual ~Command() = default;
    virtual std::string_view Name() const = 0;
    // One line: the arguments and what the command shows.
    virtual std::string_view Synopsis() const = 0;
    // What each option does, for "tarnctl NAME --help" and the manual page.
    virtual std::string_view Options() const = 0;
    // Runs with the arguments after the command name; output on stdout, errors on stderr.
    // Returns an exit code (ExitCode.h).
    virtual int Run(const std::vector<std::string>& args) = 0;
};

}  // namespace tarnctl
