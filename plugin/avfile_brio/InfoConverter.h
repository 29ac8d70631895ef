#pragma once

#include <cstddef>
#include <cstdint>

#include "avfile_records.h"

namespace tv::brio {

// Turns the payload of an information chunk (NMEA text in bytes 0-255, acceleration slots in
// bytes 256-415) into an InfoFrame.
class InfoConverter {
  public:
    static constexpr size_t kTextSize = 256;
    static constexpr size_t kAccelAt = 256;
    static constexpr size_t kAccelSlotSize = 16;
    static constexpr size_t kAccelEnd = kAccelAt + AVFILE_ACCEL_SAMPLES * kAccelSlotSize;
    static constexpr double kKnotsToKmh = 1.851949;
    static constexpr uint16_t kAccelScale = 1024;

    // Returns the length of the frame written into out: 4, 48, 244 or 288.
    static uint32_t Convert(const uint8_t* payload, size_t length, InfoFrame& out);

    // ddmm.mmmm or dddmm.mmmm to signed decimal degrees; positive for the given hemisphere.
    static double Degrees(const char* text, bool positive);
};

}  // namespace tv::brio
