/*
 * Holds the registered commands and builds the general and per-command help texts from their
 * names, synopses and options, with the password and exit-code sections appended.
 */
#include "CommandRegistry.h"

#include "PasswordSource.h"

namespace tarnctl {

// The registry owns each command for its own lifetime; Find hands out raw pointers into it.
void CommandRegistry::Add(std::unique_ptr<Command> command) {
    commands_.push_back(std::move(command));
}

// A linear search: with two commands of one name the first one added wins, and an unknown name
// gives nullptr.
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
        "Usage: tarnctl COMMAND [options] ARGUMENTS\n"
        "Reads recorder cards and recordings through the recording-file plug-in.\n\n"
        "Commands:\n";
    // One usage line per command, in the order Add received them.
    for (const auto& command : commands_) {
        text += "  tarnctl ";
        text += command->Name();
        text += " ";
        text += command->Synopsis();
        text += "\n";
    }
    text +=
        "\nOptions:\n"
        "  -h, --help      this text; \"tarnctl COMMAND --help\" or \"tarnctl help COMMAND\"\n"
        "                  explains one command\n"
        "      --version   the version of tarnctl\n"
        "\nEvery command that prints results takes --json for output to scripts (the GPS export\n"
        "writes a file instead).\n\n";
    text += PasswordSource::Help();
    text += ExitCodes();
    return text;
}

std::string CommandRegistry::CommandHelp(const Command& command) const {
    std::string text = "Usage: tarnctl ";
    text += command.Name();
    text += " ";
    text += command.Synopsis();
    text += "\n\nOptions:\n";
    text += command.Options();
    text += "  -h, --help       this text\n\n";
    // Only a command whose synopsis mentions "--password" gets the password help.
    if (command.Synopsis().find("--password") != std::string_view::npos) {
        text += PasswordSource::Help();
        text += "\n";
    }
    text += ExitCodes();
    return text;
}

// Both help texts share this text, so the codes read the same in each.
std::string CommandRegistry::ExitCodes() {
    return "Exit codes: 0 done, 1 unreadable input (the message names the file and the reason)\n"
           "or failed work, 2 a protected recording without its password or with a wrong one,\n"
           "3 wrong command line (also a password longer than 8 bytes), 130 interrupted.\n";
}

}  // namespace tarnctl
