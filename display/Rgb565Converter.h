#pragma once

#include <cstdint>

namespace tv {

// YUV 4:2:0 to 16-bit RGB 5-6-5 with full-range coefficients (Y taken as is), for picture
// surfaces that cannot hold YUV. Tables are built once and read-only afterwards.
class Rgb565Converter {
  public:
    static const Rgb565Converter& Instance();

    // dst rows are dstStride bytes apart; odd last column and row are left unwritten.
    void Convert(uint8_t* dst, int dstStride, const uint8_t* y, int yStride, const uint8_t* u,
                 const uint8_t* v, int uvStride, int width, int height) const;
    uint16_t Pixel(uint8_t y, uint8_t u, uint8_t v) const;

  private:
    Rgb565Converter();

    int32_t rv_[256]{};
    int32_t gv_[256]{};
    int32_t gu_[256]{};
    int32_t bu_[256]{};
    uint16_t red_[256]{};
    uint16_t green_[256]{};
    uint16_t blue_[256]{};
};

}  // namespace tv
