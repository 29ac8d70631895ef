// A recording-file plug-in that serves a fixed list of frames the real one never produces: a
// video frame larger than any reader buffer and a truncated information frame.
#include <cstring>
#include <vector>

#include "avfile.h"

namespace {

struct Frame {
    uint32_t type;
    uint64_t time;
    std::vector<uint8_t> data;
};

const std::vector<Frame>& Script() {
    // A static local, so the data pointers that AVFILE_FEReadFrame hands out stay valid for the
    // rest of the process; the second frame is 2 × 1048576 bytes.
    static const std::vector<Frame> frames = {
        {AVFILE_FRAME_KEY, 1000000, std::vector<uint8_t>(100, 0x11)},
        {AVFILE_FRAME_VIDEO, 1040000, std::vector<uint8_t>(size_t{2} * 1048576, 0x22)},
        {AVFILE_FRAME_INFO, 1040000, {0x03, 0x00, 0x00}},
        {AVFILE_FRAME_KEY, 1080000, std::vector<uint8_t>(200, 0x33)},
    };
    return frames;
}

// Index of the next scripted frame to serve; open and seek-to-begin both reset it to the first
// frame.
size_t g_next = 0;
// Its address is the only handle this plug-in hands out, and the handle arguments of the other
// calls are ignored.
int g_handle = 0;

}  // namespace

TV_API int32_t AVFILE_Initialize(void) {
    return 0;
}

TV_API int32_t AVFILE_UnInitialize(void) {
    return 0;
}

TV_API int32_t AVFILE_CheckFileName(const char*) {
    return 0;
}

TV_API int32_t AVFILE_FEOpenFile(FileRecord*, int32_t, PasswordEntry*, int32_t, int32_t,
                                 AVFILE_HANDLE* out) {
    g_next = 0;
    *out = &g_handle;
    return 0;
}

TV_API int32_t AVFILE_FECloseFile(AVFILE_HANDLE) {
    return 0;
}

TV_API int32_t AVFILE_FEGetFileInfo(AVFILE_HANDLE, RecordFileInfo* info) {
    std::memset(info, 0, sizeof(*info));
    // The file starts at the first scripted frame's time, 1000000.
    info->startUs = Script().front().time;
    info->lengthMs = 120;
    return 0;
}

TV_API int32_t AVFILE_FESeekBegin(AVFILE_HANDLE) {
    g_next = 0;
    return 0;
}

TV_API int32_t AVFILE_FEReadFrame(AVFILE_HANDLE, FrameDescriptor* result, FrameDescriptor*) {
    // Returns 1 once all four frames have been served, and keeps doing so until the next open or
    // seek.
    if (g_next >= Script().size()) {
        return 1;
    }
    const Frame& frame = Script()[g_next++];
    // The 64-bit time is split into its low and high 32-bit halves.
    result->timeLow = static_cast<uint32_t>(frame.time);
    result->timeHigh = static_cast<uint32_t>(frame.time >> 32);
    // Points into the script's own storage, which outlives the read.
    result->data = frame.data.data();
    result->length = static_cast<uint32_t>(frame.data.size());
    result->type = frame.type;
    return 0;
}
