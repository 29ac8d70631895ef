#pragma once

#include <cstddef>
#include <cstdint>

#include "avfile_records.h"
#include "common/FfmpegPtr.h"

namespace tarnctl {

// Decodes a recording's audio frames with FFmpeg to count the samples they hold, by the codec
// code and parameter the plug-in gives: raw PCM, AAC (ADTS), G.711, or the voice family, whose
// frames each begin with a 4-byte header (0x00 0x01, the payload length in 16-bit words, a
// spare byte).
class AudioSamples {
  public:
    AudioSamples(const AudioFormat& format, int32_t parameter);

    // The samples (all channels together) one frame decodes to; 0 for a frame the decoder
    // refuses or a codec it does not know.
    size_t Decode(const uint8_t* data, size_t length);

  private:
    bool Open(AVCodecID id, int sampleRate, int channels, int bitsPerSample);

    bool raw_ = false;
    bool voice_ = false;
    tv::CodecContextPtr context_;
    tv::FramePtr frame_;
    tv::PacketPtr packet_;
};

}  // namespace tarnctl
