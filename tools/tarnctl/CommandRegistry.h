#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Command.h"

namespace tarnctl {

// The commands tarnctl knows, in the order they are listed in the help.
class CommandRegistry {
  public:
    void Add(std::unique_ptr<Command> command);
    Command* Find(const std::string& name) const;
    std::string Help() const;
    // The usage and options of one command.
    std::string CommandHelp(const Command& command) const;

  private:
    static std::string ExitCodes();

    std::vector<std::unique_ptr<Command>> commands_;
};

}  // namespace tarnctl
