#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "YuvPicture.h"

namespace mkcard {

// Seven-segment digits drawn into the luma plane, big enough to survive H.264 compression and
// simple enough to be read back from a decoded picture.
//
// A digit cell is 5 x 9 units with segments one unit thick; cells are 7 units apart. Digits are
// bright (235) on a dark box (16) that reaches one unit beyond the cells.
class SegmentFont {
  public:
    explicit SegmentFont(int unit) : unit_(unit) {}

    int Unit() const { return unit_; }
    int TextWidth(size_t digits) const { return static_cast<int>(digits) * 7 * unit_; }
    int TextHeight() const { return 11 * unit_; }

    // Draws the digits of text with the box's top-left corner at (x, y); non-digits stay blank.
    void Draw(YuvPicture& picture, int x, int y, std::string_view text) const;

    // Reads back a number of `digits` digits drawn at (x, y) on a luma plane; none when a cell
    // shows no digit shape.
    std::optional<uint32_t> Read(const uint8_t* luma, int stride, int x, int y,
                                 size_t digits) const;

  private:
    int unit_;
};

}  // namespace mkcard
