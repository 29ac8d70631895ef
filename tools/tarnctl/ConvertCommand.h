#pragma once

#include "Command.h"

namespace tarnctl {

// tarnctl convert FILES...: the channel files of one recording period as one AVI file, through
// the playback library, with a progress bar on the terminal. Ctrl-C stops and keeps a valid file
// of what was converted so far.
class ConvertCommand : public Command {
  public:
    std::string_view Name() const override { return "convert"; }
    std::string_view Synopsis() const override {
        return "[--json] [--from MS] [--to MS] [--mode copy|mosaic] [--audio N]\n"
               "                        [--password-file F|--password P] --out FILE.avi FILES...\n"
               "                        converts a time range to AVI (copy: the H.264 frames, one "
               "stream a channel;\n"
               "                        mosaic: the channels side by side in MPEG-4)";
    }
    int Run(const std::vector<std::string>& args) override;
};

}  // namespace tarnctl
