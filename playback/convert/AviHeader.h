#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "common/AviRecords.h"

namespace tv {

// One video stream of a converted file.
struct AviVideoStreamInfo {
    uint32_t width = 0;
    uint32_t height = 0;
    FourCC handler = 0;
    uint32_t frames = 0;  // chunks written for the stream
    uint32_t start = 0;   // frames of the file before the stream's first chunk
};

// The PCM audio track.
struct AviAudioStreamInfo {
    uint16_t channels = 0;
    uint32_t samplesPerSec = 0;
    uint16_t bitsPerSample = 0;
    uint32_t frameLength = 0;  // the recording's audio frame length in bytes
    uint64_t bytes = 0;        // PCM bytes written
};

// What the header of a converted file says.
struct AviFileInfo {
    double frameRate = 0.0;
    uint32_t startSecond = 0;
    uint32_t endSecond = 0;
    // Stream 0, then the streams after the audio track (2, 3, ...).
    std::vector<AviVideoStreamInfo> video;
    AviAudioStreamInfo audio;
};

// The 2048 bytes at the start of a converted file: RIFF, the header list with one stream list
// per stream, a software-name list and filler up to the frame list at offset 2036. The header
// list covers everything up to the frame list, so that the frame list directly follows it.
class AviHeader {
  public:
    static constexpr size_t kSize = 2048;
    static constexpr size_t kMoviOffset = 2036;
    static constexpr uint32_t kAudioFlags = 0x15679832;
    static constexpr size_t kMaxVideoStreams = 10;
    using Bytes = std::array<uint8_t, kSize>;

    // moviEnd: file length before the index. False when the streams do not fit the room.
    static bool Build(const AviFileInfo& info, uint64_t moviEnd, uint64_t fileLength, bool hasIndex,
                      Bytes* out);

    // Chunk tag of the k-th video stream: 00dc, then 02dc, 03dc, ... (stream 1 is the audio).
    static FourCC VideoTag(size_t k);
    static constexpr FourCC kAudioTag = MakeFourCC("01wb");
    // Tag of the GPS text chunks: the stream number after the last stream, so that players
    // skip them as chunks of no stream (they would feed "00tx" to the first video decoder),
    // and the recording reader still takes them as text ("0", any character, "tx").
    static FourCC TextTag(size_t videoStreams);

    // avih microseconds per frame: 0 below 0.001 frames per second.
    static uint32_t MicroSecPerFrame(double frameRate);
};

}  // namespace tv
