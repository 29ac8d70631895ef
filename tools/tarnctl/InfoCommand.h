#pragma once

#include "Command.h"

namespace tarnctl {

// tarnctl info FILE: record header, record information (never the password), audio format,
// frame rate, and the frame counts found by reading the whole recording.
class InfoCommand : public Command {
  public:
    std::string_view Name() const override { return "info"; }
    std::string_view Synopsis() const override {
        return "[--json] [--password-file F|--password P] [--channel N] FILE\n"
               "                        record header and information, audio, fps, frame counts";
    }
    std::string_view Options() const override {
        return "  --json           one JSON document instead of text\n"
               "  --password-file F  the password from the first line of file F\n"
               "  --password P     the password P (other users of the machine see it)\n"
               "  --channel N      the camera channel N (0-15) of a recording file; else from its "
               "name\n";
    }
    int Run(const std::vector<std::string>& args) override;
};

}  // namespace tarnctl
