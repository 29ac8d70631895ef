#pragma once

#include "Command.h"

namespace tarnctl {

// tarnctl snapshot FILE --at TIME --out PATH.bmp|PATH.jpg: the picture a recording shows at a
// time, decoded by the playback library's reader and decoder without a window.
class SnapshotCommand : public Command {
  public:
    std::string_view Name() const override { return "snapshot"; }
    std::string_view Synopsis() const override {
        return "[--json] [--at TIME] [--channel N] [--password-file F|--password P]\n"
               "                        --out PATH.bmp|PATH.jpg FILE\n"
               "                        the picture shown at a time, as a BMP or JPEG file";
    }
    std::string_view Options() const override {
        return "  --json           one JSON document instead of text\n"
               "  --out PATH       the picture file: .bmp, .jpg or .jpeg, in any case\n"
               "  --at TIME        the time from the start: milliseconds (1500) or\n"
               "                   [[HH:]MM:]SS[.mmm] (1.500, 0:01:30.250); default 0\n"
               "  --password-file F  the password from the first line of file F\n"
               "  --password P     the password P (other users of the machine see it)\n"
               "  --channel N      the camera channel N (0-15) of a recording file; else from its "
               "name\n";
    }
    int Run(const std::vector<std::string>& args) override;
};

}  // namespace tarnctl
