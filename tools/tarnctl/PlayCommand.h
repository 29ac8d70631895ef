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
        return "[--rate R] [--seconds S] [--backward] [--window-less] [--index N]\n"
               "                        [--password-file F|--password P]\n"
               "                        FOLDER | FILE...  play a period and print what was shown";
    }
    int Run(const std::vector<std::string>& args) override;
};

}  // namespace tarnctl
