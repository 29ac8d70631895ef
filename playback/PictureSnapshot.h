#pragma once

#include <cstdint>
#include <string>

namespace tv {

// A 4:2:0 picture with tightly packed planes: Y rows of width bytes, U and V rows of
// width / 2 bytes.
struct PlanarPicture {
    const uint8_t* y = nullptr;
    const uint8_t* u = nullptr;
    const uint8_t* v = nullptr;
    int width = 0;
    int height = 0;
};

// Writes a picture as a 24-bit BMP or JPEG file. The file appears under its name only once it
// is whole; a failed write leaves what was there before.
class PictureSnapshot {
  public:
    static constexpr uint32_t kBmpHeaderSize = 54;

    // Bytes of one BMP pixel row: 3 per pixel, padded to a multiple of 4.
    static uint32_t BmpRowSize(int width) { return ((24u * width + 31u) / 32u) * 4u; }

    // Bottom row first, rows padded to 4 bytes. False when the file cannot be written.
    static bool WriteBmp(const std::string& path, const PlanarPicture& picture);
    // libjpeg-turbo with its default quality. False when the file cannot be written.
    static bool WriteJpeg(const std::string& path, const PlanarPicture& picture);
};

}  // namespace tv
