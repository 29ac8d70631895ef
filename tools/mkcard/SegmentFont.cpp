#include "SegmentFont.h"

#include <algorithm>
#include <array>

namespace mkcard {

namespace {

constexpr uint8_t kDark = 16;
constexpr uint8_t kBright = 235;
constexpr uint8_t kThreshold = 128;

// Segment rectangles in units inside the 5 x 9 cell: x, y, width, height (a b c d e f g).
struct Segment {
    int x, y, w, h;
};
constexpr std::array<Segment, 7> kSegments = {{
    {1, 0, 3, 1},  // a top
    {4, 1, 1, 3},  // b top right
    {4, 5, 1, 3},  // c bottom right
    {1, 8, 3, 1},  // d bottom
    {0, 5, 1, 3},  // e bottom left
    {0, 1, 1, 3},  // f top left
    {1, 4, 3, 1},  // g middle
}};

// Bit i set: segment i lit.
constexpr std::array<uint8_t, 10> kDigitSegments = {
    0x3f, 0x06, 0x5b, 0x4f, 0x66, 0x6d, 0x7d, 0x07, 0x7f, 0x6f,
};

void Fill(YuvPicture& picture, int x, int y, int w, int h, uint8_t value) {
    const int x0 = std::max(0, x);
    const int y0 = std::max(0, y);
    const int x1 = std::min(picture.width, x + w);
    const int y1 = std::min(picture.height, y + h);
    for (int row = y0; row < y1; ++row) {
        std::fill(picture.y.begin() + row * picture.width + x0,
                  picture.y.begin() + row * picture.width + x1, value);
    }
}

}  // namespace

void SegmentFont::Draw(YuvPicture& picture, int x, int y, std::string_view text) const {
    Fill(picture, x, y, TextWidth(text.size()), TextHeight(), kDark);
    // Neutral chroma under the box keeps the digits grey on every background.
    for (int row = y / 2; row < std::min(picture.height / 2, (y + TextHeight()) / 2); ++row) {
        for (int col = x / 2; col < std::min(picture.width / 2, (x + TextWidth(text.size())) / 2);
             ++col) {
            picture.u[row * picture.width / 2 + col] = 128;
            picture.v[row * picture.width / 2 + col] = 128;
        }
    }
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') {
            continue;
        }
        const int cellX = x + unit_ + static_cast<int>(i) * 7 * unit_;
        const int cellY = y + unit_;
        const uint8_t lit = kDigitSegments[text[i] - '0'];
        for (size_t s = 0; s < kSegments.size(); ++s) {
            if (lit & (1u << s)) {
                const Segment& seg = kSegments[s];
                Fill(picture, cellX + seg.x * unit_, cellY + seg.y * unit_, seg.w * unit_,
                     seg.h * unit_, kBright);
            }
        }
    }
}

std::optional<uint32_t> SegmentFont::Read(const uint8_t* luma, int stride, int x, int y,
                                          size_t digits) const {
    uint32_t value = 0;
    for (size_t i = 0; i < digits; ++i) {
        const int cellX = x + unit_ + static_cast<int>(i) * 7 * unit_;
        const int cellY = y + unit_;
        uint8_t lit = 0;
        for (size_t s = 0; s < kSegments.size(); ++s) {
            const Segment& seg = kSegments[s];
            // The centre of the segment.
            const int px = cellX + seg.x * unit_ + seg.w * unit_ / 2;
            const int py = cellY + seg.y * unit_ + seg.h * unit_ / 2;
            if (luma[py * stride + px] >= kThreshold) {
                lit = static_cast<uint8_t>(lit | (1u << s));
            }
        }
        const auto* found = std::find(kDigitSegments.begin(), kDigitSegments.end(), lit);
        if (found == kDigitSegments.end()) {
            return std::nullopt;
        }
        value = value * 10 + static_cast<uint32_t>(found - kDigitSegments.begin());
    }
    return value;
}

}  // namespace mkcard
