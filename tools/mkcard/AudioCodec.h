#pragma once

#include <cstdint>
#include <string_view>

#include "AccessUnitShaper.h"

namespace mkcard {

// The audio families a recorder writes.
enum class AudioCodec {
    None,
    MuLaw,       // G.711 mu-law, 8 kHz mono
    ALaw,        // G.711 A-law, 8 kHz mono
    Aac,         // AAC-LC in ADTS frames, 16 kHz stereo
    RawPcm,      // 16-bit PCM, 8 kHz mono
    VoiceAdpcm,  // voice frames: IMA ADPCM blocks, codec code 1 (voice mode 3)
    VoiceG726,   // voice frames: G.726 at 40 kbit/s, codec code 2 (voice mode 7)
};

// What the recorder writes for one family: the values of the first stream's header and format,
// the size of the audio chunks and the key-frame layout the reader takes the family from.
struct AudioCodecInfo {
    std::string_view name;
    int32_t codecCode;      // strh handler field
    uint32_t formatMarker;  // strh flags field
    uint32_t frameLength;   // strh bytes 12-15
    uint32_t sampleRate;
    uint16_t channels;
    uint32_t strfValue;     // strf bytes 8-11
    uint32_t chunkSamples;  // samples per channel in one audio chunk
    VideoStyle videoStyle;
};

AudioCodecInfo InfoOf(AudioCodec codec);

// Voice frame header: bytes 0x00 0x01, then the payload length in 16-bit words, then 0.
inline constexpr size_t kVoiceHeaderSize = 4;

}  // namespace mkcard
