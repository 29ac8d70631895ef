#include "CommandRegistry.h"

#include "PasswordSource.h"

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
        "\nEvery command but snapshot, play and the GPS export takes --json for output to "
        "scripts.\n";
    text += PasswordSource::Help();
    text +=
        "Exit codes: 0 done, 1 unreadable input (the message names the file and the reason),\n"
        "2 a protected recording without its password or with a wrong one, 3 wrong command\n"
        "line (also a password longer than 8 bytes).\n";
    return text;
}

}  // namespace tarnctl
