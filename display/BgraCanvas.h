#pragma once

#include <cstdint>

namespace tv {

// A 32-bit BGRA pixel area someone else owns. With alpha set, text drawn on it also raises the
// alpha channel (for overlays blended later); otherwise alpha is left alone.
struct BgraCanvas {
    uint8_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    int stride = 0;
    bool coverageInAlpha = false;
};

}  // namespace tv
