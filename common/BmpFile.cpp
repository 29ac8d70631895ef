/*
 * Builds a 24-bit BMP in memory and writes it out. Encode sizes the rows with 64-bit arithmetic,
 * fills the little-endian header fields through Put16 and Put32, then copies each tightly packed
 * input row into its padded slot. Write encodes first, so nothing is opened for a picture that
 * cannot be encoded, then streams the bytes through WriteAll into a ReplacingFile that is
 * committed only after every byte went out.
 */
#include "common/BmpFile.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <limits>

#include "common/ReplacingFile.h"

namespace tv {
namespace {

constexpr uint32_t kInfoHeaderSize = 40;

void Put16(uint8_t* at, uint32_t value) {
    at[0] = static_cast<uint8_t>(value);
    at[1] = static_cast<uint8_t>(value >> 8);
}

void Put32(uint8_t* at, uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        at[i] = static_cast<uint8_t>(value >> (8 * i));
    }
}

// Loops because write may accept only part of the buffer; an interruption by a signal is retried,
// while an error or a zero-byte write ends it with false.
bool WriteAll(int fd, const uint8_t* data, size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

uint32_t BmpFile::RowSize(int width) {
    // Three bytes a pixel, rounded up to whole 32-bit words: width 5 gives (120 + 31) / 32 = 4
    // words, so 16 bytes, one of them padding.
    return ((24U * static_cast<uint32_t>(width) + 31U) / 32U) * 4U;
}

std::optional<std::vector<uint8_t>> BmpFile::Encode(const uint8_t* bgr, int width, int height) {
    if (bgr == nullptr || width <= 0 || height <= 0) {
        return std::nullopt;
    }
    // The header's sizes are 32-bit; anything larger has no valid file.
    const uint64_t rowSize = ((24ULL * static_cast<uint64_t>(width) + 31ULL) / 32ULL) * 4ULL;
    const uint64_t imageSize = rowSize * static_cast<uint64_t>(height);
    if (imageSize > std::numeric_limits<uint32_t>::max() - kHeaderSize) {
        return std::nullopt;
    }
    // Zero-filled, so row padding and the header fields never set (reserved, compression,
    // resolution, colour counts) stay 0.
    std::vector<uint8_t> file(kHeaderSize + imageSize, 0);
    uint8_t* header = file.data();
    header[0] = 'B';
    header[1] = 'M';
    Put32(header + 2, static_cast<uint32_t>(kHeaderSize + imageSize));
    Put32(header + 10, kHeaderSize);
    Put32(header + 14, kInfoHeaderSize);
    Put32(header + 18, static_cast<uint32_t>(width));
    // A positive height marks the rows as stored bottom row first.
    Put32(header + 22, static_cast<uint32_t>(height));
    Put16(header + 26, 1);
    Put16(header + 28, 24);
    Put32(header + 34, static_cast<uint32_t>(imageSize));
    const size_t tightRow = static_cast<size_t>(width) * 3;
    // The caller's buffer must hold width * 3 * height bytes; input and output rows differ only by
    // the padding.
    for (size_t row = 0; row < static_cast<size_t>(height); ++row) {
        std::copy_n(bgr + tightRow * row, tightRow, file.data() + kHeaderSize + rowSize * row);
    }
    return file;
}

bool BmpFile::Write(const std::string& path, const uint8_t* bgr, int width, int height) {
    const auto file = Encode(bgr, width, height);
    if (!file) {
        return false;
    }
    ReplacingFile output;
    if (!output.Open(path)) {
        return false;
    }
    return WriteAll(output.Fd(), file->data(), file->size()) && output.Commit();
}

}  // namespace tv
