#pragma once

#include <cstdint>

#include "YuvPicture.h"

namespace mkcard {

// What a vehicle camera sees, as far as an encoder cares: a detailed scene that pans slowly,
// a few bright objects crossing it, and sensor noise on every pixel, so that pictures cost what
// real recordings cost to encode and decode (large key frames, busy predicted frames). The
// frame number and the channel digit sit at the top as in the test pattern, so a decoded
// picture still tells which frame it is. Everything depends only on the channel and the frame.
class CameraScene {
  public:
    static void Paint(YuvPicture& picture, const PictureRegion& region, int channel,
                      uint32_t frame);
};

}  // namespace mkcard
