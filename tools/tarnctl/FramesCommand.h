/*
 * Holds the frames command's name, usage text and option help as the command list shows them; the
 * work is done in Run.
 */
#pragma once

#include "Command.h"

namespace tarnctl {

// tarnctl frames FILE: one line per frame in reading order: type, channel, time, length, key.
class FramesCommand : public Command {
  public:
    std::string_view Name() const override { return "frames"; }
    // The usage text spans several lines, and its continuation is indented so that the description
    // begins in a fixed column.
    std::string_view Synopsis() const override {
        return "[--json] [--audio N] [--info-only] [--password-file F|--password P] [--channel N] "
               "FILE\n"
               "                        one line per frame: type, channel, time, length, key";
    }
    // Each option takes one line ending in a newline; the --channel help is split into two
    // literals, which the compiler joins into one line.
    std::string_view Options() const override {
        return "  --json           one JSON document instead of text\n"
               "  --audio N        the frames of audio channel N (0-4) as well\n"
               "  --info-only      only the information frames\n"
               "  --password-file F  the password from the first line of file F\n"
               "  --password P     the password P (other users of the machine see it)\n"
               "  --channel N      the camera channel N (0-15) of a recording file; else from its "
               "name\n";
    }
    int Run(const std::vector<std::string>& args) override;
};

}  // namespace tarnctl
