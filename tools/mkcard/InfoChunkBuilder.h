#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace mkcard {

// What a recording's information chunks carry.
enum class InfoMode {
    None,       // no information chunks
    Gps,        // 256 bytes: the sentence only
    GpsAccel,   // 512 bytes: sentence, ten acceleration slots, reserved tail
    GpsShort,   // exactly 416 bytes: sentence and slots, but no tail (readers skip the slots)
    AccelOnly,  // 512 bytes without a GPS receiver: empty text, acceleration slots
};

// Builds the payload of one information chunk: 256 bytes of NMEA text (NUL-padded), then ten
// 16-byte acceleration slots (bytes 0-3 sample number, 4-9 zero, 10-15 x, y, z as 16-bit
// little-endian counts with 1024 per g), then reserved bytes.
class InfoChunkBuilder {
  public:
    static constexpr size_t kTextSize = 256;
    static constexpr size_t kSlotCount = 10;
    static constexpr size_t kSlotSize = 16;

    static std::vector<uint8_t> Build(InfoMode mode, const std::string& sentence, uint32_t second);

    // The acceleration sample of slot `slot` in second `second`: x, y, z.
    struct Sample {
        int16_t x, y, z;
    };
    static Sample Acceleration(uint32_t second, uint32_t slot);
};

}  // namespace mkcard
