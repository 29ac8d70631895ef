/*
 * Produces the audio of one channel as a sine tone and cuts it into the chunk payloads a recorder
 * stores. The constructor picks one of three routes from the family. Raw PCM and IMA ADPCM are
 * built directly from samples. Mu-law, A-law and G.726 go through a libavcodec encoder into a byte
 * queue that is cut into fixed-size chunks. AAC packets are queued one by one and each is wrapped
 * in an ADTS header. After construction NextChunk is the only entry point: it calls EncodeMore as
 * often as needed, and every route draws from the same running sample counter.
 */
#include "AudioTrackEncoder.h"

#include <cmath>
#include <numbers>
#include <stdexcept>
#include <string>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
#include <libavutil/error.h>
#include <libavutil/opt.h>
}

namespace mkcard {

namespace {

// Peak of the tone in 16-bit sample units, well below 32767, so the wave never clips.
constexpr double kAmplitude = 6000.0;

// Turns a libavcodec error code into text with av_strerror and throws it, prefixed with the step
// that failed.
[[noreturn]] void Fail(const char* what, int error) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(error, text, sizeof text);
    throw std::runtime_error(std::string("audio encoder: ") + what + ": " + text);
}

// Index of the rate in the ADTS sampling-frequency table, so the 16 kHz AAC family gets 8; a rate
// not in the table throws instead of producing a wrong header.
int AdtsRateIndex(uint32_t rate) {
    constexpr uint32_t kRates[] = {96000, 88200, 64000, 48000, 44100, 32000, 24000,
                                   22050, 16000, 12000, 11025, 8000,  7350};
    for (int i = 0; i < static_cast<int>(std::size(kRates)); ++i) {
        if (kRates[i] == rate) {
            return i;
        }
    }
    throw std::invalid_argument("AAC sample rate without an ADTS index");
}

}  // namespace

AudioTrackEncoder::AudioTrackEncoder(AudioCodec codec, int audioChannel)
    : codec_(codec), info_(InfoOf(codec)), toneHz_(ToneHz(audioChannel)) {
    // chunkBytes_ stays 0 for AAC and voice ADPCM, and for AAC that zero is what later routes
    // packets to the framed queue. Raw PCM and voice ADPCM open no libavcodec encoder, so their
    // context stays empty and NextChunk handles them before EncodeMore could run.
    switch (codec_) {
        case AudioCodec::None:
            throw std::invalid_argument("no audio to encode");
        case AudioCodec::RawPcm:
            // Two bytes per 16-bit sample: 640 samples give 1280 bytes.
            chunkBytes_ = static_cast<size_t>(info_.chunkSamples) * 2;
            break;
        case AudioCodec::MuLaw:
            OpenEncoder("pcm_mulaw");
            // G.711 writes one byte per sample, so 320 samples make a 320-byte chunk.
            chunkBytes_ = info_.chunkSamples;
            break;
        case AudioCodec::ALaw:
            OpenEncoder("pcm_alaw");
            chunkBytes_ = info_.chunkSamples;
            break;
        case AudioCodec::VoiceG726:
            OpenEncoder("g726");
            // Five bits a sample at 40 kbit/s and 8 kHz: 160 * 5 / 8 = 100 bytes per chunk.
            chunkBytes_ = info_.chunkSamples * 5 / 8;
            break;
        case AudioCodec::Aac:
            OpenEncoder("aac");
            break;
        case AudioCodec::VoiceAdpcm:
            break;
    }
}

AudioTrackEncoder::~AudioTrackEncoder() = default;

