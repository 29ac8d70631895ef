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
    int Run(const std::vector<std::string>& args) override;
};

}  // namespace tarnctl
