#pragma once

#include <optional>
#include <string>

#include "Arguments.h"

namespace cli {

// What every program of the tree does the same way: its help and version, and how it reports a
// wrong command line or a failure (one line on standard error, prefixed with its name).
class Program {
  public:
    // help is the whole text -h prints, starting with its "Usage:" line.
    Program(std::string name, std::string help);

    const std::string& Name() const { return name_; }
    // "NAME (Tarnview) VERSION".
    std::string VersionLine() const;
    // Prints the help or the version when asked for and returns 0; else none.
    std::optional<int> Answer(const Arguments& args) const;
    // Parses argv and answers -h and --version: none when the program goes on with parsed,
    // else the exit code to return (0 after help, 3 after a wrong command line).
    std::optional<int> Start(int argc, char** argv, const std::vector<std::string>& switches,
                             const std::vector<std::string>& valueOptions,
                             std::optional<Arguments>& parsed) const;
    // "NAME: message (see NAME --help)" and exit code 3.
    int UsageError(const std::string& message) const;
    // "NAME: message" and code.
    int Fail(const std::string& message, int code) const;

  private:
    std::string name_;
    std::string help_;
};

}  // namespace cli
