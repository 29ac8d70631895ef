#pragma once

#include <cstdint>
#include <optional>

#include "SegmentFont.h"
#include "YuvPicture.h"

namespace mkcard {

// The picture of one camera: a background in the camera's own colour with stripes that move
// to the right, a bright square that travels back and forth, the frame number in six
// seven-segment digits at the top left and the camera's channel number (1-based) at the top
// right. Everything depends only on the channel and the frame number.
class TestPattern {
  public:
    static constexpr size_t kCounterDigits = 6;

    // Paints camera `channel` (0-based) at frame `frame` into a region of the picture.
    static void Paint(YuvPicture& picture, const PictureRegion& region, int channel,
                      uint32_t frame);

    // Reads the frame number back from a decoded luma plane; none when it is not legible.
    // The frame counter and channel digit that ReadFrameNumber and ReadChannelDigit read back.
    static void PaintCounter(YuvPicture& picture, const PictureRegion& region, int channel,
                             uint32_t frame);
    static std::optional<uint32_t> ReadFrameNumber(const uint8_t* luma, int stride,
                                                   const PictureRegion& region);
    // Reads the 1-based channel digit back.
    static std::optional<uint32_t> ReadChannelDigit(const uint8_t* luma, int stride,
                                                    const PictureRegion& region);

  private:
    static SegmentFont Font(const PictureRegion& region);
};

}  // namespace mkcard
