/*
 * Builds a BMP file header by hand in little-endian byte order, then writes it followed by the
 * caller's pixel bytes unchanged.
 */
#include "display/BmpWriter.h"

#include <fstream>

namespace tv {

namespace {

void Put16(uint8_t* p, uint32_t value) {
    p[0] = static_cast<uint8_t>(value);
    p[1] = static_cast<uint8_t>(value >> 8);
}

void Put32(uint8_t* p, uint32_t value) {
    Put16(p, value & 0xFFFF);
    Put16(p + 2, value >> 16);
}

}  // namespace

void BmpWriter::Header(uint8_t out[kHeaderSize], int width, int height) {
    // A 2x2 picture gives 12 image bytes and a file size of 66. The height is stored as a positive
    // number, which marks the rows as bottom-up.
    const uint32_t image = static_cast<uint32_t>(width) * static_cast<uint32_t>(height) * 3;
    for (uint32_t i = 0; i < kHeaderSize; ++i) {
        out[i] = 0;
    }
    out[0] = 'B';
    out[1] = 'M';
    Put32(out + 2, kHeaderSize + image);
    Put32(out + 10, kHeaderSize);
    // 40 is the size of the info header that follows. Offset 10 holds 54, the point where the
    // pixels start.
    Put32(out + 14, 40);
    Put32(out + 18, static_cast<uint32_t>(width));
    Put32(out + 22, static_cast<uint32_t>(height));
    Put16(out + 26, 1);
    Put16(out + 28, 24);
    Put32(out + 34, image);
}

bool BmpWriter::Write(const std::string& path, const uint8_t* pixels, int width, int height) {
    if (pixels == nullptr || width <= 0 || height <= 0) {
        return false;
    }
    const auto mode = std::ios::binary | std::ios::out | std::ios::trunc;
    std::ofstream file(path, mode);
    if (!file) {
        file.clear();
        file.open(path, mode);  // one more try, as a busy file may be free a moment later
    }
    if (!file) {
        return false;
    }
    uint8_t header[kHeaderSize];
    Header(header, width, height);
    const auto image = static_cast<std::streamsize>(width) * height * 3;
    file.write(reinterpret_cast<const char*>(header), kHeaderSize);
    file.write(reinterpret_cast<const char*>(pixels), image);
    file.close();
    // Checked after close, so a failed write or flush also makes the result false.
    return !file.fail();
}

}  // namespace tv
