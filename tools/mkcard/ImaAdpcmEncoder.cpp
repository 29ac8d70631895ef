/*
 * Encodes 16-bit mono samples into IMA ADPCM blocks. The predictor restarts at each block's first
 * sample, which is stored uncompressed, while the step index carries over from the previous block
 * into the next block's header. EncodeSample turns each later sample into a 4-bit code and updates
 * predictor and index exactly as a decoder would.
 */
#include "ImaAdpcmEncoder.h"

#include <algorithm>
#include <array>
#include <stdexcept>

namespace mkcard {

namespace {

// Step sizes for indices 0 to 88.
constexpr std::array<int, 89> kSteps = {
    7,     8,     9,     10,    11,    12,    13,    14,    16,    17,    19,   21,    23,
    25,    28,    31,    34,    37,    41,    45,    50,    55,    60,    66,   73,    80,
    88,    97,    107,   118,   130,   143,   157,   173,   190,   209,   230,  253,   279,
    307,   337,   371,   408,   449,   494,   544,   598,   658,   724,   796,  876,   963,
    1060,  1166,  1282,  1411,  1552,  1707,  1878,  2066,  2272,  2499,  2749, 3024,  3327,
    3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845,  8630,  9493, 10442, 11487,
    12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};
constexpr std::array<int, 16> kIndexChange = {-1, -1, -1, -1, 2, 4, 6, 8,
                                              -1, -1, -1, -1, 2, 4, 6, 8};

}  // namespace

// Example from index 0 (step 7) with predictor 0 and sample 10: diff 10 >= 7 sets the 4 bit (delta
// 7, diff 3), and 3 >= 3 sets the 2 bit (delta 10). Then 0 < 1 leaves the 1 bit clear, so the code
// is 6, the predictor becomes 10 and the index becomes 0 + 6 = 6.
uint8_t ImaAdpcmEncoder::EncodeSample(int sample) {
    int step = kSteps[static_cast<size_t>(index_)];
    int diff = sample - predictor_;
    uint8_t nibble = 0;
    if (diff < 0) {
        nibble = 8;
        diff = -diff;
    }
    // delta starts at step/8 and adds each step part whose bit is set, which is what the decoder
    // reconstructs, so encoder and decoder keep the same predictor.
    int delta = step >> 3;
    if (diff >= step) {
        nibble |= 4;
        diff -= step;
        delta += step;
    }
    step >>= 1;
    if (diff >= step) {
        nibble |= 2;
        diff -= step;
        delta += step;
    }
    step >>= 1;
    if (diff >= step) {
        nibble |= 1;
        delta += step;
    }
    predictor_ = std::clamp(predictor_ + ((nibble & 8) ? -delta : delta), -32768, 32767);
    index_ = std::clamp(index_ + kIndexChange[nibble], 0, 88);
    return nibble;
}

std::vector<uint8_t> ImaAdpcmEncoder::EncodeBlock(const std::vector<int16_t>& samples) {
    // This also rejects an empty vector, so samples[0] below always exists.
    if (samples.size() % 2 != 1) {
        throw std::invalid_argument("an IMA block holds an odd number of samples");
    }
    predictor_ = samples[0];
    std::vector<uint8_t> block = {static_cast<uint8_t>(samples[0] & 0xff),
                                  static_cast<uint8_t>((samples[0] >> 8) & 0xff),
                                  static_cast<uint8_t>(index_), 0};
    // The odd count keeps i + 1 in range on every pass; 161 samples give 80 data bytes.
    for (size_t i = 1; i < samples.size(); i += 2) {
        const uint8_t low = EncodeSample(samples[i]);
        const uint8_t high = EncodeSample(samples[i + 1]);
        block.push_back(static_cast<uint8_t>(low | (high << 4)));
    }
    return block;
}

}  // namespace mkcard
