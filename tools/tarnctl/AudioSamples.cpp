/*
 * Counts the audio samples each recorded frame holds by decoding it with FFmpeg. The constructor
 * picks the decoder from the codec code: raw PCM needs none, AAC and G.711 open at the format's
 * rate and channels, and the voice family opens mono at 8000 Hz. Decode then strips the voice
 * header where needed, sends one packet and drains every frame the decoder returns. Open fills
 * context_ only on success, so a codec that fails to open makes Decode return 0.
 */
#include "AudioSamples.h"

extern "C" {
#include <libavutil/channel_layout.h>
}

#include <algorithm>
#include <climits>
#include <cstring>

namespace tarnctl {

namespace {

constexpr size_t kVoiceHeader = 4;
constexpr int kVoiceRate = 8000;

struct VoiceCodec {
    AVCodecID id;
    int bitsPerSample;
};

// G.726 at 16, 24, 32 or 40 kbit/s by the recorder's parameter.
int G726Bits(int32_t parameter) {
    // For example, parameter 4 gives 3-bit codewords; any value other than 2, 4 or 5 gives 5 bits.
    switch (parameter) {
        case 2:
            return 2;
        case 4:
            return 3;
        case 5:
            return 4;
        default:
            return 5;
    }
}

// The voice family's codec codes; none for a code outside it.
bool VoiceCodecOf(int32_t codec, int32_t parameter, VoiceCodec* out) {
    switch (codec) {
        // Code 0 always uses 5-bit codewords, whatever the parameter.
        case 0:
            *out = {AV_CODEC_ID_ADPCM_G726, 5};
            return true;
        case 1:
        case 9:
            *out = {AV_CODEC_ID_ADPCM_IMA_WAV, 4};
            return true;
        case 2:
            // Codewords packed from the most significant bit.
            *out = {AV_CODEC_ID_ADPCM_G726, G726Bits(parameter)};
            return true;
        case 3:
            *out = {AV_CODEC_ID_ADPCM_G726LE, G726Bits(parameter)};
            return true;
        case 7:
            *out = {AV_CODEC_ID_PCM_MULAW, 8};
            return true;
        case 8:
            *out = {AV_CODEC_ID_PCM_ALAW, 8};
            return true;
        default:
            return false;
    }
}

}  // namespace

AudioSamples::AudioSamples(const AudioFormat& format, int32_t parameter) {
    // A rate of 0, or one too big for an int, falls back to 8000 Hz.
    const int rate = format.format.nSamplesPerSec > 0 && format.format.nSamplesPerSec <= INT_MAX
                         ? static_cast<int>(format.format.nSamplesPerSec)
                         : kVoiceRate;
    const int channels = std::max<int>(format.format.nChannels, 1);
    switch (format.codec) {
        case AVFILE_CODEC_PCM:
            raw_ = true;
            return;
        case AVFILE_CODEC_AAC:
            Open(AV_CODEC_ID_AAC, rate, channels, 0);
            return;
        case AVFILE_CODEC_G711U:
            Open(AV_CODEC_ID_PCM_MULAW, rate, channels, 8);
            return;
        case AVFILE_CODEC_G711A:
            Open(AV_CODEC_ID_PCM_ALAW, rate, channels, 8);
            return;
        default:
            break;
    }
    VoiceCodec voice{};
    if (VoiceCodecOf(format.codec, parameter, &voice)) {
        // voice_ is true only if the decoder opened, so Decode applies the header check only then.
        voice_ = Open(voice.id, kVoiceRate, 1, voice.bitsPerSample);
    }
}

bool AudioSamples::Open(AVCodecID id, int sampleRate, int channels, int bitsPerSample) {
    const AVCodec* decoder = avcodec_find_decoder(id);
    if (decoder == nullptr) {
        return false;
    }
    tv::CodecContextPtr context(avcodec_alloc_context3(decoder));
    frame_.reset(av_frame_alloc());
    packet_.reset(av_packet_alloc());
    if (!context || !frame_ || !packet_) {
        return false;
    }
    context->sample_rate = sampleRate;
    av_channel_layout_default(&context->ch_layout, channels);
    context->bits_per_coded_sample = bitsPerSample;
    if (avcodec_open2(context.get(), decoder, nullptr) < 0) {
        return false;
    }
    context_ = std::move(context);
    return true;
}

size_t AudioSamples::Decode(const uint8_t* data, size_t length) {
    if (data == nullptr) {
        return 0;
    }
    if (raw_) {
        // Two bytes a sample: 320 bytes count as 160 samples, and an odd trailing byte is dropped.
        return length / 2;
    }
    if (voice_) {
        // The header's length must lie inside the frame.
        if (length <= kVoiceHeader || data[0] != 0x00 || data[1] != 0x01 ||
            kVoiceHeader + 2 * size_t{data[2]} > length) {
            return 0;
        }
        // Bytes past the stated payload are dropped: with data[2] = 80 the packet is 160 bytes,
        // and the frame must be at least 164 bytes long.
        length = 2 * size_t{data[2]};
        data += kVoiceHeader;
        // Each voice frame is one block; IMA ADPCM finds its header by the block size.
        context_->block_align = static_cast<int>(length);
    }
    // av_new_packet takes an int and adds padding, hence the bound; an empty payload is refused
    // before decoding.
    if (!context_ || length == 0 || length > INT_MAX - AV_INPUT_BUFFER_PADDING_SIZE ||
        av_new_packet(packet_.get(), static_cast<int>(length)) < 0) {
        return 0;
    }
    std::memcpy(packet_->data, data, length);
    const int sent = avcodec_send_packet(context_.get(), packet_.get());
    av_packet_unref(packet_.get());
    size_t samples = 0;
    // Frames are received only if the send succeeded; each adds samples times channels, so 1024
    // stereo samples add 2048.
    while (sent >= 0 && avcodec_receive_frame(context_.get(), frame_.get()) == 0) {
        samples += static_cast<size_t>(frame_->nb_samples) *
                   static_cast<size_t>(std::max(frame_->ch_layout.nb_channels, 1));
        av_frame_unref(frame_.get());
    }
    return samples;
}

}  // namespace tarnctl
