/*
 * Writes an AVI file. Create opens the file without truncating it, writes zeroed header room, and
 * starts the write-behind thread after that room. WriteChunk refuses chunks that would break the
 * size limit. Otherwise it appends tag, length, data and padding through a double buffer, then
 * records an index entry and per-tag counts. Complete appends idx1, flushes and stops the thread,
 * writes the header at offset 0, truncates and closes. length_ counts buffered bytes as well as
 * written ones.
 */
#include "playback/AviWriter.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstring>

namespace tv {

namespace {

constexpr uint64_t kIndexEntrySize = sizeof(AviIndexEntry);

}  // namespace

AviWriter::AviWriter(uint64_t sizeLimit) : sizeLimit_(sizeLimit) {}

AviWriter::~AviWriter() = default;

bool AviWriter::Create(const std::string& path) {
    // Finishes any previous file so its buffers are written and its thread stops before reuse.
    Abandon();
    fd_.Reset(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666));
    if (!fd_.Valid()) {
        return false;
    }
    buffered_ = 0;
    length_ = 0;
    failed_ = false;
    index_.clear();
    counts_.clear();
    refused_ = 0;
    // The header room is written directly, so it is on disk before the thread writes past it.
    const AviHeader::Bytes room{};
    if (!WriteBehind::WriteAt(fd_.Get(), room.data(), room.size(), 0) ||
        !writeBehind_.Start(fd_.Get(), room.size())) {
        fd_.Reset();
        return false;
    }
    length_ = room.size();
    return true;
}

bool AviWriter::Fits(uint64_t fileLength, uint64_t dataLength, uint64_t entries, uint64_t limit) {
    return fileLength + dataLength + kIndexEntrySize * (entries + 2) <= limit;
}

bool AviWriter::WriteChunk(FourCC tag, const void* data, uint32_t length, uint32_t flags) {
    // A null pointer is accepted only for an empty chunk. Once a write has failed, every later
    // chunk is refused.
    if (!IsOpen() || failed_ || (data == nullptr && length > 0)) {
        return false;
    }
    if (!Fits(length_, length, index_.size(), sizeLimit_)) {
        // Refusal does not set failed_, so a smaller later chunk can still fit.
        ++refused_;
        return false;
    }
    // The entry points at the chunk header, counted from the file start. With the default limit
    // offsets stay below 2^32, so the cast keeps them whole.
    const uint64_t offset = length_;
    const uint32_t header[2] = {tag, length};
    const uint8_t pad = 0;
    // An odd length gets one zero pad byte: a 5-byte chunk takes 8 + 5 + 1 = 14 bytes. The pad is
    // not counted in the entry or in the counts.
    if (!Append(header, sizeof header) || !Append(data, length) ||
        ((length & 1) != 0 && !Append(&pad, 1))) {
        // Sticky: length_ has already advanced, so later offsets would not match the file.
        failed_ = true;
        return false;
    }
    index_.push_back({tag, flags, static_cast<uint32_t>(offset), length});
    TagCount& count = counts_[tag];
    ++count.chunks;
    count.bytes += length;
    return true;
}

bool AviWriter::Complete(const AviFileInfo& info) {
    if (!IsOpen()) {
        return false;
    }
    const uint64_t moviEnd = length_;
    const uint32_t indexBytes = static_cast<uint32_t>(index_.size() * kIndexEntrySize);
    const uint32_t indexHeader[2] = {MakeFourCC("idx1"), indexBytes};
    bool hasIndex =
        !failed_ && Append(indexHeader, sizeof indexHeader) && Append(index_.data(), indexBytes);
    if (!hasIndex) {
        // A partial index is worse than none: go back to the end of the frames.
        buffered_ = 0;
        length_ = moviEnd;
    }
    // All buffers must be on disk and the thread stopped before the header is written at offset 0.
    bool ok = Flush();
    ok = writeBehind_.Stop() && ok;
    AviHeader::Bytes header{};
    ok = AviHeader::Build(info, moviEnd, length_, hasIndex, &header) &&
         WriteBehind::WriteAt(fd_.Get(), header.data(), header.size(), 0) && ok;
    // An older, longer file at the path must not leave its tail behind the index.
    ok = ::ftruncate(fd_.Get(), static_cast<off_t>(length_)) == 0 && ok;
    fd_.Reset();
    return ok && hasIndex;
}

void AviWriter::Abandon() {
    if (IsOpen()) {
        // Data is written, but the header room stays zero.
        Flush();
        writeBehind_.Stop();
        fd_.Reset();
    }
    buffered_ = 0;
}

uint32_t AviWriter::ChunkCount(FourCC tag) const {
    auto it = counts_.find(tag);
    return it == counts_.end() ? 0 : it->second.chunks;
}

uint64_t AviWriter::ChunkBytes(FourCC tag) const {
    auto it = counts_.find(tag);
    return it == counts_.end() ? 0 : it->second.bytes;
}

bool AviWriter::Append(const void* data, size_t length) {
    if (length == 0) {
        return true;
    }
    length_ += length;
    const size_t capacity = writeBehind_.BufferSize();
    // A full buffer is handed over first. With 1 MiB buffers, 1 000 000 bytes buffered and 100 000
    // more, the buffer is flushed and the new bytes start a fresh one.
    if (length > capacity - buffered_ && !Flush()) {
        return false;
    }
    // Data of at least a whole buffer skips copying and is written after the flush, which keeps
    // file order.
    if (length >= capacity) {
        return writeBehind_.WriteNow(data, length);
    }
    std::memcpy(writeBehind_.Current() + buffered_, data, length);
    buffered_ += length;
    return true;
}

bool AviWriter::Flush() {
    if (buffered_ == 0) {
        return true;
    }
    // buffered_ is cleared even on failure; the failure reaches WriteChunk, which sets failed_.
    const bool ok = writeBehind_.Submit(buffered_);
    buffered_ = 0;
    return ok;
}

}  // namespace tv
