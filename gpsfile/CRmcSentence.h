#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "avfile_records.h"

namespace tv {

// The "$GPRMC" sentence as track files hold it: a time no calendar can hold leaves the time
// and date fields empty.
class CRmcSentence {
  public:
    // The sentence with its checksum and CR LF. time: seconds since 1970, UTC.
    static std::string Format(const _tagAVFILEGPSInfo_S& record, int64_t time);
    // The position of a line holding a "$GPRMC" sentence with a correct checksum; nothing for
    // any other line. The record has speed unit 1 (km/h) and signed coordinates.
    static std::optional<_tagAVFILEGPSInfo_S> Parse(std::string_view line);

    // XOR of the characters between "$" and "*".
    static uint8_t Checksum(std::string_view body);
};

}  // namespace tv
