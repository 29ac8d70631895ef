#pragma once

#include <cstdint>
#include <vector>

#include "common/YuvView.h"

namespace tv {

// An owned YUV 4:2:0 picture with tightly packed planes (chroma width / 2 by height / 2).
class YuvPlanes {
  public:
    void Resize(int width, int height);
    int Width() const { return width_; }
    int Height() const { return height_; }
    int ChromaWidth() const { return width_ / 2; }
    int ChromaHeight() const { return height_ / 2; }
    uint8_t* Y() { return y_.data(); }
    uint8_t* U() { return u_.data(); }
    uint8_t* V() { return v_.data(); }
    const uint8_t* Y() const { return y_.data(); }
    const uint8_t* U() const { return u_.data(); }
    const uint8_t* V() const { return v_.data(); }
    YuvView View() const;
    // Copies a picture of the same size row by row.
    void CopyFrom(const YuvView& src);

  private:
    int width_ = 0;
    int height_ = 0;
    std::vector<uint8_t> y_;
    std::vector<uint8_t> u_;
    std::vector<uint8_t> v_;
};

}  // namespace tv
