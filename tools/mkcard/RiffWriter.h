#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string_view>

#include "common/FilePtr.h"

namespace mkcard {

// Writes a RIFF file front to back and patches list sizes when a list is closed. Chunks are not
// padded to even sizes: the recorders do not pad, and their readers step by the stated size.
// Every failure throws std::runtime_error naming the file.
class RiffWriter {
  public:
    explicit RiffWriter(const std::filesystem::path& path);
    RiffWriter(const RiffWriter&) = delete;
    RiffWriter& operator=(const RiffWriter&) = delete;

    // Position of the next byte written.
    uint32_t Position() const { return position_; }

    // Opens a list ("RIFF" or "LIST") and returns the position of its id, for EndList.
    uint32_t BeginList(std::string_view id, std::string_view type);
    void EndList(uint32_t listPosition);

    // Writes one chunk and returns the position of its 8-byte header.
    uint32_t WriteChunk(std::string_view id, const void* data, size_t size);
    void WriteBytes(const void* data, size_t size);
    void WriteFourCc(std::string_view id);
    void WriteU32(uint32_t value);

    // Flushes and closes; reports a write error that buffering kept back.
    void Close();

  private:
    void PatchU32(uint32_t position, uint32_t value);
    [[noreturn]] void Fail(const char* what) const;

    std::filesystem::path path_;
    tv::FilePtr file_;
    uint32_t position_ = 0;
};

}  // namespace mkcard
