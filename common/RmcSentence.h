#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "avfile_records.h"

namespace tv {

// The NMEA "$GPRMC" sentence: written from a position record, split into its fields and read
// back. Where the recorder and the track files differ, the caller says which way it wants.
class RmcSentence {
  public:
    // What a time that no calendar can hold gives: zeros in the time and date (the recorder's
    // text record) or empty fields (track files).
    enum class MissingTime { kZeros, kEmpty };

    // id, time, status, latitude, N/S, longitude, E/W, speed, course, date, variation, and
    // whatever follows the eleventh comma as one last field.
    enum Field : size_t {
        kId,
        kTime,
        kStatus,
        kLatitude,
        kNorthSouth,
        kLongitude,
        kEastWest,
        kSpeed,
        kCourse,
        kDate,
        kVariation,
        kRest,
        kFieldCount
    };
    using Fields = std::array<std::string_view, kFieldCount>;

    // The sentence with its checksum and CR LF; seconds since 1970, UTC. A position that is no
    // number is written as empty fields with status V.
    static std::string Format(const _tagAVFILEGPSInfo_S& record, int64_t seconds,
                              MissingTime missingTime);

    // The fields of text that begins with "$GPRMC" (the id field keeps the "$"), cut at the
    // first NUL; nothing when it begins otherwise or has fewer than eleven commas. No checksum
    // is looked at.
    static std::optional<Fields> Split(std::string_view text);

    // The position of a line holding a "$GPRMC" sentence with a correct checksum; nothing for
    // any other line. The record has speed unit 1 (km/h) and signed coordinates.
    static std::optional<_tagAVFILEGPSInfo_S> Parse(std::string_view line);

    // XOR of the characters between "$" and "*".
    static uint8_t Checksum(std::string_view body);
    // ddmm.mmmm to decimal degrees, keeping the sign.
    static double Degrees(double ddmm);
    // The record's speed (1/100 of its unit) in knots.
    static double Knots(const _tagAVFILEGPSInfo_S& record);

    static constexpr double kKmhHundredthsPerKnot = 185.2;
};

}  // namespace tv
