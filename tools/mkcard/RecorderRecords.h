// On-disk records of a recorder's AVI file, as the recorders write them. Everything is
// little-endian and packed; the layouts are checked below.
#pragma once

#include <cstddef>
#include <cstdint>

namespace mkcard {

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

// The recorder's 16-byte header inside avih, right after the standard values.
struct RecordHeader {
    uint8_t incomplete;  // 1 = the recording was cut off
    uint8_t videoChannels;
    uint8_t audioPresence;  // composite: bit mask of audio 1-4; separate: v with bit 1 << (v / 2)
    uint8_t alarm;          // 1 = alarm recording
    uint8_t composite;      // 1 = several channels in one file
    uint8_t frameRate;
    uint8_t videoStandard;  // 0 NTSC, 1 PAL
    uint8_t protection;     // high nibble non-zero: password protected
    int32_t startTime;      // seconds since 1970 on the recorder's clock
    int32_t stopTime;
};

// Record information: password and the recorder's identity texts.
struct RecordInfo {
    uint8_t protectionCopy;
    uint8_t password[8];  // enciphered with the recorders' password key
    uint8_t zero;
    char licenceId[21];
    char appVersion[52];
    char mcuVersion[52];
    char cameraVersion[52];
    uint8_t reserved[57];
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

struct AviIndexEntry {
    char id[4];
    uint32_t flags;   // non-zero: key frame
    uint32_t offset;  // absolute file position of the chunk header
    uint32_t size;
};

#pragma pack(pop)

inline constexpr uint32_t kRawPcmMarker = 0x15679832;
inline constexpr uint32_t kAviKeyFrame = 0x10;
inline constexpr uint32_t kAviHasIndex = 0x10;
inline constexpr uint8_t kProtected = 0x10;

static_assert(sizeof(MainAviHeader) == 40);
static_assert(sizeof(RecordHeader) == 16);
static_assert(offsetof(RecordHeader, protection) == 7);
static_assert(offsetof(RecordHeader, startTime) == 8);
static_assert(offsetof(RecordHeader, stopTime) == 12);
static_assert(sizeof(RecordInfo) == 244);
static_assert(offsetof(RecordInfo, password) == 1);
static_assert(offsetof(RecordInfo, zero) == 9);
static_assert(offsetof(RecordInfo, licenceId) == 10);
static_assert(offsetof(RecordInfo, appVersion) == 31);
static_assert(offsetof(RecordInfo, mcuVersion) == 83);
static_assert(offsetof(RecordInfo, cameraVersion) == 135);
static_assert(offsetof(RecordInfo, reserved) == 187);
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
static_assert(sizeof(AviIndexEntry) == 16);

}  // namespace mkcard
