/*
 * Declares the gps command with its two usage forms, printing and exporting, and the private
 * Export that Run hands the exporting form to.
 */
#pragma once

#include "Arguments.h"
#include "Command.h"

namespace tarnctl {

// tarnctl gps FILE: the GPS positions and acceleration samples of the information frames.
class GpsCommand : public Command {
  public:
    std::string_view Name() const override { return "gps"; }
    // The synopsis holds both forms. The second repeats the whole command with --kml or --nmea and
    // leaves out --json and --index, which Export rejects.
    std::string_view Synopsis() const override {
        return "[--json] [--index] [--password-file F|--password P] [--channel N] FILE\n"
               "                        decoded GPS and acceleration records (--index: through "
               "the index)\n"
               "  tarnctl gps [--password-file F|--password P] [--channel N] --kml OUT.kml | "
               "--nmea OUT.txt FILE\n"
               "                        the GPS track exported as the player does it, through "
               "the playback library";
    }
    // --kml and --nmea each take an output path and cannot be combined; Export checks this before
    // opening anything.
    std::string_view Options() const override {
        return "  --json           one JSON document instead of text\n"
               "  --index          read the records through the file's index\n"
               "  --kml OUT.kml    export the track as KML instead of printing it\n"
               "  --nmea OUT.txt   export the track as NMEA text instead of printing it\n"
               "  --password-file F  the password from the first line of file F\n"
               "  --password P     the password P (other users of the machine see it)\n"
               "  --channel N      the camera channel N (0-15) of a recording file; else from its "
               "name\n";
    }
    int Run(const std::vector<std::string>& args) override;

  private:
    // Export is static and takes the parsed arguments, so it needs no state of the command object.
    static int Export(const Arguments& args);
};

}  // namespace tarnctl
