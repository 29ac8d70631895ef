#pragma once

#include <array>
#include <cstdint>

#include "wintypes.h"

namespace tv {

// One overlay text line set; an empty text is not drawn.
struct OsdEntry {
    static constexpr size_t kTextSize = 512;
    std::array<char, kTextSize> text{};
    int32_t anchor = 0;  // 1: y counts upwards from the bottom edge
    int32_t x = 0;
    int32_t y = 0;
    COLORREF colour = 0;
};

}  // namespace tv
