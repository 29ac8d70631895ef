#include "playback/AviWriter.h"

#include <fcntl.h>
#include <sys/uio.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <span>

namespace tv {

namespace {

constexpr uint64_t kIndexEntrySize = sizeof(AviIndexEntry);

// Writes every part, going on after short writes.
bool WriteAll(int fd, std::span<iovec> parts) {
    while (!parts.empty()) {
        if (parts.front().iov_len == 0) {
            parts = parts.subspan(1);
            continue;
        }
        ssize_t done = ::writev(fd, parts.data(), static_cast<int>(parts.size()));
        if (done < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        auto rest = static_cast<size_t>(done);
        while (!parts.empty() && rest >= parts.front().iov_len) {
            rest -= parts.front().iov_len;
            parts = parts.subspan(1);
        }
        if (!parts.empty()) {
            parts.front().iov_base = static_cast<uint8_t*>(parts.front().iov_base) + rest;
            parts.front().iov_len -= rest;
        }
    }
    return true;
}

bool WriteAll(int fd, const void* data, size_t length) {
    iovec part{const_cast<void*>(data), length};
    return WriteAll(fd, std::span(&part, 1));
}

}  // namespace

AviWriter::AviWriter(uint64_t sizeLimit) : sizeLimit_(sizeLimit) {}

AviWriter::~AviWriter() = default;

bool AviWriter::Create(const std::string& path) {
    Abandon();
    fd_.Reset(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666));
    if (!fd_.Valid()) {
        return false;
    }
    buffer_ = std::make_unique_for_overwrite<uint8_t[]>(kWriteBufferSize);
    bufferSize_ = kWriteBufferSize;
    buffered_ = 0;
    length_ = 0;
    failed_ = false;
    index_.clear();
    counts_.clear();
    refused_ = 0;
    const AviHeader::Bytes room{};
    if (!WriteAt(0, room.data(), room.size())) {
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
    if (!IsOpen() || failed_ || (data == nullptr && length > 0)) {
        return false;
    }
    if (!Fits(length_, length, index_.size(), sizeLimit_)) {
        ++refused_;
        return false;
    }
    const uint64_t offset = length_;
    const uint32_t header[2] = {tag, length};
    const uint8_t pad = 0;
    if (!Append(header, sizeof header) || !Append(data, length) ||
        ((length & 1) != 0 && !Append(&pad, 1))) {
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
    bool ok = Flush();
    AviHeader::Bytes header{};
    ok = AviHeader::Build(info, moviEnd, length_, hasIndex, &header) &&
         WriteAt(0, header.data(), header.size()) && ok;
    // An older, longer file at the path must not leave its tail behind the index.
    ok = ::ftruncate(fd_.Get(), static_cast<off_t>(length_)) == 0 && ok;
    fd_.Reset();
    buffer_.reset();
    bufferSize_ = 0;
    return ok && hasIndex;
}

void AviWriter::Abandon() {
    if (IsOpen()) {
        Flush();
        fd_.Reset();
    }
    buffer_.reset();
    bufferSize_ = 0;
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
    if (length >= kDirectWriteBytes) {
        return FlushWith(data, length);
    }
    if (length > bufferSize_ - buffered_ && !Flush()) {
        return false;
    }
    std::memcpy(buffer_.get() + buffered_, data, length);
    buffered_ += length;
    return true;
}

bool AviWriter::FlushWith(const void* data, size_t length) {
    std::array<iovec, 2> parts = {{
        {buffer_.get(), buffered_},
        {const_cast<void*>(data), length},
    }};
    buffered_ = 0;
    return WriteAll(fd_.Get(), parts);
}

bool AviWriter::Flush() {
    if (buffered_ == 0) {
        return true;
    }
    bool ok = WriteAll(fd_.Get(), buffer_.get(), buffered_);
    buffered_ = 0;
    return ok;
}

bool AviWriter::WriteAt(uint64_t offset, const void* data, size_t length) {
    if (::lseek(fd_.Get(), static_cast<off_t>(offset), SEEK_SET) < 0) {
        return false;
    }
    return WriteAll(fd_.Get(), data, length);
}

}  // namespace tv
