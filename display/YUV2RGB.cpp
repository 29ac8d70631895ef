/*
 * Converts 4:2:0 YUV to bottom-up BGR using lookup tables of 16-bit fixed-point products. The
 * tables are built once and shared through Shared, and each instance only holds a reference to
 * them. Convert walks the picture two rows at a time, and each 2 x 2 block uses one chroma sample.
 */
#include "display/YUV2RGB.h"

namespace tv {

namespace {
constexpr int kClipBias = 384;
}

YUV2RGB::Tables::Tables() {
    for (int i = 0; i < 256; ++i) {
        y[i] = 76309 * (i - 16);
        vr[i] = 104597 * (i - 128);
        ug[i] = 25675 * (i - 128);
        vg[i] = 53279 * (i - 128);
        ub[i] = 132201 * (i - 128);
    }
    // Clip is read from its middle: a shifted sum s reads clip[s + 384]. Every sum stays inside
    // the table; blue, the widest, peaks at (76309 * 239 + 132201 * 127) >> 16 = 534 and dips to
    // -277.
    for (int i = 0; i < 1024; ++i) {
        const int value = i - kClipBias;
        clip[i] = static_cast<uint8_t>(value < 0 ? 0 : (value > 255 ? 255 : value));
    }
}

const YUV2RGB::Tables& YUV2RGB::Shared() {
    // Function-local static, so it is built on the first call by whichever instance is constructed
    // first.
    static const Tables tables;
    return tables;
}

YUV2RGB::YUV2RGB() : tables_(Shared()) {}

void YUV2RGB::Convert(uint8_t* dst, const uint8_t* y, int yStride, const uint8_t* u, int uStride,
                      const uint8_t* v, int vStride, int width, int height) const {
    if (dst == nullptr || y == nullptr || u == nullptr || v == nullptr || width <= 0 ||
        height <= 0) {
        return;
    }
    const Tables& t = tables_;
    const uint8_t* clip = t.clip + kClipBias;
    const long dstStride = 3L * width;
    for (int row = 0; row + 1 < height; row += 2) {
        const uint8_t* y0 = y + static_cast<long>(row) * yStride;
        const uint8_t* y1 = y0 + yStride;
        const uint8_t* ur = u + static_cast<long>(row / 2) * uStride;
        const uint8_t* vr = v + static_cast<long>(row / 2) * vStride;
        // Picture row r goes to output row height - 1 - r, so for a 4-row picture, row 0 lands in
        // the last output row and d1 in the row above it.
        uint8_t* d0 = dst + dstStride * (height - 1 - row);
        uint8_t* d1 = d0 - dstStride;
        // With width / 2 blocks, a width of 5 writes only columns 0..3.
        for (long b = 0; b < width / 2; ++b) {
            const int32_t blue = t.ub[ur[b]];
            const int32_t green = t.ug[ur[b]] + t.vg[vr[b]];
            const int32_t red = t.vr[vr[b]];
            const int32_t ys[4] = {t.y[y0[2 * b]], t.y[y0[2 * b + 1]], t.y[y1[2 * b]],
                                   t.y[y1[2 * b + 1]]};
            uint8_t* p[4] = {d0 + 6 * b, d0 + 6 * b + 3, d1 + 6 * b, d1 + 6 * b + 3};
            for (int k = 0; k < 4; ++k) {
                p[k][0] = clip[(ys[k] + blue) >> 16];
                p[k][1] = clip[(ys[k] - green) >> 16];
                p[k][2] = clip[(ys[k] + red) >> 16];
            }
        }
    }
}

}  // namespace tv
