// A recording-file plug-in for the watermark text: it serves the frames of the real plug-in
// (REAL_PLUGIN), reports every file as watermarked, and marks the even video frames it hands
// out with the watermark trailer, so that even frames test as valid and odd ones as not.
#include <dlfcn.h>

#include <cstring>
#include <vector>

#include "BrioDefaults.h"
#include "WaterMark.h"
#include "avfile.h"

namespace {

void* Real(const char* name) {
    static void* const library = dlopen(REAL_PLUGIN, RTLD_NOW | RTLD_LOCAL);
    return library != nullptr ? dlsym(library, name) : nullptr;
}

template <class Function>
Function* Bind(const char* name) {
    return reinterpret_cast<Function*>(Real(name));
}

std::vector<uint8_t> g_frame;
uint32_t g_videoFrames = 0;

// Marks every second video frame; the copy stays valid until the next read, as the real one.
int32_t Marked(int32_t result, FrameDescriptor* frame) {
    if (result != 0 || frame == nullptr ||
        (frame->type != AVFILE_FRAME_KEY && frame->type != AVFILE_FRAME_VIDEO)) {
        return result;
    }
    if (g_videoFrames++ % 2 == 0) {
        g_frame.assign(frame->data, frame->data + frame->length);
        const uint32_t trailer =
            tv::brio::WaterMark::Trailer(frame->length, tv::brio::kDefaultWaterMarkTag);
        for (int i = 0; i < 4; ++i) {
            g_frame.push_back(static_cast<uint8_t>(trailer >> (8 * i)));
        }
        frame->data = g_frame.data();
        frame->length = static_cast<uint32_t>(g_frame.size());
    }
    return result;
}

}  // namespace

TV_API int32_t AVFILE_Initialize(void) {
    return Bind<decltype(AVFILE_Initialize)>("AVFILE_Initialize")();
}

TV_API int32_t AVFILE_UnInitialize(void) {
    return Bind<decltype(AVFILE_UnInitialize)>("AVFILE_UnInitialize")();
}

TV_API int32_t AVFILE_CheckFileName(const char* path) {
    return Bind<decltype(AVFILE_CheckFileName)>("AVFILE_CheckFileName")(path);
}

TV_API int32_t AVFILE_FEOpenFile(FileRecord* file, int32_t channel, PasswordEntry* passwords,
                                 int32_t count, int32_t checkPassword, AVFILE_HANDLE* out) {
    g_videoFrames = 0;
    return Bind<decltype(AVFILE_FEOpenFile)>("AVFILE_FEOpenFile")(file, channel, passwords, count,
                                                                  checkPassword, out);
}

TV_API int32_t AVFILE_FECloseFile(AVFILE_HANDLE handle) {
    return Bind<decltype(AVFILE_FECloseFile)>("AVFILE_FECloseFile")(handle);
}

TV_API int32_t AVFILE_FEGetWaveFormat(AVFILE_HANDLE handle, WAVEFORMATEX* format,
                                      int32_t* frameLength, int32_t* codec, int32_t* reserved) {
    return Bind<decltype(AVFILE_FEGetWaveFormat)>("AVFILE_FEGetWaveFormat")(
        handle, format, frameLength, codec, reserved);
}

TV_API int32_t AVFILE_FEGetFileInfo(AVFILE_HANDLE handle, RecordFileInfo* info) {
    return Bind<decltype(AVFILE_FEGetFileInfo)>("AVFILE_FEGetFileInfo")(handle, info);
}

TV_API int32_t AVFILE_FEGetTerminalInfo(AVFILE_HANDLE /*handle*/, void* out) {
    std::memset(out, 0, AVFILE_TERMINAL_INFO_SIZE);
    static_cast<uint8_t*>(out)[90] = 1;  // the file carries a watermark
    return 0;
}

TV_API int32_t AVFILE_FESeekBegin(AVFILE_HANDLE handle) {
    g_videoFrames = 0;
    return Bind<decltype(AVFILE_FESeekBegin)>("AVFILE_FESeekBegin")(handle);
}

TV_API int32_t AVFILE_FEReadFrame(AVFILE_HANDLE handle, FrameDescriptor* result,
                                  FrameDescriptor* request) {
    return Marked(Bind<decltype(AVFILE_FEReadFrame)>("AVFILE_FEReadFrame")(handle, result, request),
                  result);
}

TV_API int32_t AVFILE_CheckWaterMark(const char* data, int32_t length) {
    return Bind<decltype(AVFILE_CheckWaterMark)>("AVFILE_CheckWaterMark")(data, length);
}