void AudioTrackEncoder::OpenEncoder(const char* name) {
    const AVCodec* encoder = avcodec_find_encoder_by_name(name);
    if (encoder == nullptr) {
        throw std::runtime_error(std::string("audio encoder: libavcodec has no ") + name);
    }
    context_.reset(avcodec_alloc_context3(encoder));
    frame_.reset(av_frame_alloc());
    packet_.reset(av_packet_alloc());
    if (!context_ || !frame_ || !packet_) {
        throw std::runtime_error("audio encoder: out of memory");
    }
    AVCodecContext* c = context_.get();
    c->sample_rate = static_cast<int>(info_.sampleRate);
    av_channel_layout_default(&c->ch_layout, info_.channels);
    c->time_base = AVRational{1, c->sample_rate};
    c->thread_count = 1;
    switch (codec_) {
        case AudioCodec::Aac:
            c->sample_fmt = AV_SAMPLE_FMT_FLTP;
            c->bit_rate = 32000;
            break;
        case AudioCodec::VoiceG726:
            c->sample_fmt = AV_SAMPLE_FMT_S16;
            c->bit_rate = 40000;
            // code_size 5 selects five-bit codewords, which together with 8 kHz gives the 40
            // kbit/s set above.
            av_opt_set_int(c->priv_data, "code_size", 5, 0);
            break;
        default:
            c->sample_fmt = AV_SAMPLE_FMT_S16;
            break;
    }
    if (const int error = avcodec_open2(c, encoder, nullptr); error < 0) {
        Fail(name, error);
    }
    // An encoder with a fixed frame size must get exactly that many samples per frame; one that
    // accepts any size, or reports none, gets one chunk's worth per frame.
    const bool anySize = (encoder->capabilities & AV_CODEC_CAP_VARIABLE_FRAME_SIZE) != 0;
    frameSamples_ =
        (c->frame_size > 0 && !anySize) ? c->frame_size : static_cast<int>(info_.chunkSamples);
}

int16_t AudioTrackEncoder::NextSample() {
    // The counter never resets, so the phase continues across chunks; at 8 kHz and 300 Hz, sample
    // 10 has t = 0.00125 s, sin(0.75π) ≈ 0.707, giving 4243.
    const double t = static_cast<double>(sampleIndex_++) / info_.sampleRate;
    return static_cast<int16_t>(
        std::lround(kAmplitude * std::sin(2 * std::numbers::pi * toneHz_ * t)));
}

void AudioTrackEncoder::EncodeMore() {
    AVFrame* f = frame_.get();
    av_frame_unref(f);
    f->nb_samples = frameSamples_;
    f->format = context_->sample_fmt;
    f->sample_rate = context_->sample_rate;
    if (const int error = av_channel_layout_copy(&f->ch_layout, &context_->ch_layout); error < 0) {
        Fail("layout", error);
    }
    if (const int error = av_frame_get_buffer(f, 0); error < 0) {
        Fail("frame buffer", error);
    }
    // The time base is one over the sample rate, so pts is the index of the frame's first sample,
    // read before the loop below advances the counter.
    f->pts = static_cast<int64_t>(sampleIndex_);
    // Every channel carries the same value. Planar float gets its own plane per channel, scaled
    // into [-1, 1); packed 16-bit interleaves the channels in plane 0.
    for (int i = 0; i < frameSamples_; ++i) {
        const int16_t sample = NextSample();
        for (int ch = 0; ch < info_.channels; ++ch) {
            if (context_->sample_fmt == AV_SAMPLE_FMT_FLTP) {
                reinterpret_cast<float*>(f->data[ch])[i] = static_cast<float>(sample) / 32768.0f;
            } else {
                reinterpret_cast<int16_t*>(f->data[0])[i * info_.channels + ch] = sample;
            }
        }
    }
    if (const int error = avcodec_send_frame(context_.get(), f); error < 0) {
        Fail("send", error);
    }
    // One frame can yield zero or several packets; reading stops when the encoder wants more input
    // (EAGAIN), and any other error throws.
    for (;;) {
        const int error = avcodec_receive_packet(context_.get(), packet_.get());
        if (error == AVERROR(EAGAIN)) {
            break;
        }
        if (error < 0) {
            Fail("receive", error);
        }
        const uint8_t* data = packet_->data;
        const size_t size = static_cast<size_t>(packet_->size);
        // Byte-stream families pool output bytes regardless of packet boundaries; AAC keeps
        // packets whole because each becomes one ADTS frame.
        if (chunkBytes_ > 0) {
            bytes_.insert(bytes_.end(), data, data + size);
        } else {
            packets_.push_back(AdtsFrame(data, size));
        }
        av_packet_unref(packet_.get());
    }
}

