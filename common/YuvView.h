#pragma once

#include <cstdint>

namespace tv {

// Read-only view of a YUV 4:2:0 picture held elsewhere: chroma planes of width / 2 by
// height / 2 samples. A stride of 0 stands for tightly packed rows.
struct YuvView {
    const uint8_t* y = nullptr;
    const uint8_t* u = nullptr;
    const uint8_t* v = nullptr;
    int width = 0;
    int height = 0;
    int yStride = 0;
    int uStride = 0;
    int vStride = 0;

    int YStride() const { return yStride != 0 ? yStride : width; }
    int UStride() const { return uStride != 0 ? uStride : width / 2; }
    int VStride() const { return vStride != 0 ? vStride : width / 2; }
    bool Valid() const {
        return y != nullptr && u != nullptr && v != nullptr && width > 0 && height > 0;
    }
};

}  // namespace tv
