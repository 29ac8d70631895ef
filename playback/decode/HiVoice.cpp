/*
 * Decodes recorder voice frames with FFmpeg. Reset maps a mode number to an FFmpeg audio decoder
 * and opens it at 8000 Hz mono. Decode then strips each frame's 4-byte header, feeds the payload
 * as one packet and copies the 16-bit samples out. The codec context is replaced on each Reset,
 * while the frame and packet are allocated on the first successful one and reused. Decode refuses
 * every frame until a Reset has succeeded.
 */
#include "playback/decode/HiVoice.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
}

#include <algorithm>
#include <cstring>

namespace tv {

namespace {

constexpr int kSampleRate = 8000;

struct ModeCodec {
    AVCodecID id;
    int bitsPerSample;
};

bool CodecOfMode(int mode, ModeCodec* codec) {
    switch (mode) {
        case 1:
            *codec = {AV_CODEC_ID_PCM_ALAW, 8};
            return true;
        case 2:
            *codec = {AV_CODEC_ID_PCM_MULAW, 8};
            return true;
        case 3:
        case 0x23:
            *codec = {AV_CODEC_ID_ADPCM_IMA_WAV, 4};
            return true;
        case 4:
        case 5:
        case 6:
        case 7:
            *codec = {AV_CODEC_ID_ADPCM_G726, mode - 2};
            return true;
        case 0x24:
        case 0x25:
        case 0x26:
        case 0x27:
            *codec = {AV_CODEC_ID_ADPCM_G726LE, mode - 0x22};
            return true;
        default:
            return false;
    }
}

}  // namespace

HiVoiceState::HiVoiceState() = default;
HiVoiceState::~HiVoiceState() = default;

size_t HiVoiceState::FrameLength(const uint8_t* data, size_t available) {
    if (data == nullptr || available < kHeaderSize || data[0] != 0x00 || data[1] != 0x01) {
        return 0;
    }
    // The third byte counts 16-bit words, so a byte of 40 gives 4 + 80 = 84 bytes.
    return kHeaderSize + 2 * static_cast<size_t>(data[2]);
}

bool HiVoiceState::Reset(int mode) {
    // The old context and mode are dropped first, so a failed Reset leaves no usable codec (Mode()
    // is 0) rather than the previous one.
    context_.reset();
    mode_ = 0;
    ModeCodec codec{};
    if (!CodecOfMode(mode, &codec)) {
        return false;
    }
    const AVCodec* decoder = avcodec_find_decoder(codec.id);
    if (decoder == nullptr) {
        return false;
    }
    CodecContextPtr context(avcodec_alloc_context3(decoder));
    if (!context) {
        return false;
    }
    context->sample_rate = kSampleRate;
    av_channel_layout_default(&context->ch_layout, 1);
    context->bits_per_coded_sample = codec.bitsPerSample;
    if (avcodec_open2(context.get(), decoder, nullptr) < 0) {
        return false;
    }
    // Only the first successful opening allocates these; later Resets keep and reuse them.
    if (!frame_) {
        frame_.reset(av_frame_alloc());
        packet_.reset(av_packet_alloc());
        if (!frame_ || !packet_) {
            return false;
        }
    }
    context_ = std::move(context);
    mode_ = mode;
    return true;
}

bool HiVoiceState::Decode(const uint8_t* frame, size_t length, int16_t* out, uint16_t* outSamples) {
    size_t frameLength = FrameLength(frame, length);
    // A header-only frame (word count 0), a frame longer than the bytes available, or a missing
    // Reset is refused.
    if (!context_ || out == nullptr || outSamples == nullptr || frameLength <= kHeaderSize ||
        frameLength > length) {
        return false;
    }
    uint16_t room = *outSamples;
    *outSamples = 0;
    // Each voice frame is one block; IMA ADPCM needs the block size to find its header.
    int payload = static_cast<int>(frameLength - kHeaderSize);
    context_->block_align = payload;
    if (av_new_packet(packet_.get(), payload) < 0) {
        return false;
    }
    std::memcpy(packet_->data, frame + kHeaderSize, static_cast<size_t>(payload));
    int sent = avcodec_send_packet(context_.get(), packet_.get());
    av_packet_unref(packet_.get());
    if (sent < 0) {
        return false;
    }
    size_t written = 0;
    while (avcodec_receive_frame(context_.get(), frame_.get()) == 0) {
        // Once room is used up, later frames are still received and unreferenced so the decoder is
        // drained, but their samples are dropped.
        size_t samples = std::min<size_t>(static_cast<size_t>(frame_->nb_samples), room - written);
        std::memcpy(out + written, frame_->data[0], samples * sizeof(int16_t));
        written += samples;
        av_frame_unref(frame_.get());
    }
    *outSamples = static_cast<uint16_t>(written);
    return true;
}

}  // namespace tv
