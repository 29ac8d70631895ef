// On-disk records of the recorders' AVI files.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tv::brio {

#pragma pack(push, 1)
struct RecordHeader {
    uint8_t incomplete;  // 1 = the recording was cut off
    uint8_t videoChannels;
    uint8_t audioMask;      // composite: bit per audio channel; separate: see the search
    uint8_t alarm;          // 1 = alarm recording
    uint8_t composite;      // 1 = several channels in one file
    uint8_t frameRate;      // informative only
    uint8_t videoStandard;  // 0 NTSC, 1 PAL
    uint8_t protection;     // high nibble non-zero: password protected
    int32_t startTime;      // seconds since 1970, recorder's clock
    int32_t stopTime;
};

struct RecordInfo {
    uint8_t protection;   // avih variant: copy of the protection nibble
    uint8_t password[8];  // enciphered on disk, plain after the open
    uint8_t passwordEnd;
    char licenceId[21];
    char appVersion[52];
    char mcuVersion[52];
    char cameraVersion[52];
    uint8_t reserved[57];
};

struct AviIndexEntry {
    char id[4];
    uint32_t flags;   // non-zero: key frame
    uint32_t offset;  // absolute file offset of the chunk header
    uint32_t size;
};
#pragma pack(pop)

static_assert(sizeof(RecordHeader) == 16);
static_assert(offsetof(RecordHeader, protection) == 7);
static_assert(offsetof(RecordHeader, startTime) == 8);
static_assert(offsetof(RecordHeader, stopTime) == 12);

static_assert(sizeof(RecordInfo) == 244);
static_assert(offsetof(RecordInfo, password) == 1);
static_assert(offsetof(RecordInfo, passwordEnd) == 9);
static_assert(offsetof(RecordInfo, licenceId) == 10);
static_assert(offsetof(RecordInfo, appVersion) == 31);
static_assert(offsetof(RecordInfo, mcuVersion) == 83);
static_assert(offsetof(RecordInfo, cameraVersion) == 135);
static_assert(offsetof(RecordInfo, reserved) == 187);

static_assert(sizeof(AviIndexEntry) == 16);
static_assert(offsetof(AviIndexEntry, flags) == 4);
static_assert(offsetof(AviIndexEntry, offset) == 8);
static_assert(offsetof(AviIndexEntry, size) == 12);

// Positions inside LIST hdrl, counted from its "LIST" id.
inline constexpr size_t kHdrlAvihId = 12;
inline constexpr size_t kHdrlAvihSize = 16;
inline constexpr size_t kHdrlAvihData = 20;
inline constexpr size_t kHdrlRecordHeader = 60;
inline constexpr size_t kHdrlPassword = 76;   // record information extension
inline constexpr size_t kHdrlExtraInfo = 84;  // copied into RecordInfo bytes 94-109
inline constexpr size_t kRecordInfoExtraAt = 94;
inline constexpr size_t kHdrlStrhId = 212;
inline constexpr size_t kHdrlStrhHandler = 224;
inline constexpr size_t kHdrlStrhFlags = 228;
inline constexpr size_t kHdrlStrhFrameLength = 232;
inline constexpr size_t kHdrlStrfId = 276;
inline constexpr size_t kHdrlStrfFormat = 284;
inline constexpr size_t kHdrlStrfRate = 288;
inline constexpr size_t kHdrlStrfExtra = 292;

inline constexpr uint32_t kAvihMinSize = 40;           // the standard fields
inline constexpr uint32_t kAvihHeaderSize = 56;        // with the record header
inline constexpr uint32_t kAvihInfoSize = 104;         // with the record information extension
inline constexpr uint32_t kRawPcmMarker = 0x15679832;  // strh flags of raw PCM audio

// LIST INFO: the record information starts 20 bytes after the "LIST" id.
inline constexpr size_t kInfoData = 20;
inline constexpr uint32_t kInfoFullSize = 244;
inline constexpr uint32_t kInfoOldMinSize = 188;
inline constexpr uint32_t kInfoOldCopy = 187;

}  // namespace tv::brio
