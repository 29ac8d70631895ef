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
    std::string_view Options() const override {
        return "  --json           one JSON document instead of text\n"
               "  --password-file F  the password from the first line of file F\n"
               "  --password P     the password P (other users of the machine see it)\n";
    }
    int Run(const std::vector<std::string>& args) override;
};

}  // namespace tarnctl
