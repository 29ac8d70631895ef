#pragma once

#include <cstddef>
#include <cstdint>

namespace tv {

// Cuts an audio chunk of voice frames (each a 4-byte header 0x00 0x01, the payload length in
// 16-bit words, a spare byte, then the payload) into its frames, without copying.
class VoiceFrameCutter {
  public:
    VoiceFrameCutter(const uint8_t* data, size_t length) : data_(data), length_(length) {}

    // A chunk that begins with the voice frame marker.
    static bool IsVoiceChunk(const uint8_t* data, size_t length) {
        return data != nullptr && length >= 2 && data[0] == 0x00 && data[1] == 0x01;
    }

    // The next whole frame of the chunk. Cutting stops for good at a frame that would end
    // beyond the chunk, or once the rest could not hold another frame of the same length.
    bool Next(size_t* offset, size_t* length);

  private:
    static constexpr size_t kHeaderSize = 4;

    const uint8_t* data_;
    size_t length_;
    size_t offset_ = 0;
    bool done_ = false;
};

}  // namespace tv
