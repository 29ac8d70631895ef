#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tv::test {

// A sine tone of 8000 samples/s, 16-bit.
std::vector<int16_t> Tone(size_t samples, double hertz, int amplitude, int sampleRate = 8000);

// Encodes mono or stereo 16-bit PCM with an FFmpeg encoder; one entry per packet.
std::vector<std::vector<uint8_t>> Encode(const std::string& encoder,
                                         const std::vector<int16_t>& pcm, int sampleRate,
                                         int channels, int64_t bitRate, int blockSize = 0);

// Wraps a payload as a voice frame: 0x00 0x01, payload length in 16-bit words, a spare byte.
std::vector<uint8_t> VoiceFrame(const std::vector<uint8_t>& payload);

// Prepends an ADTS header (AAC LC) to a raw AAC frame.
std::vector<uint8_t> Adts(const std::vector<uint8_t>& frame, int sampleRate, int channels);

// Signal-to-noise ratio in dB of decoded against reference, after aligning by delay.
double SnrDb(const std::vector<int16_t>& reference, const std::vector<int16_t>& decoded,
             size_t maxDelay);

}  // namespace tv::test
