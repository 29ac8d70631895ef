/*
 * Reads the recorder's header and record information straight from a RIFF AVI file. After checking
 * the RIFF/AVI signature, it takes the header from the reserved bytes of an avih chunk that
 * directly follows. It then walks the top-level chunks for LIST INFO, whose record information
 * replaces anything taken from avih. Every read is checked against the file's size, and the
 * password field is zeroed before any text is copied out.
 */
#include "RecordHeaderReader.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "common/FilePtr.h"

namespace tarnctl {

namespace {

// The hdrl LIST is expected right after the 12-byte RIFF header.
constexpr long kHdrlAt = 12;
constexpr size_t kFullInfo = sizeof(mkcard::RecordInfo);
// A LIST INFO chunk shorter than the full record but at least one byte longer than this takes only
// this many bytes; the rest stays zero.
constexpr size_t kShortInfo = 187;

// Little-endian; the top byte is widened before its 24-bit shift so the shift cannot overflow int.
uint32_t U32(const uint8_t* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// Fails when the seek fails or fewer than size bytes could be read.
bool ReadAt(std::FILE* file, long offset, void* out, size_t size) {
    return std::fseek(file, offset, SEEK_SET) == 0 && std::fread(out, 1, size, file) == size;
}

// The fixed-size field may lack a terminator, so the text stops at the first NUL or at the field's
// end.
std::string Text(const char* field, size_t size) {
    return std::string(field, strnlen(field, size));
}

}  // namespace

std::optional<RecordHeaderReader::Result> RecordHeaderReader::Read(const std::string& path) {
    tv::FilePtr file(std::fopen(path.c_str(), "rb"));
    if (!file || std::fseek(file.get(), 0, SEEK_END) != 0) {
        return std::nullopt;
    }
    const long size = std::ftell(file.get());
    // 12 bytes of RIFF header, 12 of LIST id, size and "hdrl", and 8 of avih id and size.
    uint8_t start[12 + 12 + 8] = {};
    // A file shorter than these 32 bytes, or one without RIFF and AVI marks, yields no result.
    if (size < static_cast<long>(sizeof start) || !ReadAt(file.get(), 0, start, sizeof start) ||
        std::memcmp(start, "RIFF", 4) != 0 || std::memcmp(start + 8, "AVI", 3) != 0) {
        return std::nullopt;
    }
    Result result;
    mkcard::RecordInfo info{};
    bool haveInfo = false;

    // avih: the record header, and in early firmware the record information.
    if (std::memcmp(start + kHdrlAt, "LIST", 4) == 0 &&
        std::memcmp(start + kHdrlAt + 8, "hdrl", 4) == 0 &&
        std::memcmp(start + kHdrlAt + 12, "avih", 4) == 0) {
        const uint32_t avihSize = U32(start + kHdrlAt + 16);
        mkcard::RecorderAviHeader avih{};
        // At most the struct is read; a larger avih leaves its tail unread.
        const size_t take = std::min<size_t>(avihSize, sizeof avih);
        // An avih under 56 bytes gives no header; otherwise the record header is copied out of the
        // main header's reserved bytes.
        if (avihSize >= 56 && ReadAt(file.get(), kHdrlAt + 20, &avih, take)) {
            std::memcpy(&result.header, avih.main.reserved, sizeof result.header);
            result.hasHeader = true;
            // From 104 bytes on, avih's extra bytes are placed at offset 94 of the record
            // information, and licenceId gets a fixed "ID :" start.
            if (avihSize >= 104) {
                std::memcpy(info.licenceId, "ID :", 4);
                std::memcpy(reinterpret_cast<uint8_t*>(&info) + 94, avih.extra, sizeof avih.extra);
                haveInfo = true;
                result.infoSource = "avih";
            }
        }
    }

    // LIST INFO anywhere among the top-level chunks; a later one overrides.
    long p = 12;
    // Each step reads a 12-byte header (id, size, list type), so the walk stops when fewer than 12
    // bytes remain.
    while (p + 12 <= size) {
        uint8_t chunk[12];
        if (!ReadAt(file.get(), p, chunk, sizeof chunk)) {
            break;
        }
        const uint32_t chunkSize = U32(chunk + 4);
        if (std::memcmp(chunk, "LIST", 4) == 0 && std::memcmp(chunk + 8, "INFO", 4) == 0) {
            // A chunk of 188 bytes or more, but below the full record, takes 187 bytes; a chunk
            // below 188 takes nothing.
            const size_t take = chunkSize >= kFullInfo        ? kFullInfo
                                : chunkSize >= kShortInfo + 1 ? kShortInfo
                                                              : 0;
            // The read must end inside the file; otherwise this chunk is skipped and the walk goes
            // on.
            if (take > 0 && p + 20 + static_cast<long>(take) <= size) {
                // Reset first so a shorter read leaves no bytes from an earlier source.
                info = mkcard::RecordInfo{};
                ReadAt(file.get(), p + 20, &info, take);
                haveInfo = true;
                result.infoSource = "INFO";
            }
        }
        // Moves past the 8-byte id and size plus the declared size, so a size reaching past the
        // end stops the loop.
        p += 8 + static_cast<long>(chunkSize);
    }
    // The password is not for display.
    std::memset(info.password, 0, sizeof info.password);
    // Without record information the strings stay empty and the source is "none"; the header may
    // still be set.
    if (haveInfo) {
        result.licenceId = Text(info.licenceId, sizeof info.licenceId);
        result.appVersion = Text(info.appVersion, sizeof info.appVersion);
        result.mcuVersion = Text(info.mcuVersion, sizeof info.mcuVersion);
        result.cameraVersion = Text(info.cameraVersion, sizeof info.cameraVersion);
    } else {
        result.infoSource = "none";
    }
    return result;
}

}  // namespace tarnctl
