#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tv {

// A 24-bit uncompressed BMP file: bottom row first, each row padded to a multiple of 4 bytes.
class BmpFile {
  public:
    static constexpr uint32_t kHeaderSize = 54;

    // Bytes of one stored row: 3 per pixel, padded to a multiple of 4.
    static uint32_t RowSize(int width);
    // The whole file for tightly packed BGR rows (width * 3 bytes each), bottom row first.
    // Nothing for an empty picture or one whose file would not fit a 32-bit size.
    static std::optional<std::vector<uint8_t>> Encode(const uint8_t* bgr, int width, int height);
    // Writes the file beside path and puts it in place only once it is whole: a failed write
    // leaves what was there. False when nothing was written.
    static bool Write(const std::string& path, const uint8_t* bgr, int width, int height);
};

}  // namespace tv
