/*
 * Reads the header structure of a RIFF AVI recording into an AviInfo, from a file or from memory
 * through a ByteSource. Walk checks the RIFF and AVI signature in the first 2048-byte block, then
 * steps from chunk to chunk starting at offset 12. At each header it reads one block and
 * dispatches hdrl, INFO, movi and idx1 to the helpers, and loading idx1 ends the walk. Afterwards
 * the password of a protected recording is decrypted with the key, and a stop time that is not
 * after the start is derived from the number of video frames.
 */
#include "AviInfo.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "DesCipher.h"
#include "FileSource.h"
#include "MemorySource.h"
#include "common/DebugOut.h"
#include "common/DiagLog.h"

namespace tv::brio {

namespace {

// Each chunk is examined through at most this many bytes; fields beyond them count as absent.
constexpr size_t kBlock = 2048;
constexpr size_t kIndexBlock = 4096;  // idx1 entries read at a time

// Little-endian: the bytes 01 02 00 00 give 0x201, which is 513.
uint32_t Le32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// Non-printable bytes show as '.', so the log line stays readable.
std::string FourCc(const uint8_t* p) {
    std::string text(reinterpret_cast<const char*>(p), 4);
    for (char& c : text) {
        if (c < 0x20 || c > 0x7e) {
            c = '.';
        }
    }
    return text;
}

// The chunk at the start of a block, with the bytes of it that the block holds.
struct Block {
    const uint8_t* data;
    size_t valid;
    // Has checks offset + length <= valid: with valid 100, offset 96 and length 4 it is true, and
    // with length 5 it is false.
    bool Has(size_t offset, size_t length) const { return offset + length <= valid; }
};

// Main header, record header, record information extension and first-stream values. False when
// the list makes the recording unreadable; a list without a main header is only ignored.
bool ReadHdrl(const Block& b, AviInfo& info) {
    // A missing or misnamed avih returns true, so the list is ignored and the walk goes on.
    if (!b.Has(kHdrlAvihSize, 4) || std::memcmp(b.data + kHdrlAvihId, "avih", 4) != 0) {
        DebugPrint("main avi header id error: %s",
                   b.Has(kHdrlAvihId, 4) ? FourCc(b.data + kHdrlAvihId).c_str() : "");
        return true;
    }
    uint32_t avihSize = Le32(b.data + kHdrlAvihSize);
    if (avihSize < kAvihMinSize) {
        DebugPrint("main avi header size error: %d", static_cast<int>(avihSize));
        return true;
    }
    if (b.Has(kHdrlAvihData, 40)) {
        for (size_t i = 0; i < info.avih.size(); ++i) {
            info.avih[i] = Le32(b.data + kHdrlAvihData + 4 * i);
        }
    }
    // The record header is copied only when the avih size announces it and the block holds all of
    // it.
    if (avihSize >= kAvihHeaderSize && b.Has(kHdrlRecordHeader, sizeof(RecordHeader))) {
        std::memcpy(&info.header, b.data + kHdrlRecordHeader, sizeof(RecordHeader));
        info.headerTaken = true;
    }
    if (avihSize >= kAvihInfoSize && b.Has(kHdrlExtraInfo, 16)) {
        info.info = RecordInfo{};
        // The protection level is the high nibble of the header's protection byte: 0x35 gives 3.
        info.info.protection = static_cast<uint8_t>(info.header.protection >> 4);
        std::memcpy(info.info.password, b.data + kHdrlPassword, sizeof info.info.password);
        std::memcpy(info.info.licenceId, "ID :", 4);
        std::memcpy(reinterpret_cast<uint8_t*>(&info.info) + kRecordInfoExtraAt,
                    b.data + kHdrlExtraInfo, 16);
    }
    if (b.Has(kHdrlStrhFrameLength, 4) && std::memcmp(b.data + kHdrlStrhId, "strh", 4) == 0) {
        info.strh = {Le32(b.data + kHdrlStrhHandler), Le32(b.data + kHdrlStrhFlags),
                     Le32(b.data + kHdrlStrhFrameLength)};
    }
    if (b.Has(kHdrlStrfExtra, 4) && std::memcmp(b.data + kHdrlStrfId, "strf", 4) == 0) {
        info.strf = {Le32(b.data + kHdrlStrfFormat), Le32(b.data + kHdrlStrfRate),
                     Le32(b.data + kHdrlStrfExtra)};
    }
    // This returns false, which makes Walk fail, when no record header was taken or when its stop
    // time is not after its start.
    return info.headerTaken && info.header.stopTime > info.header.startTime;
}

void ReadInfoList(const Block& b, uint32_t listSize, AviInfo& info) {
    size_t copy = 0;
    // The list size selects the layout: a full list copies the whole RecordInfo, an older smaller
    // one copies kInfoOldCopy bytes, and anything below the minimum copies nothing.
    if (listSize >= kInfoFullSize) {
        copy = sizeof(RecordInfo);
    } else if (listSize >= kInfoOldMinSize) {
        copy = kInfoOldCopy;
    }
    // A list cut off by the end of the file is not used.
    if (copy != 0 && b.Has(kInfoData, copy)) {
        std::memcpy(&info.info, b.data + kInfoData, copy);
    }
}

// Only the entries the file really holds are read, whatever the chunk size claims.
void LoadIndex(ByteSource& src, uint64_t pos, uint32_t size, AviInfo& info) {
    // The entries start after the 8-byte chunk header.
    uint64_t first = pos + 8;
    uint64_t available = src.Size() > first ? src.Size() - first : 0;
    // The count is bounded by the bytes the file holds after the header: count = min(size,
    // available) / entry size, with any partial entry dropped.
    uint64_t count = std::min<uint64_t>(size, available) / sizeof(AviIndexEntry);
    // Room for every entry is only reserved; pages are touched as entries are kept.
    info.video.reserve(static_cast<size_t>(count));
    std::vector<AviIndexEntry> block(kIndexBlock);
    // The entries are read in batches of kIndexBlock, so memory stays fixed however large the
    // index is.
    for (uint64_t done = 0; done < count;) {
        size_t want = static_cast<size_t>(std::min<uint64_t>(count - done, kIndexBlock));
        long got = src.Read(first + done * sizeof(AviIndexEntry),
                            reinterpret_cast<uint8_t*>(block.data()), want * sizeof(AviIndexEntry));
        size_t entries = got > 0 ? static_cast<size_t>(got) / sizeof(AviIndexEntry) : 0;
        for (size_t i = 0; i < entries; ++i) {
            AviIndexEntry entry = block[i];
            // Video chunks of stream 00 are kept. An id whose third character is 't' is a text
            // entry, and its flags are overwritten with the number of video entries seen so far.
            if (std::memcmp(entry.id, "00dc", 4) == 0 || std::memcmp(entry.id, "00db", 4) == 0) {
                info.video.push_back(entry);
            } else if (entry.id[2] == 't') {
                entry.flags = static_cast<uint32_t>(info.video.size());
                info.text.push_back(entry);
            }
        }
        // A short read stops the loading, and indexComplete keeps its prior value.
        if (entries < want) {
            return;
        }
        done += entries;
    }
    // The index counts as complete only when the file holds the whole claimed size and that size
    // is a whole number of entries.
    info.indexComplete = available >= size && size % sizeof(AviIndexEntry) == 0;
}

std::unique_ptr<AviInfo> Walk(ByteSource& src, const BrioSettings::PasswordKey& key) {
    auto info = std::make_unique<AviInfo>();
    uint8_t buffer[kBlock];
    long got = src.Read(0, buffer, kBlock);
    // A file shorter than one block is rejected.
    if (got < static_cast<long>(kBlock)) {
        DebugPrint("aviinfo_open: the file cannot be read");
        return nullptr;
    }
    if (std::memcmp(buffer, "RIFF", 4) != 0 || std::memcmp(buffer + 8, "AVI", 3) != 0) {
        DebugPrint("aviinfo_open: no RIFF chunk");
        return nullptr;
    }

    // Every chunk header that lies inside the file is examined, so an index behind a short
    // trailing chunk is still found.
    uint64_t p = 12;
    // The walk ends when fewer than 8 bytes remain at p or once idx1 has been loaded.
    while (true) {
        got = src.Read(p, buffer, kBlock);
        if (got < 8) {
            break;
        }
        Block block{buffer, static_cast<size_t>(got)};
        uint32_t size = Le32(buffer + 4);
        // A chunk counts as a list only when the block also holds its type word.
        bool list = std::memcmp(buffer, "LIST", 4) == 0 && block.Has(8, 4);
        if (list && std::memcmp(buffer + 8, "hdrl", 4) == 0) {
            DebugPrint("chunk hdrl found, chunk size:%u", size);
            if (!ReadHdrl(block, *info)) {
                // A fatal hdrl makes the whole open fail.
                return nullptr;
            }
        } else if (list && std::memcmp(buffer + 8, "INFO", 4) == 0) {
            DebugPrint("chunk INFO found, chunk size:%u", size);
            ReadInfoList(block, size, *info);
        } else if (list && std::memcmp(buffer + 8, "movi", 4) == 0) {
            DebugPrint("chunk movi found, chunk size:%u", size);
            // Only the position and size of movi are recorded; its frames are not read here.
            info->moviPos = p;
            info->moviSize = size;
            info->moviFound = true;
        } else if (list) {
            DebugPrint("unknown chunk, type:%s, size:%u", FourCc(buffer + 8).c_str(), size);
        } else if (std::memcmp(buffer, "idx1", 4) == 0) {
            DebugPrint("chunk idx1 found, chunk size:%u", size);
            info->idx1Pos = p;
            info->idx1Size = size;
            LoadIndex(src, p, size, *info);
            break;
        } else if (std::memcmp(buffer, "JUNK", 4) == 0) {
            DebugPrint("chunk JUNK found, chunk size:%u", size);
        } else {
            DebugPrint("unknown chunk id: %s, size:%u", FourCc(buffer).c_str(), size);
        }
        // The size is widened to 64 bits before the addition, so p cannot wrap; p 12 with size 100
        // gives 120.
        p += static_cast<uint64_t>(size) + 8;
    }

    if (info->Protected()) {
        // The password is decrypted in place with the settings key.
        DesCipher(key.data()).Decrypt(info->info.password, 1);
    }
    // The stop time becomes start + video frames / 30, so 900 frames give start + 30, clamped to
    // the int32 maximum.
    if (info->header.stopTime <= info->header.startTime) {
        int64_t stop = static_cast<int64_t>(info->header.startTime) +
                       static_cast<int64_t>(info->video.size() / 30);
        info->header.stopTime =
            static_cast<int32_t>(std::min<int64_t>(stop, std::numeric_limits<int32_t>::max()));
    }
    return info;
}

}  // namespace

std::unique_ptr<AviInfo> aviinfo_open(const char* path, const BrioSettings::PasswordKey& key) {
    DebugPrint("aviinfo_open: %s", path);
    std::unique_ptr<FileSource> file = FileSource::Open(path);
    // A file that cannot be opened gives null without walking.
    if (!file) {
        DebugPrint("aviinfo_open: cannot open %s", path);
        return nullptr;
    }
    return Walk(*file, key);
}

std::unique_ptr<AviInfo> aviinfo_parse(const uint8_t* data, size_t size,
                                       const BrioSettings::PasswordKey& key) {
    // The same walk runs over a memory buffer.
    MemorySource src(data, size);
    return Walk(src, key);
}

}  // namespace tv::brio
