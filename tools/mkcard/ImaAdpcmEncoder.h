#pragma once

#include <cstdint>
#include <vector>

namespace mkcard {

// IMA ADPCM in the block layout of WAV files (mono): a 4-byte header with the block's first
// sample and the step index, then two samples a byte, low nibble first. FFmpeg's encoder only
// writes power-of-two blocks; voice frames need 84-byte blocks (161 samples), so the few lines
// of the standard algorithm live here. FFmpeg's adpcm_ima_wav decoder reads the result.
class ImaAdpcmEncoder {
  public:
    // Encodes 1 + 2n samples into one block of 4 + n bytes.
    std::vector<uint8_t> EncodeBlock(const std::vector<int16_t>& samples);

  private:
    uint8_t EncodeSample(int sample);

    int predictor_ = 0;
    int index_ = 0;
};

}  // namespace mkcard
