#pragma once

#include "Command.h"

namespace tarnctl {

// tarnctl track FILE.txt: the track library's own command (TrackCommand.h) in the registry.
class TrackCommandAdapter : public Command {
  public:
    std::string_view Name() const override { return "track"; }
    std::string_view Synopsis() const override {
        return "[--json] FILE.txt      positions of an NMEA text file, read back through the track "
               "library";
    }
    std::string_view Options() const override {
        return "  --json           one JSON document instead of text\n";
    }
    int Run(const std::vector<std::string>& args) override;
};

}  // namespace tarnctl
