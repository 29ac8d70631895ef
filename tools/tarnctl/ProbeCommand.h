#pragma once

#include "Command.h"

namespace tarnctl {

// tarnctl probe FILE: picture size, audio format and decoded audio duration of a recording.
class ProbeCommand : public Command {
  public:
    std::string_view Name() const override { return "probe"; }
    std::string_view Synopsis() const override {
        return "[--json] [--password-file F|--password P] FILE\n"
               "                        picture size, audio format, decoded audio duration";
    }
    int Run(const std::vector<std::string>& args) override;
};

}  // namespace tarnctl
