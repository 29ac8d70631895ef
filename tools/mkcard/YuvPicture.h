#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace mkcard {

// A 4:2:0 picture with tightly packed planes (strides: width and width / 2).
struct YuvPicture {
    YuvPicture(int w, int h)
        : width(w), height(h), y(static_cast<size_t>(w) * h), u(y.size() / 4), v(y.size() / 4) {}

    int width;
    int height;
    std::vector<uint8_t> y;
    std::vector<uint8_t> u;
    std::vector<uint8_t> v;
};

// A rectangle of a picture in luma pixels; x, y, width and height are even.
struct PictureRegion {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

}  // namespace mkcard
