// tarnctl: the command-line front end over the recording-file plug-in.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "AvfileSession.h"
#include "CommandRegistry.h"
#include "ConvertCommand.h"
#include "DaysCommand.h"
#include "ExitCode.h"
#include "FramesCommand.h"
#include "GpsCommand.h"
#include "InfoCommand.h"
#include "ListCommand.h"
#include "PlayCommand.h"
#include "ProbeCommand.h"
#include "SnapshotCommand.h"
#include "TrackCommandAdapter.h"
#include "cli/Arguments.h"
#include "cli/Program.h"

// Every command is registered before the command line is read; Help lists the commands and Find
// looks one up by name.
int main(int argc, char** argv) {
    tarnctl::CommandRegistry registry;
    registry.Add(std::make_unique<tarnctl::DaysCommand>());
    registry.Add(std::make_unique<tarnctl::ListCommand>());
    registry.Add(std::make_unique<tarnctl::InfoCommand>());
    registry.Add(std::make_unique<tarnctl::FramesCommand>());
    registry.Add(std::make_unique<tarnctl::GpsCommand>());
    registry.Add(std::make_unique<tarnctl::TrackCommandAdapter>());
    registry.Add(std::make_unique<tarnctl::ConvertCommand>());
    registry.Add(std::make_unique<tarnctl::SnapshotCommand>());
    registry.Add(std::make_unique<tarnctl::ProbeCommand>());
    registry.Add(std::make_unique<tarnctl::PlayCommand>());
    const cli::Program program("tarnctl", registry.Help());

    const std::vector<std::string> args(argv + 1, argv + argc);
    // Without arguments, the help goes to stderr with kExitUsage; help that is asked for goes to
    // stdout with kExitOk.
    if (args.empty()) {
        std::fputs(registry.Help().c_str(), stderr);
        return tarnctl::kExitUsage;
    }
    const std::string& first = args.front();
    if (first == "-h" || first == "--help" || first == "help") {
        // "help CMD" prints that command's help, and an unknown name is a usage error.
        if (first == "help" && args.size() > 1) {
            const tarnctl::Command* command = registry.Find(args[1]);
            if (command == nullptr) {
                return program.UsageError("unknown command \"" + args[1] + "\"");
            }
            std::fputs(registry.CommandHelp(*command).c_str(), stdout);
            return tarnctl::kExitOk;
        }
        std::fputs(registry.Help().c_str(), stdout);
        return tarnctl::kExitOk;
    }
    if (first == "--version") {
        std::printf("%s\n", program.VersionLine().c_str());
        return tarnctl::kExitOk;
    }
    // Any other leading dash is an unknown option, named without its value: "--foo=1" is reported
    // as "--foo"; a lone "-" goes on to the command lookup.
    if (first.size() > 1 && first[0] == '-') {
        return program.UsageError("unknown option " + first.substr(0, first.find('=')));
    }
    tarnctl::Command* command = registry.Find(first);
    if (command == nullptr) {
        return program.UsageError("unknown command \"" + first + "\"");
    }
    const std::vector<std::string> rest(args.begin() + 1, args.end());
    // Help asked for after the command name is printed instead of running the command.
    if (cli::Arguments::AsksHelp(rest)) {
        std::fputs(registry.CommandHelp(*command).c_str(), stdout);
        return tarnctl::kExitOk;
    }
    // The session is created only for a command that runs, and it lives until Run returns.
    const tarnctl::AvfileSession session;
    return command->Run(rest);
}
