/*
 * Decodes G.711 by looking each byte up in a 256-entry table, built once per law from the
 * expansion functions. The constructor picks the A-law table for AVFILE_CODEC_G711A and the mu-law
 * table for any other code.
 */
#include "playback/decode/CADECG711.h"

#include <algorithm>
#include <array>

#include "avfile_records.h"

namespace tv {

namespace {

int16_t ExpandMuLaw(uint8_t code) {
    // This is the usual mu-law expansion on the inverted code: the segment bits shift the biased
    // mantissa, and the 0x84 bias is taken off at the end. Bit 7 of the inverted code selects the
    // negative side.
    int value = ~code & 0xff;
    int magnitude = (((value & 0x0f) << 3) + 0x84) << ((value & 0x70) >> 4);
    // The recorders' table keeps the two zero codes one step off silence.
    if (code == 0xff) {
        return 2;
    }
    if (code == 0x7f) {
        return -2;
    }
    return static_cast<int16_t>((value & 0x80) != 0 ? 0x84 - magnitude : magnitude - 0x84);
}

int16_t ExpandALaw(uint8_t code) {
    // A-law codes are stored with alternate bits inverted. Segment 0 is linear with a half step
    // added, while higher segments add the segment base before shifting. Bit 7 set gives a
    // positive sample.
    int value = code ^ 0x55;
    int magnitude = (value & 0x0f) << 4;
    int segment = (value & 0x70) >> 4;
    if (segment == 0) {
        magnitude += 8;
    } else {
        magnitude = (magnitude + 0x108) << (segment - 1);
    }
    return static_cast<int16_t>((value & 0x80) != 0 ? magnitude : -magnitude);
}

template <int16_t (*Expand)(uint8_t)>
const std::array<int16_t, 256>& Table() {
    // The table is built on first use and only once, as C++ guarantees for a function-local
    // static.
    static const std::array<int16_t, 256> table = [] {
        std::array<int16_t, 256> t{};
        for (int i = 0; i < 256; ++i) {
            t[i] = Expand(static_cast<uint8_t>(i));
        }
        return t;
    }();
    return table;
}

}  // namespace

CADECG711::CADECG711(int codec)
    : CADEC(codec, 0),
      table_(codec == AVFILE_CODEC_G711A ? Table<ExpandALaw>().data()
                                         : Table<ExpandMuLaw>().data()) {}

int16_t CADECG711::MuLaw(uint8_t code) {
    return Table<ExpandMuLaw>()[code];
}
int16_t CADECG711::ALaw(uint8_t code) {
    return Table<ExpandALaw>()[code];
}

bool CADECG711::Decode(const uint8_t* in, size_t inLength, int16_t* out, uint16_t* outLength) {
    if (in == nullptr || out == nullptr || outLength == nullptr) {
        return false;
    }
    // Each input byte gives one sample, limited by the room counted in 16-bit samples. For
    // example, 100 bytes into 120 bytes of room give 60 samples, and the remaining 40 bytes are
    // dropped.
    size_t samples = std::min<size_t>(inLength, *outLength / 2);
    for (size_t i = 0; i < samples; ++i) {
        out[i] = table_[in[i]];
    }
    *outLength = static_cast<uint16_t>(samples);
    return true;
}

}  // namespace tv
