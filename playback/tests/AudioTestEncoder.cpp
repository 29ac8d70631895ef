/*
 * Builds audio test inputs and scores decoded output. Tone makes 16-bit sine PCM, and Encode runs
 * PCM through a named FFmpeg encoder and returns one byte vector per packet. VoiceFrame and Adts
 * wrap an encoded payload in a small voice header or an ADTS header, and SnrDb compares decoded
 * PCM with the reference. The functions keep no shared state.
 */
#include "AudioTestEncoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
}

#include <cmath>
#include <cstring>
#include <stdexcept>

namespace tv::test {

std::vector<int16_t> Tone(size_t samples, double hertz, int amplitude, int sampleRate) {
    std::vector<int16_t> pcm(samples);
    for (size_t i = 0; i < samples; ++i) {
        // Sample i is amplitude × sin(2π × hertz × i / sampleRate), so 1000 Hz at 8000 samples/s
        // repeats every 8 samples; the cast truncates, so amplitude has to stay within int16_t
        // range.
        pcm[i] =
            static_cast<int16_t>(amplitude * std::sin(2 * M_PI * hertz * double(i) / sampleRate));
    }
    return pcm;
}

std::vector<std::vector<uint8_t>> Encode(const std::string& name, const std::vector<int16_t>& pcm,
                                         int sampleRate, int channels, int64_t bitRate,
                                         int blockSize) {
    const AVCodec* codec = avcodec_find_encoder_by_name(name.c_str());
    if (codec == nullptr) {
        throw std::runtime_error("no encoder " + name);
    }
    AVCodecContext* ctx = avcodec_alloc_context3(codec);
    ctx->sample_rate = sampleRate;
    av_channel_layout_default(&ctx->ch_layout, channels);
    // Takes the encoder's first listed sample format; the copy below handles planar float and
    // planar 16-bit stereo, and otherwise copies the interleaved 16-bit bytes as they are.
    ctx->sample_fmt = codec->sample_fmts[0];
    ctx->bit_rate = bitRate;
    if (blockSize > 0) {
        // block_size is a private option of the encoder and is only set when a positive size is
        // asked for.
        av_opt_set_int(ctx->priv_data, "block_size", blockSize, 0);
    }
    if (avcodec_open2(ctx, codec, nullptr) < 0) {
        avcodec_free_context(&ctx);
        throw std::runtime_error("cannot open encoder " + name);
    }
    // An encoder that leaves frame_size at 0 takes frames of any length; 160 samples per channel
    // are sent then, which is 20 ms at 8000 Hz.
    int frameSize = ctx->frame_size > 0 ? ctx->frame_size : 160;
    AVFrame* frame = av_frame_alloc();
    AVPacket* packet = av_packet_alloc();
    std::vector<std::vector<uint8_t>> packets;
    auto drain = [&] {
        while (avcodec_receive_packet(ctx, packet) == 0) {
            packets.emplace_back(packet->data, packet->data + packet->size);
            av_packet_unref(packet);
        }
    };
    // perFrame counts interleaved samples, so 1024 per channel in stereo gives 2048; only whole
    // frames are sent, and a shorter tail of pcm is never encoded.
    size_t perFrame = static_cast<size_t>(frameSize) * static_cast<size_t>(channels);
    for (size_t at = 0; at + perFrame <= pcm.size(); at += perFrame) {
        frame->nb_samples = frameSize;
        frame->format = ctx->sample_fmt;
        av_channel_layout_copy(&frame->ch_layout, &ctx->ch_layout);
        frame->sample_rate = sampleRate;
        // A fresh buffer is allocated on each pass because av_frame_unref below releases the
        // previous one.
        av_frame_get_buffer(frame, 0);
        if (ctx->sample_fmt == AV_SAMPLE_FMT_FLTP) {
            for (int c = 0; c < channels; ++c) {
                auto* plane = reinterpret_cast<float*>(frame->data[c]);
                for (int i = 0; i < frameSize; ++i) {
                    // Takes channel c out of the interleaved input and scales it to [-1, 1):
                    // -32768 becomes -1.0.
                    plane[i] = static_cast<float>(pcm[at + size_t(i * channels + c)]) / 32768.0f;
                }
            }
        } else if (ctx->sample_fmt == AV_SAMPLE_FMT_S16P && channels > 1) {
            for (int c = 0; c < channels; ++c) {
                auto* plane = reinterpret_cast<int16_t*>(frame->data[c]);
                for (int i = 0; i < frameSize; ++i) {
                    plane[i] = pcm[at + size_t(i * channels + c)];
                }
            }
        } else {
            // Packed 16-bit audio, or a single planar channel, has the input's own layout, so the
            // bytes are copied directly.
            std::memcpy(frame->data[0], pcm.data() + at, perFrame * sizeof(int16_t));
        }
        avcodec_send_frame(ctx, frame);
        av_frame_unref(frame);
        drain();
    }
    // A null frame flushes the encoder, so packets it still holds are drained as well.
    avcodec_send_frame(ctx, nullptr);
    drain();
    av_packet_free(&packet);
    av_frame_free(&frame);
    avcodec_free_context(&ctx);
    return packets;
}

std::vector<uint8_t> VoiceFrame(const std::vector<uint8_t>& payload) {
    // The third byte counts 16-bit words in a single byte: a 64-byte payload gives 32, an odd last
    // byte is not counted, and the count is taken modulo 256.
    std::vector<uint8_t> frame = {0x00, 0x01, static_cast<uint8_t>(payload.size() / 2), 0x00};
    frame.insert(frame.end(), payload.begin(), payload.end());
    return frame;
}

std::vector<uint8_t> Adts(const std::vector<uint8_t>& frame, int sampleRate, int channels) {
    static const int kRates[] = {96000, 88200, 64000, 48000, 44100, 32000,
                                 24000, 22050, 16000, 12000, 11025, 8000};
    int index = 0;
    // Searches the ADTS sampling-rate table, where 44100 gives 4; a rate that is not found leaves
    // index at 11, which is the 8000 Hz entry.
    while (index < 11 && kRates[index] != sampleRate) {
        ++index;
    }
    // The 13-bit frame length includes the 7-byte header. A 100-byte frame gives 107, stored as 0
    // in the low bits of byte 3, 13 in byte 4, and 3 in the top three bits of byte 5.
    size_t length = frame.size() + 7;
    // The second byte ends in 1, meaning no CRC, which keeps the header at 7 bytes; the 1 shifted
    // by 6 is the profile field for AAC LC.
    std::vector<uint8_t> out = {0xFF,
                                0xF1,
                                static_cast<uint8_t>((1 << 6) | (index << 2) | (channels >> 2)),
                                static_cast<uint8_t>(((channels & 3) << 6) | (length >> 11)),
                                static_cast<uint8_t>((length >> 3) & 0xFF),
                                static_cast<uint8_t>(((length & 7) << 5) | 0x1F),
                                0xFC};
    out.insert(out.end(), frame.begin(), frame.end());
    return out;
}

double SnrDb(const std::vector<int16_t>& reference, const std::vector<int16_t>& decoded,
             size_t maxDelay) {
    // Stays at -1e9 when no delay leaves 100 samples to compare.
    double best = -1e9;
    for (size_t delay = 0; delay <= maxDelay && delay < decoded.size(); ++delay) {
        size_t n = std::min(reference.size(), decoded.size() - delay);
        // n can only shrink as delay grows, so no later delay could reach 100 samples either.
        if (n < 100) {
            break;
        }
        double signal = 0;
        double noise = 0;
        for (size_t i = n / 4; i < n; ++i) {  // skip the codec's start-up
            double r = reference[i];
            double d = decoded[i + delay];
            signal += r * r;
            noise += (r - d) * (r - d);
        }
        // The noise floor of 1.0 keeps an exact match finite: a signal energy of 1e8 with noise
        // below 1 gives 80 dB.
        best = std::max(best, 10 * std::log10(signal / std::max(noise, 1.0)));
    }
    return best;
}

}  // namespace tv::test
