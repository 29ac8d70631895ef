#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace tv::brio {

// A watermarked block ends in a 32-bit little-endian value W such that W - (length - 4) holds the
// recorders' three-character tag in its three low bytes.
class WaterMark {
  public:
    static bool Check(const uint8_t* data, size_t length, const std::string& tag);
    // The trailer that marks a block of the given length (before the trailer is appended).
    static uint32_t Trailer(size_t lengthWithoutTrailer, const std::string& tag);
};

}  // namespace tv::brio
