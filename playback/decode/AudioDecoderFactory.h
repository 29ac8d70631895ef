#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "playback/decode/CADEC.h"

namespace tv {

// Chooses the audio decoder of a recording.
class AudioDecoderFactory {
  public:
    // By codec code: 4 AAC, 5 and 6 G.711, -1 none (PCM), anything else the voice family.
    static std::unique_ptr<CADEC> ForCodec(int codec, int parameter);
    // When no decoder could be made from the code: a guess from the first frame's voice size.
    static std::unique_ptr<CADEC> FromFrame(int codec, const uint8_t* frame, size_t length);
};

}  // namespace tv
