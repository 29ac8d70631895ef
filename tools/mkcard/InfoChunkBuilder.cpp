/*
 * Fills one information chunk payload in a zeroed buffer sized by the mode. The NMEA sentence goes
 * at the start unless the mode has no GPS. Every mode except Gps also gets ten acceleration slots,
 * numbered across the whole recording, and the reserved tail of 512-byte payloads stays zero.
 */
#include "InfoChunkBuilder.h"

#include <algorithm>
#include <cmath>

namespace mkcard {

namespace {
constexpr size_t kFullSize = 512;
constexpr size_t kShortSize = 416;

void PutU16(uint8_t* at, uint16_t value) {
    at[0] = static_cast<uint8_t>(value);
    at[1] = static_cast<uint8_t>(value >> 8);
}
}  // namespace

InfoChunkBuilder::Sample InfoChunkBuilder::Acceleration(uint32_t second, uint32_t slot) {
    // Slots are a tenth of a second apart.
    const double t = second + slot / 10.0;
    // Gentle swaying, a hard brake every seventh second, gravity on z.
    const bool braking = second % 7 == 6;
    Sample sample;
    sample.x = static_cast<int16_t>(braking ? -420 : std::lround(120 * std::sin(t / 2.0)));
    sample.y = static_cast<int16_t>(std::lround(90 * std::sin(t / 3.0 + 1.0)));
    sample.z = static_cast<int16_t>(1024 + std::lround(25 * std::sin(t * 3.0)));
    return sample;
}

std::vector<uint8_t> InfoChunkBuilder::Build(InfoMode mode, const std::string& sentence,
                                             uint32_t second) {
    const size_t size = mode == InfoMode::Gps        ? kTextSize
                        : mode == InfoMode::GpsShort ? kShortSize
                                                     : kFullSize;
    std::vector<uint8_t> payload(size, 0);
    if (mode != InfoMode::AccelOnly) {
        // At most 255 bytes are copied, so the text always keeps a terminating NUL.
        std::copy_n(sentence.begin(), std::min(sentence.size(), kTextSize - 1), payload.begin());
    }
    if (mode == InfoMode::Gps) {
        return payload;
    }
    for (uint32_t slot = 0; slot < kSlotCount; ++slot) {
        uint8_t* at = payload.data() + kTextSize + slot * kSlotSize;
        // For example, second 3, slot 4 gives sample number 34.
        const uint32_t number = second * kSlotCount + slot;
        at[0] = static_cast<uint8_t>(number);
        at[1] = static_cast<uint8_t>(number >> 8);
        at[2] = static_cast<uint8_t>(number >> 16);
        at[3] = static_cast<uint8_t>(number >> 24);
        const Sample sample = Acceleration(second, slot);
        // Bytes 4-9 of the slot stay zero from the initialisation.
        PutU16(at + 10, static_cast<uint16_t>(sample.x));
        PutU16(at + 12, static_cast<uint16_t>(sample.y));
        PutU16(at + 14, static_cast<uint16_t>(sample.z));
    }
    return payload;
}

}  // namespace mkcard
