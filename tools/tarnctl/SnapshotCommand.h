#pragma once

#include "Command.h"

namespace tarnctl {

// tarnctl snapshot FILE --at SECONDS --out PATH.bmp|PATH.jpg: the picture at a position of a
// recording, decoded by the playback library without a window.
class SnapshotCommand : public Command {
  public:
    std::string_view Name() const override { return "snapshot"; }
    std::string_view Synopsis() const override {
        return "[--at SECONDS] [--channel N] [--password-file F|--password P]\n"
               "                        --out PATH.bmp|PATH.jpg FILE\n"
               "                        the picture at a position as a BMP or JPEG file";
    }
    std::string_view Options() const override {
        return "  --json           one JSON document instead of text\n"
               "  --out PATH       the picture file: .bmp, .jpg or .jpeg (any case)\n"
               "  --at SECONDS     the position in whole seconds from the start (default 0)\n"
               "  --password-file F  the password from the first line of file F\n"
               "  --password P     the password P (other users of the machine see it)\n"
               "  --channel N      the camera channel N (0-15) of a recording file; else from its "
               "name\n";
    }
    int Run(const std::vector<std::string>& args) override;
};

}  // namespace tarnctl
