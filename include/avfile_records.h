// Records that cross the recording-file plug-in interface.
//
// Their byte layout is shared by every plug-in and by the playback library. Fields that hold a
// pointer have the native width; everything else is fixed and checked below.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "wintypes.h"

#ifdef __cplusplus
extern "C" {
#endif

enum {
    AVFILE_PATH_SIZE = 260,
    AVFILE_MAX_FILES = 16,
    AVFILE_KIND_BYTE = 255,  // byte of a file record's path that carries the kind flag
    AVFILE_TERMINAL_INFO_SIZE = 100,
    AVFILE_IO_NAME_SIZE = 344,
    AVFILE_ACCEL_SAMPLES = 10,
};

// Frame types of a result descriptor.
enum {
    AVFILE_FRAME_KEY = 0,    // H.264 access unit that starts a group of pictures
    AVFILE_FRAME_VIDEO = 1,  // any other video frame
    AVFILE_FRAME_AUDIO = 2,
    AVFILE_FRAME_INFO = 3,  // payload is an InfoFrame
};

// Request codes in the type word of a request descriptor; any other value reads normally.
#define AVFILE_REQUEST_AUDIO 0xff000033u      // deliver audio of the channel in word 0
#define AVFILE_REQUEST_INFO_ONLY 0xff000011u  // deliver only information frames

// Audio codec codes of an open recording.
enum {
    AVFILE_CODEC_PCM = -1,
    AVFILE_CODEC_AAC = 4,
    AVFILE_CODEC_G711U = 5,
    AVFILE_CODEC_G711A = 6,
};

// Input of an open: a path, with a kind flag at byte AVFILE_KIND_BYTE.
typedef struct FileRecord {
    char path[AVFILE_PATH_SIZE];
} FileRecord;

typedef struct PasswordEntry {
    char password[8];  // NUL-padded
    uint8_t reserved[32];
} PasswordEntry;

#pragma pack(push, 4)
typedef struct RecordFileInfo {
    SYSTEMTIME start;  // recorder's clock taken as UTC
    uint32_t lengthMs;
    int32_t channel;   // as given to the open
    int32_t alarm;     // 1 = alarm recording
    uint64_t startUs;  // microseconds since 1970
    uint64_t stopUs;
    uint32_t fps;
} RecordFileInfo;

typedef struct _tagAVFILEGPSInfo_S {
    int32_t valid;      // non-zero when the position is valid
    int32_t speedUnit;  // 2 = miles per hour, otherwise km/h
    uint16_t course;    // whole degrees
    uint16_t speed;     // 1/100 of the speed unit
    double longitude;   // decimal degrees, east positive
    double latitude;    // decimal degrees, north positive
    uint8_t reserved[16];
} _tagAVFILEGPSInfo_S;
#pragma pack(pop)

typedef struct AccelSample {
    int16_t x;
    int16_t y;
    int16_t z;
    uint16_t scale;  // counts per g, 1024
    uint8_t reserved[16];
} AccelSample;

// Payload of a type-3 frame: flags, then the GPS record (bit 0) and the acceleration
// samples (bit 1), each only when its bit is set, packed one after the other from byte 4.
enum {
    INFOFRAME_HAS_GPS = 0x1,
    INFOFRAME_HAS_ACCEL = 0x2,
};
typedef struct InfoFrame {
    uint16_t flags;
    uint16_t reserved;
    uint8_t body[sizeof(_tagAVFILEGPSInfo_S) + AVFILE_ACCEL_SAMPLES * sizeof(AccelSample)];
} InfoFrame;

// Result and request of the reading calls. The caller zeroes both before each call.
typedef struct FrameDescriptor {
    uint32_t timeLow;  // result: time stamp in microseconds; request: audio channel
    uint32_t timeHigh;
    const uint8_t* data;    // payload inside the plug-in, valid until the next call on the handle
    uint32_t audioLength;   // audio frames: payload length
    uint32_t length;        // payload length in bytes
    uint32_t audioLength2;  // audio frames: payload length
    uint32_t type;          // result: AVFILE_FRAME_*; request: AVFILE_REQUEST_* or anything else
} FrameDescriptor;

typedef struct DayRecord {
    int32_t year;
    int32_t month;
    int32_t day;
    char path[AVFILE_PATH_SIZE];  // day folder with a trailing separator; "stop" ends the search
} DayRecord;

typedef struct SearchResult {
    char paths[AVFILE_MAX_FILES][AVFILE_PATH_SIZE];  // by channel; "stop" in the first ends it
    int32_t channels[AVFILE_MAX_FILES];
    int32_t count;
    SYSTEMTIME start;
    uint32_t lengthMs;
    int32_t type;
    uint8_t ioName[AVFILE_IO_NAME_SIZE];
} SearchResult;

// Audio of an open recording as the playback library decodes it.
typedef struct AudioFormat {
    WAVEFORMATEX format;
    int32_t frameLength;
    int32_t codec;
} AudioFormat;

#ifdef __cplusplus
}  // extern "C"

static_assert(sizeof(FileRecord) == 260);
static_assert(sizeof(PasswordEntry) == 40);

static_assert(sizeof(RecordFileInfo) == 48);
static_assert(offsetof(RecordFileInfo, lengthMs) == 16);
static_assert(offsetof(RecordFileInfo, channel) == 20);
static_assert(offsetof(RecordFileInfo, alarm) == 24);
static_assert(offsetof(RecordFileInfo, startUs) == 28);
static_assert(offsetof(RecordFileInfo, stopUs) == 36);
static_assert(offsetof(RecordFileInfo, fps) == 44);

static_assert(sizeof(_tagAVFILEGPSInfo_S) == 44);
static_assert(offsetof(_tagAVFILEGPSInfo_S, speedUnit) == 4);
static_assert(offsetof(_tagAVFILEGPSInfo_S, course) == 8);
static_assert(offsetof(_tagAVFILEGPSInfo_S, speed) == 10);
static_assert(offsetof(_tagAVFILEGPSInfo_S, longitude) == 12);
static_assert(offsetof(_tagAVFILEGPSInfo_S, latitude) == 20);
static_assert(offsetof(_tagAVFILEGPSInfo_S, reserved) == 28);

static_assert(sizeof(AccelSample) == 24);
static_assert(offsetof(AccelSample, scale) == 6);

static_assert(offsetof(InfoFrame, body) == 4);
static_assert(sizeof(InfoFrame) == 4 + 44 + 240);

// The pointer widens from the recorders' 4 bytes to 8 and moves the words behind it.
static_assert(offsetof(FrameDescriptor, timeHigh) == 4);
static_assert(offsetof(FrameDescriptor, data) == 8);
static_assert(offsetof(FrameDescriptor, audioLength) == 8 + sizeof(void*));
static_assert(offsetof(FrameDescriptor, length) == 12 + sizeof(void*));
static_assert(offsetof(FrameDescriptor, audioLength2) == 16 + sizeof(void*));
static_assert(offsetof(FrameDescriptor, type) == 20 + sizeof(void*));
static_assert(sizeof(FrameDescriptor) == 24 + sizeof(void*));

static_assert(sizeof(DayRecord) == 272);
static_assert(offsetof(DayRecord, path) == 12);

static_assert(sizeof(SearchResult) == 4596);
static_assert(offsetof(SearchResult, channels) == 4160);
static_assert(offsetof(SearchResult, count) == 4224);
static_assert(offsetof(SearchResult, start) == 4228);
static_assert(offsetof(SearchResult, lengthMs) == 4244);
static_assert(offsetof(SearchResult, type) == 4248);
static_assert(offsetof(SearchResult, ioName) == 4252);
#endif
