/*
 * Streams AVI chunks into WriteBehind buffers behind 2048 bytes of header room, then finishes the
 * file with an index and a header. Append stages bytes in the buffer being filled, and Flush hands
 * a full buffer to the writing thread. A piece of at least a whole buffer is written straight
 * through WriteNow. length_ tracks the file's logical end, staged bytes included, so each chunk's
 * index offset is known before it reaches the disk. Create comes first; Complete stops the thread
 * before writing the header, and any failure on either path ends in Abandon.
 */
#include "playback/convert/AviWriter.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace tv {

namespace {

constexpr uint64_t kIndexEntrySize = sizeof(AviIndexEntry);

}  // namespace

AviWriter::AviWriter(uint64_t sizeLimit) : sizeLimit_(sizeLimit) {}

AviWriter::~AviWriter() = default;

bool AviWriter::Create(const std::string& path) {
    // A file left from an earlier Create is dropped before the state is reset.
    Abandon();
    buffered_ = 0;
    length_ = 0;
    error_ = 0;
    index_.clear();
    counts_.clear();
    refused_ = 0;
    if (!file_.Open(path)) {
        return Fail(file_.Error());
    }
    const AviHeader::Bytes room{};
    int error = 0;
    // The header room is written directly before the thread starts, and the thread then writes
    // from offset 2048 on.
    if (!WriteBehind::WriteAt(file_.Fd(), room.data(), room.size(), 0, &error)) {
        Fail(error);
        Abandon();
        return false;
    }
    if (!writeBehind_.Start(file_.Fd(), room.size())) {
        Fail(ENOMEM);
        Abandon();
        return false;
    }
    length_ = room.size();
    return true;
}

bool AviWriter::Fail(int error) {
    if (error_ == 0) {
        // The first error is kept; 0 becomes EIO so that Failed still reports it. Always false, so
        // callers can return Fail(...).
        error_ = error != 0 ? error : EIO;
    }
    return false;
}

int AviWriter::Error() {
    return error_ != 0 ? error_ : writeBehind_.Error();
}

bool AviWriter::Fits(uint64_t fileLength, uint64_t dataLength, uint64_t entries, uint64_t limit) {
    // Example: with the limit 100000, a file of 90000 bytes, 50 entries and AviIndexEntry of 16
    // bytes, a chunk fits up to 100000 - 90000 - 832 = 9168 bytes.
    return fileLength + dataLength + kIndexEntrySize * (entries + 2) <= limit;
}

bool AviWriter::WriteChunk(FourCC tag, const void* data, uint32_t length, uint32_t flags) {
    if (!IsOpen() || error_ != 0 || (data == nullptr && length > 0)) {
        return false;
    }
    if (!Fits(length_, length, index_.size(), sizeLimit_)) {
        // A refused chunk is only counted: the file stays usable and later smaller chunks may
        // still fit.
        ++refused_;
        return false;
    }
    const uint64_t offset = length_;
    const uint32_t header[2] = {tag, length};
    const uint8_t pad = 0;
    // An odd length gets one zero pad byte: a 5-byte chunk takes 8 + 5 + 1 = 14 bytes.
    if (!Append(header, sizeof header) || !Append(data, length) ||
        ((length & 1) != 0 && !Append(&pad, 1))) {
        return Fail(writeBehind_.Error());
    }
    // The offset fits 32 bits because the size limit keeps the file below 4 GiB; the entry records
    // the unpadded length.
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
    // moviEnd is taken before the index is appended, so the header's frame list stops at the
    // index.
    const uint32_t indexBytes = static_cast<uint32_t>(index_.size() * kIndexEntrySize);
    const uint32_t indexHeader[2] = {MakeFourCC("idx1"), indexBytes};
    bool ok = error_ == 0 && Append(indexHeader, sizeof indexHeader) &&
              Append(index_.data(), indexBytes) && Flush();
    // Stop runs even when an earlier step failed, so the thread has ended before the header is
    // written or the file discarded.
    ok = writeBehind_.Stop() && ok;
    if (!ok) {
        Fail(writeBehind_.Error());
        Abandon();
        return false;
    }
    AviHeader::Bytes header{};
    int error = 0;
    if (!AviHeader::Build(info, moviEnd, length_, true, &header)) {
        Fail(EINVAL);
    } else if (!WriteBehind::WriteAt(file_.Fd(), header.data(), header.size(), 0, &error)) {
        Fail(error);
    } else if (!file_.Commit()) {
        Fail(file_.Error());
    }
    if (error_ != 0) {
        Abandon();
        return false;
    }
    return true;
}

void AviWriter::Abandon() {
    // The thread stops before the file it writes is discarded.
    writeBehind_.Stop();
    file_.Discard();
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
    // Counted before the write; after a failure the writer cannot be completed, so the overcount
    // does not matter.
    length_ += length;
    const size_t capacity = writeBehind_.BufferSize();
    // Staged bytes are flushed before a large piece goes out through WriteNow, which keeps the
    // file order.
    if (length > capacity - buffered_ && !Flush()) {
        return false;
    }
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
    const bool ok = writeBehind_.Submit(buffered_);
    // Reset even when Submit fails, so the buffer is not handed over twice.
    buffered_ = 0;
    return ok;
}

}  // namespace tv
