#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "common/AviRecords.h"
#include "common/UniqueFd.h"
#include "playback/AviHeader.h"
#include "playback/WriteBehind.h"

namespace tv {

// Writes an AVI file chunk by chunk behind 2048 bytes kept for the header, indexes every chunk
// and, on completion, appends the idx1 index and writes the header. Full buffers are written on
// a thread of their own. The file never grows past the size limit: a chunk that would leave no
// room for the index is refused.
class AviWriter {
  public:
    static constexpr uint64_t kSizeLimit = 0xFEFFF7FF;
    // Each of the two buffers: one is filled while the other is written.
    static constexpr size_t kWriteBufferSize = 1048576;
    static constexpr uint32_t kKeyFrameFlag = 0x10;

    // sizeLimit: for tests; files are written with the default.
    explicit AviWriter(uint64_t sizeLimit = kSizeLimit);
    ~AviWriter();
    AviWriter(const AviWriter&) = delete;
    AviWriter& operator=(const AviWriter&) = delete;

    // Opens path for reading and writing (created when missing) and writes the header room.
    bool Create(const std::string& path);
    bool IsOpen() const { return fd_.Valid(); }

    // Appends a chunk (padded to an even size) and its index entry. False when refused by the
    // size limit or not written.
    bool WriteChunk(FourCC tag, const void* data, uint32_t length, uint32_t flags);
    // Whether a chunk of dataLength bytes still leaves room for the index of entries + 2 chunks.
    static bool Fits(uint64_t fileLength, uint64_t dataLength, uint64_t entries, uint64_t limit);

    // Writes the index and the header, cuts off whatever an older file had beyond, and closes.
    bool Complete(const AviFileInfo& info);
    // Closes without completing.
    void Abandon();

    uint64_t FileLength() const { return length_; }
    size_t IndexEntries() const { return index_.size(); }
    uint32_t ChunkCount(FourCC tag) const;
    uint64_t ChunkBytes(FourCC tag) const;
    uint32_t RefusedChunks() const { return refused_; }

  private:
    struct TagCount {
        uint32_t chunks = 0;
        uint64_t bytes = 0;
    };

    bool Append(const void* data, size_t length);
    // Hands what is buffered to the writing thread.
    bool Flush();

    uint64_t sizeLimit_;
    UniqueFd fd_;
    // Declared after the file: its thread ends before the file closes.
    WriteBehind writeBehind_{kWriteBufferSize};
    size_t buffered_ = 0;
    uint64_t length_ = 0;  // including what is still buffered
    bool failed_ = false;
    std::vector<AviIndexEntry> index_;
    std::map<FourCC, TagCount> counts_;
    uint32_t refused_ = 0;
};

}  // namespace tv
