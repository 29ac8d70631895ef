#pragma once

#include "Arguments.h"
#include "Command.h"

namespace tarnctl {

// tarnctl gps FILE: the GPS positions and acceleration samples of the information frames.
class GpsCommand : public Command {
  public:
    std::string_view Name() const override { return "gps"; }
    std::string_view Synopsis() const override {
        return "[--json] [--index] [--password-file F|--password P] [--channel N] FILE\n"
               "                        decoded GPS and acceleration records (--index: through "
               "the index)\n"
               "  tarnctl gps [--password-file F|--password P] [--channel N] --kml OUT.kml | "
               "--nmea OUT.txt FILE\n"
               "                        the GPS track exported as the player does it, through "
               "the playback library";
    }
    int Run(const std::vector<std::string>& args) override;

  private:
    static int Export(const Arguments& args);
};

}  // namespace tarnctl
