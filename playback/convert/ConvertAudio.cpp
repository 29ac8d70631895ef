/*
 * Turns the chosen channel's audio chunks into PCM chunks for the AVI writer. Begin records the
 * format and writer, and calls End first so that an earlier decoder is dropped. The first
 * non-empty chunk picks either PCM pass-through or a decoder. After that, each chunk is either
 * written unchanged or split into decoder-sized pieces, and each decoded piece becomes one output
 * chunk.
 */
#include "playback/convert/ConvertAudio.h"

#include <algorithm>

#include "playback/convert/AviHeader.h"
#include "playback/convert/AviWriter.h"
#include "playback/decode/AudioDecoderFactory.h"

namespace tv {

ConvertAudio::ConvertAudio() = default;
ConvertAudio::~ConvertAudio() = default;

void ConvertAudio::Begin(const AudioFormat& format, int32_t parameter, bool wholeChunk,
                         AviWriter* writer) {
    End();
    format_ = format;
    parameter_ = parameter;
    wholeChunk_ = wholeChunk;
    writer_ = writer;
}

void ConvertAudio::End() {
    if (decoder_) {
        decoder_->Release();
    }
    decoder_.reset();
    prepared_ = false;
    pcm_ = false;
    writer_ = nullptr;
}

void ConvertAudio::Prepare() {
    // Set before the decoder is made, so a codec with no decoder is not retried: later chunks are
    // dropped at the null check below.
    prepared_ = true;
    if (format_.codec == AVFILE_CODEC_PCM) {
        pcm_ = true;
        return;
    }
    decoder_ = AudioDecoderFactory::ForCodec(format_.codec, parameter_);
    if (decoder_) {
        decoder_->Init();
    }
}

void ConvertAudio::OnChunk(const uint8_t* data, size_t length) {
    if (writer_ == nullptr || data == nullptr || length == 0) {
        return;
    }
    if (!prepared_) {
        Prepare();
    }
    if (pcm_) {
        // The first chunk is written as well: the format is known before it is decoded.
        writer_->WriteChunk(AviHeader::kAudioTag, data, static_cast<uint32_t>(length), 0);
        return;
    }
    if (!decoder_) {
        return;
    }
    AudioChunkSplitter::Rules rules;
    rules.frameSize = static_cast<size_t>(decoder_->InputFrameSize());
    rules.wholeChunk = wholeChunk_;
    rules.sampleCodec =
        decoder_->Codec() == AVFILE_CODEC_G711U || decoder_->Codec() == AVFILE_CODEC_G711A;
    // Half the buffer size in bytes, which is the sample count of the int16 buffer, used as the
    // limit for codecs split per sample.
    rules.maxSamplePiece = kPcmBufferSize / 2;
    AudioChunkSplitter::Split(data, length, rules, &pieces_);
    for (const AudioChunkSplitter::Piece& piece : pieces_) {
        DecodePiece(data + piece.offset, piece.length);
    }
}

void ConvertAudio::DecodePiece(const uint8_t* data, size_t length) {
    uint16_t samples = kPcmBufferSize;
    if (!decoder_->Decode(data, length, pcmBuffer_.data(), &samples) || samples == 0) {
        return;
    }
    // Two bytes per sample, capped at the buffer size: 4096 samples give 8192 bytes.
    const size_t bytes = std::min<size_t>(static_cast<size_t>(samples) * 2, kPcmBufferSize);
    writer_->WriteChunk(AviHeader::kAudioTag, pcmBuffer_.data(), static_cast<uint32_t>(bytes), 0);
}

}  // namespace tv
