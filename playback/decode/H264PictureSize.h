#pragma once

#include <cstdint>
#include <span>

namespace tv {

// The picture size an H.264 key frame announces, read from its parameter sets by FFmpeg's
// parser without decoding the picture.
class H264PictureSize {
  public:
    int width = 0;
    int height = 0;

    // 0 x 0 when the frame holds no usable parameter sets and slice.
    static H264PictureSize Of(std::span<const uint8_t> frame);
};

}  // namespace tv
