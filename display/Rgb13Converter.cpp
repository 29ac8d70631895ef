#include "display/Rgb13Converter.h"

#include <cstdlib>

namespace tv {

namespace {

inline uint8_t Clamp(int32_t value) {
    return static_cast<uint8_t>(value < 0 ? 0 : (value > 255 ? 255 : value));
}

}  // namespace

const Rgb13Converter& Rgb13Converter::Instance() {
    static const Rgb13Converter converter;
    return converter;
}

Rgb13Converter::Rgb13Converter() {
    for (int i = 0; i < 256; ++i) {
        y_[i] = 9535 * (i - 16);
        vr_[i] = 13074 * (i - 128);
        ug_[i] = 3203 * (i - 128);
        vg_[i] = 6660 * (i - 128);
        ub_[i] = 16531 * (i - 128);
    }
}

void Rgb13Converter::Pixel(uint8_t y, uint8_t u, uint8_t v, uint8_t out[3]) const {
    const int32_t yt = y_[y];
    out[0] = Clamp((yt + ub_[u]) >> 13);
    out[1] = Clamp((yt - (ug_[u] + vg_[v])) >> 13);
    out[2] = Clamp((yt + vr_[v]) >> 13);
}

template <int Bytes>
void Rgb13Converter::Convert(uint8_t* dst, long dstStride, const uint8_t* y, const uint8_t* u,
                             const uint8_t* v, int yStride, int uvStride, int width,
                             int height) const {
    if (dst == nullptr || y == nullptr || u == nullptr || v == nullptr || width <= 0 ||
        height == 0) {
        return;
    }
    const bool flip = height < 0;
    const int rows = std::abs(height);
    if (flip) {
        dst += dstStride * (rows - 1);
        dstStride = -dstStride;
    }
    const int blocks = width / 2;
    for (int row = 0; row + 1 < rows; row += 2) {
        const uint8_t* y0 = y + static_cast<long>(row) * yStride;
        const uint8_t* y1 = y0 + yStride;
        const uint8_t* ur = u + static_cast<long>(row / 2) * uvStride;
        const uint8_t* vr = v + static_cast<long>(row / 2) * uvStride;
        uint8_t* d0 = dst + dstStride * row;
        uint8_t* d1 = d0 + dstStride;
        for (int b = 0; b < blocks; ++b) {
            const int32_t ub = ub_[ur[b]];
            const int32_t g = ug_[ur[b]] + vg_[vr[b]];
            const int32_t r = vr_[vr[b]];
            const int32_t t[4] = {y_[y0[2 * b]], y_[y0[2 * b + 1]], y_[y1[2 * b]],
                                  y_[y1[2 * b + 1]]};
            uint8_t* p[4] = {d0 + 2 * b * Bytes, d0 + (2 * b + 1) * Bytes, d1 + 2 * b * Bytes,
                             d1 + (2 * b + 1) * Bytes};
            for (int k = 0; k < 4; ++k) {
                p[k][0] = Clamp((t[k] + ub) >> 13);
                p[k][1] = Clamp((t[k] - g) >> 13);
                p[k][2] = Clamp((t[k] + r) >> 13);
                if constexpr (Bytes == 4) {
                    p[k][3] = 0xFF;
                }
            }
        }
    }
}

void Rgb13Converter::ToBgr24(uint8_t* dst, int rowLength, const uint8_t* y, const uint8_t* u,
                             const uint8_t* v, int yStride, int uvStride, int width,
                             int height) const {
    Convert<3>(dst, 3L * rowLength, y, u, v, yStride, uvStride, width, height);
}

void Rgb13Converter::ToBgra32(uint8_t* dst, int dstStride, const uint8_t* y, const uint8_t* u,
                              const uint8_t* v, int yStride, int uvStride, int width,
                              int height) const {
    Convert<4>(dst, dstStride, y, u, v, yStride, uvStride, width, height);
}

}  // namespace tv
