#pragma once

#include <cstdint>
#include <deque>
#include <vector>

#include "AudioCodec.h"
#include "ImaAdpcmEncoder.h"
#include "common/FfmpegPtr.h"

namespace mkcard {

// The audio of one audio channel of a recording: a steady tone whose pitch tells the channels
// apart (300 Hz for the first, 200 Hz higher for each further one), encoded with FFmpeg's
// encoder of the family (IMA ADPCM voice frames with our own) and cut into the chunks the
// recorder writes, one after the other.
class AudioTrackEncoder {
  public:
    AudioTrackEncoder(AudioCodec codec, int audioChannel);
    ~AudioTrackEncoder();
    AudioTrackEncoder(const AudioTrackEncoder&) = delete;
    AudioTrackEncoder& operator=(const AudioTrackEncoder&) = delete;

    const AudioCodecInfo& Info() const { return info_; }
    // Payload of the next audio chunk.
    std::vector<uint8_t> NextChunk();

    // Tone frequency of an audio channel.
    static double ToneHz(int audioChannel) { return 300.0 + 200.0 * audioChannel; }

  private:
    void OpenEncoder(const char* name);
    // Sends one encoder frame of tone and appends what comes out.
    void EncodeMore();
    int16_t NextSample();
    std::vector<uint8_t> AdtsFrame(const uint8_t* data, size_t size) const;
    static std::vector<uint8_t> VoiceFrame(const uint8_t* data, size_t size);

    AudioCodec codec_;
    AudioCodecInfo info_;
    double toneHz_;
    uint64_t sampleIndex_ = 0;
    size_t chunkBytes_ = 0;                     // byte-stream families: bytes per chunk
    std::deque<uint8_t> bytes_;                 // byte-stream families
    std::deque<std::vector<uint8_t>> packets_;  // framed families
    tv::CodecContextPtr context_;
    tv::FramePtr frame_;
    tv::PacketPtr packet_;
    int frameSamples_ = 0;
    ImaAdpcmEncoder adpcm_;
};

}  // namespace mkcard
