#pragma once

#include <cstdint>
#include <string>

#include "avfile_records.h"

namespace tarnctl {

// What a recording holds: its picture size, its audio format and how long its audio lasts once
// decoded.
struct MediaFacts {
    int width = 0;
    int height = 0;
    AudioFormat audio{};
    int32_t codecParameter = 0;
    uint64_t videoFrames = 0;
    uint64_t audioFrames = 0;
    uint64_t samples = 0;  // per audio channel
    double audioSeconds = 0;
};

// Reads a recording through the plug-in and decodes it with FFmpeg.
class MediaProbe {
  public:
    // Opens with the password check on: 0, or the open's failure code (2: the password list
    // does not open a protected recording).
    static int Probe(const std::string& path, PasswordEntry* passwords, int32_t count,
                     MediaFacts* facts);
};

}  // namespace tarnctl
