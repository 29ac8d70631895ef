#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "H264Encoder.h"

namespace mkcard {

// How a recorder lays out the start of a key frame. Readers tell the audio family of a file
// from the first frame: parameter sets first (G.711 mu-law recorders), an access unit
// delimiter followed by the parameter sets (AAC recorders), or a user-data SEI first (every
// other recorder).
enum class VideoStyle {
    ParameterSetsFirst,
    DelimiterFirst,
    SeiFirst,
};

// Rewrites the encoder's access units into a recorder's layout: every NAL unit behind a
// four-byte start code, the encoder's own SEI messages removed (they carry its version and
// would tie the output to one build), and for SeiFirst a user-data SEI with the recorder's
// text ahead of every key frame.
class AccessUnitShaper {
  public:
    AccessUnitShaper(VideoStyle style, std::string_view seiText);

    void Shape(AccessUnit& unit) const;

    // NAL unit type of the first NAL unit (the byte after a four-byte start code).
    static int FirstNalType(const std::vector<uint8_t>& bytes);

  private:
    VideoStyle style_;
    std::vector<uint8_t> sei_;
};

}  // namespace mkcard
