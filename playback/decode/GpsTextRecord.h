#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "avfile_records.h"

namespace tv {

// The 432-byte text form of an information frame: a "$GPRMC" sentence and the acceleration
// samples, laid out like the recorder's own information chunk so that a converted file reads
// back through the plug-in. Separation hands it to the player; conversion writes it to the
// text chunks.
class GpsTextRecord {
  public:
    static constexpr size_t kSize = 432;
    static constexpr size_t kSentenceSize = 256;
    static constexpr size_t kSlotCount = AVFILE_ACCEL_SAMPLES;
    static constexpr size_t kSlotOffset = 256;
    static constexpr size_t kSlotSize = 16;
    static constexpr size_t kTextEndOffset = 416;

    using Bytes = std::array<uint8_t, kSize>;

    // One acceleration slot: eight zero bytes, then scale, x, y and z.
    struct Slot {
        uint8_t zero[8];
        int16_t scale;
        int16_t x;
        int16_t y;
        int16_t z;
    };
    struct Layout {
        char sentence[kSentenceSize];  // CR LF ended, not terminated; zero without a fix
        Slot slots[kSlotCount];
        char textEnd[8];  // "text end", no terminator
        uint8_t zero[8];
    };

    // Builds the record of an information frame of time (microseconds) from its payload of
    // length bytes. Parts that the payload is too short to hold stay zero.
    static void Build(const uint8_t* payload, size_t length, uint64_t time, Bytes& out);

    // The sentence of a GPS record at seconds since 1970 (UTC), with checksum and CR LF.
    static std::string Sentence(const _tagAVFILEGPSInfo_S& gps, int64_t seconds);
};

static_assert(sizeof(GpsTextRecord::Slot) == GpsTextRecord::kSlotSize);
static_assert(offsetof(GpsTextRecord::Slot, scale) == 8);
static_assert(offsetof(GpsTextRecord::Slot, z) == 14);
static_assert(sizeof(GpsTextRecord::Layout) == GpsTextRecord::kSize);
static_assert(offsetof(GpsTextRecord::Layout, slots) == GpsTextRecord::kSlotOffset);
static_assert(offsetof(GpsTextRecord::Layout, textEnd) == GpsTextRecord::kTextEndOffset);
static_assert(offsetof(GpsTextRecord::Layout, zero) == 424);

}  // namespace tv
