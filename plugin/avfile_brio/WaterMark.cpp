/*
 * Checks and builds the four-byte watermark trailer: the tag's first three bytes plus the block
 * length before the trailer, stored little-endian.
 */
#include "WaterMark.h"

#include <cstring>

namespace tv::brio {

bool WaterMark::Check(const uint8_t* data, size_t length, const std::string& tag) {
    // A block too short to carry the trailer carries no watermark.
    if (data == nullptr || length < 4) {
        return false;
    }
    uint32_t stored = 0;
    for (int i = 3; i >= 0; --i) {
        stored = (stored << 8) | data[length - 4 + static_cast<size_t>(i)];
    }
    // The subtraction wraps modulo 2^32, undoing the addition in Trailer; the top byte is ignored.
    uint32_t value = stored - static_cast<uint32_t>(length - 4);
    char bytes[4] = {static_cast<char>(value & 0xff), static_cast<char>((value >> 8) & 0xff),
                     static_cast<char>((value >> 16) & 0xff), '\0'};
    char wanted[4] = {};
    std::strncpy(wanted, tag.c_str(), 3);
    return std::strncmp(bytes, wanted, 3) == 0;
}

uint32_t WaterMark::Trailer(size_t lengthWithoutTrailer, const std::string& tag) {
    uint32_t value = 0;
    for (size_t i = 0; i < 3 && i < tag.size(); ++i) {
        value |= static_cast<uint32_t>(static_cast<uint8_t>(tag[i])) << (8 * i);
    }
    // Example: tag "ABC" and 1000 bytes give 0x434241 + 1000.
    return value + static_cast<uint32_t>(lengthWithoutTrailer);
}

}  // namespace tv::brio
