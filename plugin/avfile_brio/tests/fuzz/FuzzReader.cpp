// A whole recording through the reader: the scanner, frame reading, information-only reading,
// seeks and key-frame steps, driven by the first bytes of the input.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "CFileAviBrio.h"
#include "MemorySource.h"
#include "MoviScanner.h"
#include "common/UniqueFd.h"

namespace {

// The first kOps input bytes drive the operations; the rest is the recording.
constexpr size_t kOps = 16;

// Walks the bytes with MoviScanner for 64 steps. An op of 0xff moves forward by the next op times
// 16 bytes. A step without a chunk ends the walk only when its op is below 0x80, so higher ops
// keep calling Next after an end.
void ScanMemory(const uint8_t* data, size_t size, const uint8_t* ops) {
    tv::brio::MoviScanner scanner;
    if (!scanner.Init(std::make_unique<tv::brio::MemorySource>(data, size))) {
        return;
    }
    // One 4096-byte buffer is shared by every run.
    static std::vector<uint8_t> frame(4096);
    for (size_t i = 0; i < 64; ++i) {
        if (ops[i % kOps] == 0xff) {
            scanner.Reposition(scanner.MoviPos() + uint64_t{ops[(i + 1) % kOps]} * 16);
        }
        if (scanner.Next(frame.data(), frame.size()).status !=
                tv::brio::MoviScanner::Status::kChunk &&
            ops[i % kOps] < 0x80) {
            break;
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < kOps) {
        return 0;
    }
    const uint8_t* ops = data;
    data += kOps;
    size -= kOps;
    ScanMemory(data, size, ops);

    // The bytes go into a memory file so that the reader can open them through /proc/self/fd/N.
    tv::UniqueFd fd(memfd_create("fuzz.avi", MFD_CLOEXEC));
    if (!fd.Valid() || write(fd.Get(), data, size) != static_cast<ssize_t>(size)) {
        return 0;
    }
    FileRecord record{};
    (void)std::snprintf(record.path, sizeof record.path, "/proc/self/fd/%d", fd.Get());
    static const tv::brio::BrioSettings settings;
    // One reader for all inputs: every open starts from a clean state, as a reused handle must.
    static tv::brio::CFileAviBrio reader(settings);
    // The low two bits of ops[0] become Open's second argument, 0 to 3.
    if (reader.Open(record, ops[0] & 3, nullptr, 0, 0) != 0) {
        return 0;
    }
    const RecordFileInfo& info = reader.fileInfo();
    for (size_t i = 0; i < 200; ++i) {
        uint8_t op = ops[i % kOps];
        FrameDescriptor result{};
        FrameDescriptor request{};
        int rc = 0;
        // op % 7 picks the action. A seek splits startUs to stopUs into 256 steps and op >> 3
        // picks one; for example, op 4 seeks to startUs.
        switch (op % 7) {
            case 0:
            case 1:
                rc = reader.ReadFrame(result, request);
                break;
            case 2:
                request.type = AVFILE_REQUEST_INFO_ONLY;
                rc = reader.ReadFrame(result, request);
                break;
            case 3:
                request.type = AVFILE_REQUEST_AUDIO;
                request.timeLow = op >> 6;
                rc = reader.ReadFrame(result, request);
                break;
            case 4:
                rc = reader.SeekTime(info.startUs + (info.stopUs - info.startUs) / 256 * (op >> 3));
                break;
            case 5:
                rc = reader.NextKeyFrame(result, request);
                break;
            default:
                rc = reader.PrevKeyFrame(result, request);
                break;
        }
        if (rc == 0 && result.data != nullptr && result.length > 0) {
            // The payload must be readable to its last byte.
            volatile uint8_t last = result.data[result.length - 1];
            (void)last;
        }
    }
    // Closed after every input because the same reader serves all inputs.
    reader.Close();
    return 0;
}
