/* The shared records as a C compiler lays them out; must match the C++ side. */
#include <stddef.h>

#include "avfile_records.h"

const size_t kCLayout[] = {
    sizeof(RecordFileInfo),
    offsetof(RecordFileInfo, startUs),
    offsetof(RecordFileInfo, fps),
    sizeof(_tagAVFILEGPSInfo_S),
    offsetof(_tagAVFILEGPSInfo_S, longitude),
    offsetof(_tagAVFILEGPSInfo_S, latitude),
    sizeof(FrameDescriptor),
    offsetof(FrameDescriptor, type),
    sizeof(SearchResult),
    offsetof(SearchResult, start),
    offsetof(SearchResult, ioName),
    sizeof(DayRecord),
    sizeof(WAVEFORMATEX),
    sizeof(InfoFrame),
    sizeof(AccelSample),
    sizeof(PasswordEntry),
};
const size_t kCLayoutCount = sizeof(kCLayout) / sizeof(kCLayout[0]);
