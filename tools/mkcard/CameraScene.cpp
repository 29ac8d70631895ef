/*
 * Paints one channel's synthetic camera picture for a given frame into a region of a YUV 4:2:0
 * picture. Luma is hashed multi-scale texture shifted by the pan, plus per-frame noise. Chroma is
 * coarse hashed tint. Bright boxes then bounce across the region, and the frame counter is drawn
 * last so nothing covers it.
 */
#include "CameraScene.h"

#include <algorithm>
#include <array>
#include <cstddef>

#include "TestPattern.h"

namespace mkcard {

namespace {

// Integer mixer: the same coordinates and seed always give the same value, which keeps every frame
// reproducible.
uint32_t Hash(uint32_t x, uint32_t y, uint32_t seed) {
    uint32_t h = x * 374761393u + y * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}

// Texture of the scene at scene coordinates: blocks of 16 and 4 pixels with fine grain, the
// kind of detail (walls, foliage, road) that keeps an intra picture expensive.
uint8_t Texture(uint32_t x, uint32_t y, uint32_t seed) {
    const uint32_t coarse = Hash(x >> 4, y >> 4, seed) & 63;
    const uint32_t medium = Hash(x >> 2, y >> 2, seed + 1) & 31;
    const uint32_t fine = Hash(x, y, seed + 2) & 15;
    // The sum lies between 40 and 149, leaving headroom for the noise and the brighter vehicles.
    return static_cast<uint8_t>(40 + coarse + medium + fine);
}

constexpr int kObjects = 3;

}  // namespace

void CameraScene::Paint(YuvPicture& picture, const PictureRegion& region, int channel,
                        uint32_t frame) {
    const auto seed = static_cast<uint32_t>(channel) * 7919u;
    // The view pans one pixel a frame to the right and drifts one row every fourth frame.
    const uint32_t panX = frame;
    const uint32_t panY = frame / 4;
    for (int row = 0; row < region.height; ++row) {
        uint8_t* line =
            picture.y.data() + static_cast<ptrdiff_t>(region.y + row) * picture.width + region.x;
        for (int col = 0; col < region.width; ++col) {
            // The noise lies in -4..3 and changes with the frame, so even unmoving areas differ
            // between frames; the clamp keeps luma within 16..235.
            const int noise = static_cast<int>(Hash(col, row, frame + seed) & 7) - 4;
            const int value = Texture(static_cast<uint32_t>(col) + panX,
                                      static_cast<uint32_t>(row) + panY, seed) +
                              noise;
            line[col] = static_cast<uint8_t>(std::clamp(value, 16, 235));
        }
    }
    for (int row = 0; row < region.height / 2; ++row) {
        // Chroma planes have half the width and height. The tint is constant over blocks of 8
        // chroma samples and pans at half the luma speed, following the scene.
        const size_t offset = (region.y / 2 + row) * (picture.width / 2) + region.x / 2;
        for (int col = 0; col < region.width / 2; ++col) {
            const uint32_t tint = Hash(static_cast<uint32_t>(col + static_cast<int>(panX / 2)) >> 3,
                                       static_cast<uint32_t>(row) >> 3, seed + 3);
            picture.u[offset + col] = static_cast<uint8_t>(112 + (tint & 31));
            picture.v[offset + col] = static_cast<uint8_t>(112 + ((tint >> 8) & 31));
        }
    }

    // Vehicles: bright boxes with a textured face, crossing at their own speeds.
    const int side = std::max(8, region.height / 6) & ~1;
    for (int i = 0; i < kObjects; ++i) {
        const int travel = std::max(1, region.width - 2 * side);
        const auto speed = static_cast<uint32_t>(2 + 3 * i);
        // step runs over 2 * travel and folds back, so each box bounces. With travel 256, object 0
        // at frame 100 has step 200 and x offset 200; at frame 150 step is 300, which gives 212,
        // moving left.
        const int step =
            static_cast<int>((frame * speed + i * 97u) % static_cast<uint32_t>(2 * travel));
        const int x = region.x + (step < travel ? step : 2 * travel - step);
        const int y = region.y + region.height / 4 + i * (region.height / 5);
        // Rows are clipped at the bottom of the region.
        for (int row = y; row < std::min(y + side, region.y + region.height); ++row) {
            uint8_t* line = picture.y.data() + static_cast<ptrdiff_t>(row) * picture.width;
            for (int col = x; col < x + 2 * side; ++col) {
                line[col] = static_cast<uint8_t>(170 + (Hash(col - x, row - y, seed + 9 + i) & 63));
            }
        }
    }

    TestPattern::PaintCounter(picture, region, channel, frame);
}

}  // namespace mkcard
