#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "avfile_records.h"
#include "playback/decode/AudioChunkSplitter.h"
#include "playback/decode/CADEC.h"

namespace tv {

class AviWriter;

// The audio track of a conversion: each audio chunk of the chosen channel is decoded to 16-bit
// PCM (or, for a PCM recording, written as it comes) into PCM chunks of the AVI file.
class ConvertAudio {
  public:
    static constexpr size_t kPcmBufferSize = 8192;

    ConvertAudio();
    ~ConvertAudio();
    ConvertAudio(const ConvertAudio&) = delete;
    ConvertAudio& operator=(const ConvertAudio&) = delete;

    // format, parameter: the audio of the recording the chunks come from (codec -1: PCM);
    // wholeChunk: every chunk is one frame. The decoder is made on the first chunk.
    void Begin(const AudioFormat& format, int32_t parameter, bool wholeChunk, AviWriter* writer);
    // Destroys the decoder and forgets the PCM flag and the writer.
    void End();

    // One audio chunk of the recording.
    void OnChunk(const uint8_t* data, size_t length);

    bool Pcm() const { return pcm_; }
    const CADEC* Decoder() const { return decoder_.get(); }

  private:
    // Creates the decoder, or sets the PCM flag, from the recording's format.
    void Prepare();
    void DecodePiece(const uint8_t* data, size_t length);

    AudioFormat format_{};
    int32_t parameter_ = 0;
    AviWriter* writer_ = nullptr;
    bool wholeChunk_ = false;
    bool prepared_ = false;
    bool pcm_ = false;
    std::unique_ptr<CADEC> decoder_;
    std::array<int16_t, kPcmBufferSize / 2> pcmBuffer_{};
    std::vector<AudioChunkSplitter::Piece> pieces_;
};

}  // namespace tv
