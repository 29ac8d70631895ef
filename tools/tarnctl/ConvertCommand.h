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
    std::string_view Options() const override {
        return "  --json           one JSON document instead of text\n"
               "  --out FILE.avi   the file to write (required); written beside it and renamed "
               "when complete\n"
               "  --from MS        start MS milliseconds into the period (default 0)\n"
               "  --to MS          end MS milliseconds into the period (default: its end)\n"
               "  --mode MODE      copy (the H.264 frames, one stream a channel) or mosaic (one "
               "picture)\n"
               "  --audio N        the audio channel to keep (0-8, default 0)\n"
               "  --password-file F  the password from the first line of file F\n"
               "  --password P     the password P (other users of the machine see it)\n"
               "Ctrl-C stops the conversion and completes what was written; the exit code is then "
               "130.\n";
    }
    int Run(const std::vector<std::string>& args) override;
};

}  // namespace tarnctl
