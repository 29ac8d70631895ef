#pragma once

#include <cstddef>
#include <cstdint>

namespace tv::brio {

// Random-access bytes of one recording: a file, or memory for the fuzzers.
class ByteSource {
  public:
    virtual ~ByteSource() = default;
    // Copies up to length bytes from offset; fewer at the end, 0 past it. -1 on a read error.
    virtual long Read(uint64_t offset, uint8_t* into, size_t length) = 0;
    virtual uint64_t Size() const = 0;
};

}  // namespace tv::brio
