#pragma once

#include "Command.h"

namespace tarnctl {

// tarnctl gps FILE: the GPS positions and acceleration samples of the information frames.
class GpsCommand : public Command {
  public:
    std::string_view Name() const override { return "gps"; }
    std::string_view Synopsis() const override {
        return "[--json] [--index] [--password P] [--channel N] FILE\n"
               "                        decoded GPS and acceleration records (--index: through "
               "the index)";
    }
    int Run(const std::vector<std::string>& args) override;
};

}  // namespace tarnctl
