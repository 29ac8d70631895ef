/*
 * Converts 4:2:0 YUV to 16-bit 5-6-5 pixels through lookup tables. Rounded chroma offsets are
 * added to the unscaled Y, and each channel is saturated to 0..255. Per-channel tables then place
 * its top bits in the 16-bit word.
 */
#include "display/Rgb565Converter.h"

#include <cmath>

namespace tv {

namespace {

inline int Saturate(int value) {
    return value < 0 ? 0 : (value > 255 ? 255 : value);
}

}  // namespace

const Rgb565Converter& Rgb565Converter::Instance() {
    static const Rgb565Converter converter;
    return converter;
}

Rgb565Converter::Rgb565Converter() {
    for (int i = 0; i < 256; ++i) {
        const double c = i - 128;
        // Chroma tables are centred on 128 and rounded to the nearest integer; v 255 gives rv_ =
        // lround(1.4013 * 127) = 178.
        rv_[i] = static_cast<int32_t>(std::lround(1.4013377926421404 * c));
        gv_[i] = static_cast<int32_t>(std::lround(0.7136038186157518 * c));
        gu_[i] = static_cast<int32_t>(std::lround(0.34441087613293053 * c));
        bu_[i] = static_cast<int32_t>(std::lround(1.7734138972809665 * c));
        // Masks 0xF800, 0x07E0, 0x001F.
        red_[i] = static_cast<uint16_t>((i >> 3) << 11);
        green_[i] = static_cast<uint16_t>((i >> 2) << 5);
        blue_[i] = static_cast<uint16_t>(i >> 3);
    }
}

uint16_t Rgb565Converter::Pixel(uint8_t y, uint8_t u, uint8_t v) const {
    // With y 100 and v 255, red is 100 + 178 = 278, saturated to 255.
    const int r = Saturate(y + rv_[v]);
    const int g = Saturate(y - gv_[v] - gu_[u]);
    const int b = Saturate(y + bu_[u]);
    return static_cast<uint16_t>(red_[r] | green_[g] | blue_[b]);
}

void Rgb565Converter::Convert(uint8_t* dst, int dstStride, const uint8_t* y, int yStride,
                              const uint8_t* u, const uint8_t* v, int uvStride, int width,
                              int height) const {
    if (dst == nullptr || y == nullptr || u == nullptr || v == nullptr || width <= 0 ||
        height <= 0) {
        return;
    }
    // Rows and columns are handled in pairs that share one chroma sample; an odd last row or
    // column is skipped.
    for (int row = 0; row + 1 < height; row += 2) {
        const uint8_t* y0 = y + static_cast<long>(row) * yStride;
        const uint8_t* y1 = y0 + yStride;
        const uint8_t* ur = u + static_cast<long>(row / 2) * uvStride;
        const uint8_t* vr = v + static_cast<long>(row / 2) * uvStride;
        auto* d0 = reinterpret_cast<uint16_t*>(dst + static_cast<long>(row) * dstStride);
        auto* d1 = reinterpret_cast<uint16_t*>(dst + static_cast<long>(row + 1) * dstStride);
        for (long b = 0; b < width / 2; ++b) {
            d0[2 * b] = Pixel(y0[2 * b], ur[b], vr[b]);
            d0[2 * b + 1] = Pixel(y0[2 * b + 1], ur[b], vr[b]);
            d1[2 * b] = Pixel(y1[2 * b], ur[b], vr[b]);
            d1[2 * b + 1] = Pixel(y1[2 * b + 1], ur[b], vr[b]);
        }
    }
}

}  // namespace tv
