#pragma once

#include <cstdint>

namespace tarnctl {

// What a recording's audio codec code means to a reader.
class AudioCodecName {
  public:
    static const char* Of(int32_t codec);
};

}  // namespace tarnctl
