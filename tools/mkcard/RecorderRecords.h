// On-disk records of a recorder's AVI file, as the recorders write them. Everything is
// little-endian and packed; the layouts are checked below.
#pragma once

#include <cstddef>
#include <cstdint>

#include "plugin/avfile_brio/BrioRecords.h"

namespace mkcard {

// The records the reader shares with the writer.
using tv::brio::AviIndexEntry;
using tv::brio::RecordHeader;
using tv::brio::RecordInfo;

#pragma pack(push, 1)

// Standard main AVI header (the ten values the recorders fill).
struct MainAviHeader {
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
};

// avih as the recorders write it: 180 bytes, so that the first stream list sits at a fixed place.
struct RecorderAviHeader {
    MainAviHeader main;
    RecordHeader record;
    uint8_t password[8];  // record information, early firmware: enciphered password
    uint8_t extra[16];    // record information, early firmware: bytes 94-109
    uint8_t reserved[100];
};

// Standard stream header (strh data).
struct AviStreamHeader {
    char type[4];
    int32_t handler;      // audio stream of a recorder: its codec code
    uint32_t flags;       // audio stream of a recorder: 0x15679832 marks raw PCM
    uint32_t frameBytes;  // audio stream of a recorder: audio frame length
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

// strf of a recorder's audio stream. Bytes 8-11 hold what the reader needs for the codec:
// bits per sample in general, the sample rate for AAC, the byte rate for raw PCM.
struct RecorderAudioFormat {
    uint16_t formatTag;
    uint16_t channels;
    uint32_t samplesPerSec;
    uint32_t codecValue;
    uint16_t blockAlign;
    uint16_t bitsPerSample;
    uint16_t extraSize;
};

struct BitmapInfoHeader {
    uint32_t size;
    int32_t width;
    int32_t height;
    uint16_t planes;
    uint16_t bitCount;
    char compression[4];
    uint32_t sizeImage;
    int32_t xPelsPerMeter;
    int32_t yPelsPerMeter;
    uint32_t clrUsed;
    uint32_t clrImportant;
};

#pragma pack(pop)

inline constexpr uint32_t kRawPcmMarker = 0x15679832;
inline constexpr uint32_t kAviKeyFrame = 0x10;
inline constexpr uint32_t kAviHasIndex = 0x10;
inline constexpr uint8_t kProtected = 0x10;

static_assert(sizeof(MainAviHeader) == 40);
static_assert(sizeof(RecorderAviHeader) == 180);
static_assert(offsetof(RecorderAviHeader, record) == 40);
static_assert(offsetof(RecorderAviHeader, password) == 56);
static_assert(offsetof(RecorderAviHeader, extra) == 64);
static_assert(sizeof(AviStreamHeader) == 56);
static_assert(offsetof(AviStreamHeader, handler) == 4);
static_assert(offsetof(AviStreamHeader, flags) == 8);
static_assert(offsetof(AviStreamHeader, frameBytes) == 12);
static_assert(sizeof(RecorderAudioFormat) == 18);
static_assert(offsetof(RecorderAudioFormat, codecValue) == 8);
static_assert(sizeof(BitmapInfoHeader) == 40);

}  // namespace mkcard
