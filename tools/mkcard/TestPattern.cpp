/*
 * Paints one camera's synthetic picture into a region of a shared 4:2:0 picture and reads its
 * digits back from decoded luma. The luma gets moving diagonal stripes, the chroma gets one flat
 * colour per channel, and a bright square bounces along the bottom. The frame counter and channel
 * digit are drawn last, on top of everything else. Paint and both readers derive the font and the
 * digit positions from the region height alone, so they agree as long as PaintCounter and the Read
 * methods use the same origins.
 */
#include "TestPattern.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace mkcard {

namespace {

struct Chroma {
    uint8_t u, v;
};
// One colour per channel, repeated after eight.
constexpr std::array<Chroma, 8> kChannelColours = {{
    {90, 200},   // red
    {70, 80},    // green
    {200, 110},  // blue
    {60, 150},   // yellow
    {170, 170},  // magenta
    {150, 60},   // cyan
    {110, 160},  // orange
    {128, 128},  // grey
}};

}  // namespace

SegmentFont TestPattern::Font(const PictureRegion& region) {
    // Example: a region 576 high gives unit 12, so the box is 132 pixels high and six digits are
    // 504 wide. Below a height of 96 the unit stays at 2.
    return SegmentFont(std::max(2, region.height / 48));
}

void TestPattern::Paint(YuvPicture& picture, const PictureRegion& region, int channel,
                        uint32_t frame) {
    // Channels past eight wrap around; channel 9 gets index 1, green.
    const Chroma colour = kChannelColours[static_cast<size_t>(channel) % kChannelColours.size()];
    for (int row = 0; row < region.height; ++row) {
        uint8_t* line = picture.y.data() + (region.y + row) * picture.width + region.x;
        for (int col = 0; col < region.width; ++col) {
            // Stripes 32 pixels wide, moving 2 pixels a frame.
            const uint32_t phase =
                (static_cast<uint32_t>(col + row / 2) + 64 * 1024 - 2 * frame) % 32;
            // The phase rises 0..15 and falls 15..0 across 32 pixels, so luma runs from 70 to 145
            // and back. Subtracting 2 * frame means column c at frame f+1 looks like column c-2 at
            // frame f, which makes the stripes move right; row / 2 slants them.
            line[col] = static_cast<uint8_t>(70 + (phase < 16 ? phase : 31 - phase) * 5);
        }
    }
    for (int row = 0; row < region.height / 2; ++row) {
        // Chroma planes are half size in both directions, which relies on the region's even x, y
        // and width.
        const size_t offset = (region.y / 2 + row) * (picture.width / 2) + region.x / 2;
        std::fill_n(picture.u.begin() + offset, region.width / 2, colour.u);
        std::fill_n(picture.v.begin() + offset, region.width / 2, colour.v);
    }

    // A square of a quarter of the height, bouncing between the sides, 3 pixels a frame.
    const int side = std::max(8, region.height / 4) & ~1;
    const int travel = std::max(1, region.width - side);
    const int step = static_cast<int>((frame * 3) % static_cast<uint32_t>(2 * travel));
    const int squareX = region.x + (step < travel ? step : 2 * travel - step);
    // The square's bottom sits an eighth of the region height above the region's bottom edge.
    const int squareY = region.y + region.height - side - region.height / 8;
    for (int row = squareY; row < squareY + side; ++row) {
        std::fill_n(picture.y.begin() + row * picture.width + squareX, side, uint8_t{220});
    }

    PaintCounter(picture, region, channel, frame);
}

void TestPattern::PaintCounter(YuvPicture& picture, const PictureRegion& region, int channel,
                               uint32_t frame) {
    const SegmentFont font = Font(region);
    char text[16];
    // Taking the frame modulo 1000000 keeps the counter to six digits; frame 1234567 shows 234567.
    std::snprintf(text, sizeof text, "%06u", frame % 1000000);
    font.Draw(picture, region.x + 2 * font.Unit(), region.y + 2 * font.Unit(), text);
    // A 1-based channel shown as a single digit, so channel 9 (0-based) shows 0.
    std::snprintf(text, sizeof text, "%d", (channel + 1) % 10);
    // The box is right-aligned two units from the region's right edge, at the same height as the
    // counter.
    font.Draw(picture, region.x + region.width - 2 * font.Unit() - font.TextWidth(1),
              region.y + 2 * font.Unit(), text);
}

std::optional<uint32_t> TestPattern::ReadFrameNumber(const uint8_t* luma, int stride,
                                                     const PictureRegion& region) {
    const SegmentFont font = Font(region);
    // These origins must match PaintCounter exactly, or the segment centres are sampled in the
    // wrong places.
    return font.Read(luma, stride, region.x + 2 * font.Unit(), region.y + 2 * font.Unit(),
                     kCounterDigits);
}

std::optional<uint32_t> TestPattern::ReadChannelDigit(const uint8_t* luma, int stride,
                                                      const PictureRegion& region) {
    const SegmentFont font = Font(region);
    return font.Read(luma, stride, region.x + region.width - 2 * font.Unit() - font.TextWidth(1),
                     region.y + 2 * font.Unit(), 1);
}

}  // namespace mkcard
