#pragma once

#include <memory>

#include "ByteSource.h"
#include "common/UniqueFd.h"

namespace tv::brio {

// A file opened read-only.
class FileSource : public ByteSource {
  public:
    // Null when the file cannot be opened or is not a regular file.
    static std::unique_ptr<FileSource> Open(const char* path);

    long Read(uint64_t offset, uint8_t* into, size_t length) override;
    uint64_t Size() const override { return size_; }

  private:
    FileSource(UniqueFd fd, uint64_t size) : fd_(std::move(fd)), size_(size) {}

    UniqueFd fd_;
    uint64_t size_;
};

}  // namespace tv::brio
