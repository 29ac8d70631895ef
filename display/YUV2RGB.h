#pragma once

#include <cstdint>

namespace tv {

// YUV 4:2:0 to bottom-up 24-bit BGR in 16-bit fixed point, for snapshots. Tables are shared by
// every instance and built when the first one is constructed.
class YUV2RGB {
  public:
    YUV2RGB();

    // dst receives |height| rows of width x 3 bytes, the last picture row first. Pixels go in
    // 2 x 2 blocks: an odd last column or row is left unwritten.
    void Convert(uint8_t* dst, const uint8_t* y, int yStride, const uint8_t* u, int uStride,
                 const uint8_t* v, int vStride, int width, int height) const;

  private:
    struct Tables {
        Tables();
        int32_t y[256]{};
        int32_t vr[256]{};
        int32_t ug[256]{};
        int32_t vg[256]{};
        int32_t ub[256]{};
        uint8_t clip[1024]{};  // -384 .. 639
    };
    static const Tables& Shared();

    const Tables& tables_;
};

}  // namespace tv
