#pragma once

#include "Command.h"

namespace tarnctl {

// tarnctl play: plays a recording period as a group for some seconds of wall time and prints
// what the group showed: the pictures per channel with their time stamps and the clock at
// each, the ends of the channels and the information frames delivered.
class PlayCommand : public Command {
  public:
    std::string_view Name() const override { return "play"; }
    std::string_view Synopsis() const override {
        return "[--json] [--rate R] [--seconds S] [--backward] [--window-less] [--index N]\n"
               "                        [--password-file F|--password P]\n"
               "                        FOLDER | FILE...  play a period and print what was shown";
    }
    std::string_view Options() const override {
        return "  --json           one JSON document instead of text\n"
               "  --rate R         the speed: 0 normal, 1 to 6 two to seven times, -1 to -6 a half "
               "to a\n"
               "                   seventh (default 0)\n"
               "  --seconds S      play for S seconds (1-86400, default 5)\n"
               "  --index N        the N-th recording (from 0) of a FOLDER\n"
               "  --backward       play backward by key frames\n"
               "  --window-less    decode without windows\n"
               "  --password-file F  the password from the first line of file F\n"
               "  --password P     the password P (other users of the machine see it)\n";
    }
    int Run(const std::vector<std::string>& args) override;
};

}  // namespace tarnctl
