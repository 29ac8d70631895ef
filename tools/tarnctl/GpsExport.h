#pragma once

#include <string>

#include "PasswordSource.h"

namespace tarnctl {

// tarnctl gps FILE --kml OUT | --nmea OUT: the GPS track of a recording written the way the
// player exports it: a separation job of the playback library reads the recording and hands
// each information frame over as a GPS text record, whose position goes to the track file
// library.
class GpsExport {
  public:
    enum class Kind { Kml, Nmea };

    // Returns an exit code; prints the number of positions written on success.
    static int Run(const std::string& recording, int channel, PasswordSource& password, Kind kind,
                   const std::string& output);
};

}  // namespace tarnctl
