// On-disk records of a recorder's AVI file, as the recorders write them. Everything is
// little-endian and packed; the layouts are checked below.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/AviRecords.h"
#include "plugin/avfile_brio/BrioRecords.h"

namespace mkcard {

// The records the reader shares with the writer.
using tv::brio::AviIndexEntry;
using tv::brio::RecordHeader;
using tv::brio::RecordInfo;
// The standard records, shared with the conversion's writer. In a recorder's audio stream
// header the handler holds the codec code, the flags 0x15679832 for raw PCM, and priority
// and language the audio frame length.
using tv::AviStreamHeader;
using tv::BitmapInfoHeader;
using tv::MakeFourCC;

#pragma pack(push, 1)

// avih as the recorders write it: 180 bytes, so that the first stream list sits at a fixed place.
struct RecorderAviHeader {
    tv::AviMainHeader main;  // its reserved words hold the RecordHeader
    uint8_t password[8];     // record information, early firmware: enciphered password
    uint8_t extra[16];       // record information, early firmware: bytes 94-109
    uint8_t reserved[100];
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

#pragma pack(pop)

inline constexpr uint32_t kRawPcmMarker = 0x15679832;
inline constexpr uint32_t kAviKeyFrame = 0x10;
inline constexpr uint32_t kAviHasIndex = 0x10;
inline constexpr uint8_t kProtected = 0x10;

static_assert(sizeof(RecorderAviHeader) == 180);
static_assert(sizeof(RecordHeader) == sizeof(tv::AviMainHeader::reserved));
static_assert(offsetof(RecorderAviHeader, main) + offsetof(tv::AviMainHeader, reserved) == 40);
static_assert(offsetof(RecorderAviHeader, password) == 56);
static_assert(offsetof(RecorderAviHeader, extra) == 64);
static_assert(sizeof(RecorderAudioFormat) == 18);
static_assert(offsetof(RecorderAudioFormat, codecValue) == 8);

}  // namespace mkcard
