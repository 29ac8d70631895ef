#pragma once

#include <cstdint>

namespace tv {

// YUV 4:2:0 to RGB in 13-bit fixed point with limited-range coefficients. The tables are built
// once and read-only afterwards; results are exact to the unit (no rounding before the shift).
class Rgb13Converter {
  public:
    // The process-wide tables, built on first use.
    static const Rgb13Converter& Instance();

    // 24-bit BGR; rows 3 x rowLength bytes apart. Negative height writes the rows bottom-up.
    // Odd last column and row are left unwritten.
    void ToBgr24(uint8_t* dst, int rowLength, const uint8_t* y, const uint8_t* u, const uint8_t* v,
                 int yStride, int uvStride, int width, int height) const;
    // 32-bit BGRA (alpha 0xFF) with rows dstStride bytes apart; same rules otherwise.
    void ToBgra32(uint8_t* dst, int dstStride, const uint8_t* y, const uint8_t* u, const uint8_t* v,
                  int yStride, int uvStride, int width, int height) const;

    // One pixel, as blue, green, red.
    void Pixel(uint8_t y, uint8_t u, uint8_t v, uint8_t out[3]) const;

  private:
    Rgb13Converter();
    template <int Bytes>
    void Convert(uint8_t* dst, long dstStride, const uint8_t* y, const uint8_t* u, const uint8_t* v,
                 int yStride, int uvStride, int width, int height) const;

    int32_t y_[256]{};
    int32_t vr_[256]{};
    int32_t ug_[256]{};
    int32_t vg_[256]{};
    int32_t ub_[256]{};
};

}  // namespace tv
