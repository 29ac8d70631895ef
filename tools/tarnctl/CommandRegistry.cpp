#include "CommandRegistry.h"

namespace tarnctl {

void CommandRegistry::Add(std::unique_ptr<Command> command) {
    commands_.push_back(std::move(command));
}

Command* CommandRegistry::Find(const std::string& name) const {
    for (const auto& command : commands_) {
        if (command->Name() == name) {
            return command.get();
        }
    }
    return nullptr;
}

std::string CommandRegistry::Help() const {
    std::string text =
        "usage: tarnctl COMMAND [options] ARGUMENTS\n"
        "Reads recorder cards and recordings through the recording-file plug-in.\n\n";
    for (const auto& command : commands_) {
        text += "  tarnctl ";
        text += command->Name();
        text += " ";
        text += command->Synopsis();
        text += "\n";
    }
    text +=
        "\nEvery command takes --json for output to scripts.\n"
        "Exit codes: 0 done, 1 unreadable input, 2 wrong password, 3 wrong command line.\n";
    return text;
}

}  // namespace tarnctl
