#include "TrackCommandAdapter.h"

#include <iostream>

#include "tools/tarnctl/TrackCommand.h"

namespace tarnctl {

// Passes the arguments to the track command, with the process's stdout and stderr.
int TrackCommandAdapter::Run(const std::vector<std::string>& args) {
    return RunTrackCommand(args, std::cout, std::cerr);
}

}  // namespace tarnctl
