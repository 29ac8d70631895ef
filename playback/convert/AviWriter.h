#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "common/AviRecords.h"
#include "common/ReplacingFile.h"
#include "playback/convert/AviHeader.h"
#include "playback/convert/WriteBehind.h"

namespace tv {

// Writes an AVI file chunk by chunk behind 2048 bytes kept for the header, indexes every chunk
// and, on completion, appends the idx1 index and writes the header. Full buffers are written on
// a thread of their own. The file never grows past the size limit: a chunk that would leave no
// room for the index is refused. The file is written under a private name beside the target
// and takes the target's name only when completed: a failed write leaves the target as it was.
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

    // Creates the file that will replace path and writes the header room.
    bool Create(const std::string& path);
    bool IsOpen() const { return file_.IsOpen(); }
    // The file the completed one replaces (path with its links followed).
    const std::string& Target() const { return file_.Target(); }

    // Appends a chunk (padded to an even size) and its index entry. False when refused by the
    // size limit or not written.
    bool WriteChunk(FourCC tag, const void* data, uint32_t length, uint32_t flags);
    // Whether a chunk of dataLength bytes still leaves room for the index of entries + 2 chunks.
    static bool Fits(uint64_t fileLength, uint64_t dataLength, uint64_t entries, uint64_t limit);

    // Writes the index and the header and puts the file in the target's place. False when
    // anything was not written: nothing then replaces the target.
    bool Complete(const AviFileInfo& info);
    // Closes without completing; nothing replaces the target.
    void Abandon();

    // A write has failed (also one on the writing thread); the file cannot be completed.
    bool Failed() { return Error() != 0; }
    // The system's error number of the first failure, 0 when none.
    int Error();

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

    bool Fail(int error);

    uint64_t sizeLimit_;
    ReplacingFile file_;
    // Declared after the file: its thread ends before the file closes.
    WriteBehind writeBehind_{kWriteBufferSize};
    size_t buffered_ = 0;
    uint64_t length_ = 0;  // including what is still buffered
    int error_ = 0;
    std::vector<AviIndexEntry> index_;
    std::map<FourCC, TagCount> counts_;
    uint32_t refused_ = 0;
};

}  // namespace tv
