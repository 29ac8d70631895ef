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

    if (argc < 2 || std::string(argv[1]) == "--help" || std::string(argv[1]) == "help") {
        std::fputs(registry.Help().c_str(), argc < 2 ? stderr : stdout);
        return argc < 2 ? tarnctl::kExitUsage : tarnctl::kExitOk;
    }
    tarnctl::Command* command = registry.Find(argv[1]);
    if (command == nullptr) {
        std::fprintf(stderr, "tarnctl: unknown command \"%s\"\n\n%s", argv[1],
                     registry.Help().c_str());
        return tarnctl::kExitUsage;
    }
    const tarnctl::AvfileSession session;
    return command->Run(std::vector<std::string>(argv + 2, argv + argc));
}
