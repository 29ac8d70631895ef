#pragma once

#include <algorithm>
#include <cstring>

#include "ByteSource.h"

namespace tv::brio {

// Bytes in memory, owned by the caller and kept alive while the source is used.
class MemorySource : public ByteSource {
  public:
    MemorySource(const uint8_t* data, size_t size) : data_(data), size_(size) {}

    long Read(uint64_t offset, uint8_t* into, size_t length) override {
        if (offset >= size_) {
            return 0;
        }
        size_t n = std::min<uint64_t>(length, size_ - offset);
        std::memcpy(into, data_ + offset, n);
        return static_cast<long>(n);
    }
    uint64_t Size() const override { return size_; }

  private:
    const uint8_t* data_;
    size_t size_;
};

}  // namespace tv::brio
