#pragma once

#include <cstddef>
#include <cstdint>

#include "common/FfmpegPtr.h"

namespace tv {

// The voice-frame decoder the recorders' audio needs. A voice frame is a 4-byte header (0x00
// 0x01, the payload length in 16-bit words, one spare byte) and the payload. The codec behind a
// mode number:
//   1 G.711 A-law, 2 G.711 mu-law,
//   3 and 0x23 IMA ADPCM (payload starts with the predictor and step index, low nibble first),
//   4-7 G.726 at 16/24/32/40 kbit/s (codewords packed from the most significant bit),
//   0x24-0x27 G.726 at 16/24/32/40 kbit/s (codewords packed from the least significant bit).
// All modes decode to 8000 samples/s mono.
class HiVoiceState {
  public:
    HiVoiceState();
    ~HiVoiceState();
    HiVoiceState(const HiVoiceState&) = delete;
    HiVoiceState& operator=(const HiVoiceState&) = delete;

    static constexpr size_t kHeaderSize = 4;
    // Length of the voice frame at data (header included), 0 when it is no voice frame.
    static size_t FrameLength(const uint8_t* data, size_t available);

    // False for a mode without a codec or a codec FFmpeg cannot open.
    bool Reset(int mode);
    // outSamples: room on entry, samples written on return. False when the frame is refused.
    bool Decode(const uint8_t* frame, size_t length, int16_t* out, uint16_t* outSamples);
    int Mode() const { return mode_; }

  private:
    CodecContextPtr context_;
    FramePtr frame_;
    PacketPtr packet_;
    int mode_ = 0;
};

}  // namespace tv
