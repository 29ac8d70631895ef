#pragma once

#include "Command.h"

namespace tarnctl {

// tarnctl frames FILE: one line per frame in reading order: type, channel, time, length, key.
class FramesCommand : public Command {
  public:
    std::string_view Name() const override { return "frames"; }
    std::string_view Synopsis() const override {
        return "[--json] [--audio N] [--info-only] [--password-file F|--password P] [--channel N] "
               "FILE\n"
               "                        one line per frame: type, channel, time, length, key";
    }
    int Run(const std::vector<std::string>& args) override;
};

}  // namespace tarnctl
