#pragma once

#include <cstdint>
#include <string>

namespace tv {

// Writes 24-bit bottom-up BGR pixels as a BMP file, rows without padding.
class BmpWriter {
  public:
    static constexpr uint32_t kHeaderSize = 54;

    // True when the whole file was written.
    static bool Write(const std::string& path, const uint8_t* pixels, int width, int height);
    // The 54 header bytes for a picture of this size.
    static void Header(uint8_t out[kHeaderSize], int width, int height);
};

}  // namespace tv
