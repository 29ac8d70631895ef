#pragma once

#include <optional>
#include <string>

namespace tarnctl {

// Asks for one line on a terminal without echoing what is typed: the password prompt.
class TerminalPrompt {
  public:
    // True when fd is a terminal that a prompt can read from.
    static bool Available(int fd);
    // Writes prompt to standard error and reads a line from fd with echo off; the terminal's
    // settings come back however the read ends. None when the line is cancelled (Ctrl-C, Ctrl-D
    // on an empty line) or the terminal cannot be read.
    static std::optional<std::string> ReadHidden(int fd, const std::string& prompt);
};

}  // namespace tarnctl
