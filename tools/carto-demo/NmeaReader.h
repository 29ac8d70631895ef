#pragma once

#include <QString>
#include <cstdint>
#include <string_view>
#include <vector>

// Positions of an NMEA 0183 text file, from its RMC sentences (any talker: $GPRMC, $GNRMC, ...).
class NmeaReader {
  public:
    struct Fix {
        int64_t secondsOfDay = 0;
        double lon = 0.0;
        double lat = 0.0;
        double speedKmh = 0.0;
        double course = 0.0;
    };

    static constexpr qint64 kMaxFileBytes = 64LL * 1024 * 1024;
    static constexpr size_t kMaxLine = 512;

    // The valid ("A") fixes of the file in order; sentences with a wrong checksum, a void
    // status or malformed fields are skipped. False when the file cannot be read.
    static bool ReadFile(const QString& path, std::vector<Fix>& fixes);
    // One sentence; false when it is not a usable RMC fix.
    static bool ParseRmc(std::string_view line, Fix& fix);
};