// Example: a 100-byte G.726 chunk gets the header 00 01 32 00, where 0x32 is 50 words.
std::vector<uint8_t> AudioTrackEncoder::VoiceFrame(const uint8_t* data, size_t size) {
    // The header counts 16-bit words; every payload here has an even length below 512.
    std::vector<uint8_t> frame = {0x00, 0x01, static_cast<uint8_t>(size / 2), 0x00};
    frame.insert(frame.end(), data, data + size);
    return frame;
}

// Puts a seven-byte ADTS header without CRC in front of one raw AAC packet; the length field
// counts header plus payload. For 16 kHz stereo, a 200-byte packet gives length 207 and the header
// ff f1 60 80 19 ff fc.
std::vector<uint8_t> AudioTrackEncoder::AdtsFrame(const uint8_t* data, size_t size) const {
    const size_t length = size + 7;
    const int rate = AdtsRateIndex(info_.sampleRate);
    const int channels = info_.channels;
    // The low five bits of the sixth byte and the top six bits of the seventh set the buffer
    // fullness to all ones; the last two bits give one raw data block per frame.
    std::vector<uint8_t> frame = {
        0xff,
        0xf1,                                                                  // MPEG-4, no CRC
        static_cast<uint8_t>((1 << 6) | (rate << 2) | ((channels >> 2) & 1)),  // AAC LC
        static_cast<uint8_t>(((channels & 3) << 6) | ((length >> 11) & 3)),
        static_cast<uint8_t>((length >> 3) & 0xff),
        static_cast<uint8_t>(((length & 7) << 5) | 0x1f),
        0xfc,
    };
    frame.insert(frame.end(), data, data + size);
    return frame;
}

// Raw PCM and ADPCM generate exactly one chunk of samples per call. The byte-stream families
// encode until a full chunk is buffered. AAC returns one ADTS frame per call.
std::vector<uint8_t> AudioTrackEncoder::NextChunk() {
    if (codec_ == AudioCodec::RawPcm) {
        std::vector<uint8_t> chunk(chunkBytes_);
        for (size_t i = 0; i < info_.chunkSamples; ++i) {
            const auto sample = static_cast<uint16_t>(NextSample());
            // Little-endian: the low byte is written first.
            chunk[2 * i] = static_cast<uint8_t>(sample);
            chunk[2 * i + 1] = static_cast<uint8_t>(sample >> 8);
        }
        return chunk;
    }
    if (codec_ == AudioCodec::VoiceAdpcm) {
        std::vector<int16_t> samples(info_.chunkSamples);
        for (int16_t& sample : samples) {
            sample = NextSample();
        }
        const std::vector<uint8_t> block = adpcm_.EncodeBlock(samples);
        // The ADPCM block gets the same voice header as a G.726 chunk.
        return VoiceFrame(block.data(), block.size());
    }
    if (chunkBytes_ > 0) {
        while (bytes_.size() < chunkBytes_) {
            EncodeMore();
        }
        std::vector<uint8_t> chunk(bytes_.begin(),
                                   bytes_.begin() + static_cast<ptrdiff_t>(chunkBytes_));
        // Bytes beyond the chunk stay queued for the next call, so encoder frames need not line up
        // with chunk boundaries.
        bytes_.erase(bytes_.begin(), bytes_.begin() + static_cast<ptrdiff_t>(chunkBytes_));
        if (codec_ == AudioCodec::VoiceG726) {
            return VoiceFrame(chunk.data(), chunk.size());
        }
        return chunk;
    }
    while (packets_.empty()) {
        EncodeMore();
    }
    std::vector<uint8_t> chunk = std::move(packets_.front());
    packets_.pop_front();
    return chunk;
}

}  // namespace mkcard
