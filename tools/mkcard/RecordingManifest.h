#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace mkcard {

// What a recording writer put into the frame list, in file order: the oracle for tests.
struct ChunkRecord {
    std::array<char, 4> id{};
    uint32_t offset = 0;  // absolute position of the chunk header
    uint32_t size = 0;
    bool key = false;    // video: a key frame
    uint32_t frame = 0;  // video: frame number; audio: chunk number of its channel; info: second
    std::vector<uint8_t> payload;  // kept only when the writer is asked to
};

struct RecordingManifest {
    std::vector<ChunkRecord> chunks;
    uint32_t videoFrames = 0;
    uint32_t keyFrames = 0;
    uint32_t infoChunks = 0;
    std::array<uint32_t, 10> audioChunks{};  // by chunk channel digit
    int64_t startTime = 0;                   // seconds, as in the record header
    int64_t stopTime = 0;
    uint32_t fileSize = 0;
};

}  // namespace mkcard
