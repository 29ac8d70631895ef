/*
 * Writes a RIFF file front to back through a stdio stream with a 1 MiB buffer, keeping position_
 * as the 32-bit offset of the next byte. BeginList writes a zero size as a placeholder. EndList
 * computes the real size from the current position and seeks back to patch it, so a list's content
 * must be fully written before its EndList is called. Every write goes through WriteBytes, which
 * enforces the 4 GiB offset limit. Every error ends in Fail, which throws with the file name and
 * the errno text.
 */
#include "RiffWriter.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>

namespace mkcard {

namespace {
constexpr size_t kBufferSize = 1 << 20;
}

RiffWriter::RiffWriter(const std::filesystem::path& path)
    : path_(path), file_(std::fopen(path.c_str(), "wb")) {
    if (!file_) {
        Fail("cannot create");
    }
    // setvbuf must come before any other operation on the stream. The large buffer batches the
    // many small header and chunk writes into few system writes.
    std::setvbuf(file_.get(), nullptr, _IOFBF, kBufferSize);
}

uint32_t RiffWriter::BeginList(std::string_view id, std::string_view type) {
    const uint32_t at = position_;
    WriteFourCc(id);
    // Placeholder size; EndList overwrites it once the list's content is known.
    WriteU32(0);
    WriteFourCc(type);
    return at;
}

void RiffWriter::EndList(uint32_t listPosition) {
    // The stated size counts the 4-byte type and all content but not the 8-byte id and size.
    // Example: a list begun at 12 and ended at position 112 gets size 112 - 12 - 8 = 92.
    PatchU32(listPosition + 4, position_ - listPosition - 8);
}

uint32_t RiffWriter::WriteChunk(std::string_view id, const void* data, size_t size) {
    if (size > std::numeric_limits<uint32_t>::max()) {
        Fail("chunk too large for");
    }
    const uint32_t at = position_;
    WriteFourCc(id);
    WriteU32(static_cast<uint32_t>(size));
    WriteBytes(data, size);
    return at;
}

void RiffWriter::WriteBytes(const void* data, size_t size) {
    if (size == 0) {
        return;
    }
    // Written as a subtraction so the test itself cannot wrap. With position_ at 0xFFFFFF00, any
    // write larger than 255 bytes fails here.
    if (size > std::numeric_limits<uint32_t>::max() - position_) {
        Fail("4 GiB limit of the AVI offsets reached in");
    }
    if (std::fwrite(data, 1, size, file_.get()) != size) {
        Fail("cannot write");
    }
    position_ += static_cast<uint32_t>(size);
}

void RiffWriter::WriteFourCc(std::string_view id) {
    char code[4] = {' ', ' ', ' ', ' '};
    // Shorter ids are padded with spaces and longer ids are cut to four characters, so exactly
    // four bytes are always written.
    std::memcpy(code, id.data(), std::min<size_t>(id.size(), 4));
    WriteBytes(code, 4);
}

// RIFF sizes are little-endian, lowest byte first.
void RiffWriter::WriteU32(uint32_t value) {
    const uint8_t bytes[4] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                              static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
    WriteBytes(bytes, 4);
}

void RiffWriter::PatchU32(uint32_t position, uint32_t value) {
    const uint8_t bytes[4] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                              static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
    // The third seek returns to position_ so that following writes continue at the end of the file
    // rather than after the patched field.
    if (std::fseek(file_.get(), position, SEEK_SET) != 0 ||
        std::fwrite(bytes, 1, 4, file_.get()) != 4 ||
        std::fseek(file_.get(), position_, SEEK_SET) != 0) {
        Fail("cannot patch");
    }
}

void RiffWriter::Close() {
    if (!file_) {
        return;
    }
    const bool ok = std::fflush(file_.get()) == 0 && std::ferror(file_.get()) == 0;
    // release() hands the stream to fclose and leaves file_ empty, so a second Close returns
    // early.
    const int closed = std::fclose(file_.release());
    if (!ok || closed != 0) {
        Fail("cannot finish");
    }
}

void RiffWriter::Fail(const char* what) const {
    throw std::runtime_error(std::string(what) + " " + path_.string() + ": " +
                             std::strerror(errno));
}

}  // namespace mkcard
