// C callers see the same byte layout as C++ callers.
#include <gtest/gtest.h>

#include <cstring>

#include "avfile_records.h"

// Both tables are defined in RecordLayoutC.c and compiled as C; extern "C" keeps the names
// unmangled so the linker finds them.
extern "C" const size_t kCLayout[];
extern "C" const size_t kCLayoutCount;

namespace {

TEST(RecordLayoutTest, CAndCppAgree) {
    // Same entries in the same order as the C table, since the two are compared index by index.
    const size_t cpp[] = {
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
    // Compares the counts first, so a table that grew on one side only fails before any entry is
    // read out of range.
    ASSERT_EQ(kCLayoutCount, std::size(cpp));
    for (size_t i = 0; i < kCLayoutCount; ++i) {
        EXPECT_EQ(kCLayout[i], cpp[i]) << "entry " << i;
    }
}

TEST(RecordLayoutTest, RecordFileInfoBytesSitWhereReadersLookForThem) {
    // The playback library reads the length at byte 16 and the start at byte 28 of a raw buffer.
    RecordFileInfo info{};
    // Each field gets distinct bytes, so reading from a wrong offset cannot match by chance.
    info.lengthMs = 0x01020304;
    info.startUs = 0x1122334455667788ULL;
    info.fps = 25;
    uint8_t raw[sizeof info];
    std::memcpy(raw, &info, sizeof info);
    uint32_t length = 0;
    uint64_t start = 0;
    // memcpy reads the fields at offsets 16 and 28 without alignment concerns.
    std::memcpy(&length, raw + 16, 4);
    std::memcpy(&start, raw + 28, 8);
    EXPECT_EQ(length, 0x01020304u);
    EXPECT_EQ(start, 0x1122334455667788ULL);
    // The first byte of fps sits at offset 44.
    EXPECT_EQ(raw[44], 25);
}

}  // namespace
