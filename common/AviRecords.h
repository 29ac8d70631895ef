#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

namespace tv {

// The fixed records of an AVI 1.0 file as they lie in the file (little-endian, no padding).
static_assert(std::endian::native == std::endian::little, "AVI records are written as in memory");

using FourCC = uint32_t;

constexpr FourCC MakeFourCC(const char (&text)[5]) {
    return static_cast<FourCC>(static_cast<uint8_t>(text[0])) |
           static_cast<FourCC>(static_cast<uint8_t>(text[1])) << 8 |
           static_cast<FourCC>(static_cast<uint8_t>(text[2])) << 16 |
           static_cast<FourCC>(static_cast<uint8_t>(text[3])) << 24;
}

#pragma pack(push, 1)
struct AviMainHeader {
    uint32_t microSecPerFrame;
    uint32_t maxBytesPerSec;
    uint32_t paddingGranularity;
    uint32_t flags;
    uint32_t totalFrames;
    uint32_t initialFrames;
    uint32_t streams;
    uint32_t suggestedBufferSize;
    uint32_t width;
    uint32_t height;
    // Read back by the recording plug-in as its record header: word 0, frame rate, and the
    // start and end second of the converted range.
    uint32_t reserved[4];
};

struct AviStreamHeader {
    FourCC type;
    FourCC handler;
    uint32_t flags;
    // Audio: priority and language together hold the recording's audio frame length.
    uint32_t priorityLanguage;
    uint32_t initialFrames;
    uint32_t scale;
    uint32_t rate;
    uint32_t start;
    uint32_t length;
    uint32_t suggestedBufferSize;
    int32_t quality;
    uint32_t sampleSize;
    int16_t frame[4];
};

struct BitmapInfoHeader {
    uint32_t size;
    int32_t width;
    int32_t height;
    uint16_t planes;
    uint16_t bitCount;
    FourCC compression;
    uint32_t sizeImage;
    int32_t xPelsPerMeter;
    int32_t yPelsPerMeter;
    uint32_t clrUsed;
    uint32_t clrImportant;
};

struct PcmWaveFormat {
    uint16_t formatTag;
    uint16_t channels;
    uint32_t samplesPerSec;
    uint32_t avgBytesPerSec;
    uint16_t blockAlign;
    uint16_t bitsPerSample;
};

struct AviIndexEntry {
    FourCC id;
    uint32_t flags;
    uint32_t offset;  // absolute position of the chunk header in the file
    uint32_t size;
};
#pragma pack(pop)

static_assert(sizeof(AviMainHeader) == 56);
static_assert(offsetof(AviMainHeader, width) == 32);
static_assert(offsetof(AviMainHeader, reserved) == 40);
static_assert(sizeof(AviStreamHeader) == 56);
static_assert(offsetof(AviStreamHeader, priorityLanguage) == 12);
static_assert(offsetof(AviStreamHeader, scale) == 20);
static_assert(offsetof(AviStreamHeader, length) == 32);
static_assert(offsetof(AviStreamHeader, quality) == 40);
static_assert(offsetof(AviStreamHeader, frame) == 48);
static_assert(sizeof(BitmapInfoHeader) == 40);
static_assert(offsetof(BitmapInfoHeader, compression) == 16);
static_assert(sizeof(PcmWaveFormat) == 16);
static_assert(offsetof(PcmWaveFormat, blockAlign) == 12);
static_assert(sizeof(AviIndexEntry) == 16);

}  // namespace tv
