// The exported C interface of the track file library. Handles are the addresses of the
// CGpsSaveFile objects; no exception leaves a call.
#include <memory>
#include <optional>
#include <string>

#include "common/DiagLog.h"
#include "common/WideText.h"
#include "gpsfile/CGpsSaveFile.h"
#include "gpssavefile.h"

using tv::CGpsSaveFile;

namespace {

// Every entry point returns one of these two values.
constexpr int32_t kOk = 0;
constexpr int32_t kFail = 1;

// The log goes with the library's static objects when it is unloaded; destroying it again from
// a destructor function would free it twice.
__attribute__((constructor)) void ModuleLoad() {
    // Instance may return null; the module name is set only when a log exists.
    if (tv::DiagLog* log = tv::DiagLog::Instance()) {
        log->SetModuleName("libwaypoint");
    }
}

// The handle is the object's address, so a null handle gives a null pointer and any other value is
// used as it stands.
CGpsSaveFile* FromHandle(GPSSAVEFILE_HANDLE handle) {
    return reinterpret_cast<CGpsSaveFile*>(handle);  // NOLINT(performance-no-int-to-ptr)
}

std::optional<std::string> PathOf(const wchar_t* path) {
    // A null or empty path gives nothing, and the open fails before any object is created.
    if (path == nullptr || *path == L'\0') {
        return std::nullopt;
    }
    return tv::WideToUtf8(path);
}

// Both opens: a new object that becomes the handle only when its file is open.
template <typename OpenFn>
int32_t Open(const char* call, const wchar_t* path, GPSSAVEFILE_HANDLE* handle, OpenFn open) {
    if (handle == nullptr) {
        return kFail;
    }
    std::optional<std::string> utf8 = PathOf(path);
    if (!utf8) {
        return kFail;
    }
    // The object exists before its file opens, so its own address can go to OpenRead as the handle
    // the end callback reports. If the open fails, the unique_ptr deletes it.
    auto file = std::make_unique<CGpsSaveFile>();
    // The third argument is the future handle value; the save lambda ignores it.
    if (!open(*file, *utf8, reinterpret_cast<GPSSAVEFILE_HANDLE>(file.get()))) {
        TV_LOG(2, "%s --- cannot open %s", call, utf8->c_str());
        return kFail;
    }
    *handle = reinterpret_cast<GPSSAVEFILE_HANDLE>(file.release());
    return kOk;
}

// Shared by CloseSave and CloseRead, so either call closes either kind of handle.
int32_t Close(GPSSAVEFILE_HANDLE handle) {
    CGpsSaveFile* file = FromHandle(handle);
    if (file == nullptr) {
        return kFail;
    }
    // From inside its own callback the reader would wait for itself.
    if (file->IsReaderThread()) {
        // Nothing is freed here, so the handle stays open and can be closed from another thread.
        return kFail;
    }
    // Ownership passes here, so the object is deleted after Close even if Close throws.
    std::unique_ptr<CGpsSaveFile> owned(file);
    return owned->Close() ? kOk : kFail;
}

}  // namespace

TV_API int32_t GPSSAVEFILE_Initialize(void) {
    return kOk;
}

TV_API int32_t GPSSAVEFILE_UnInitialize(void) {
    return kOk;
}

TV_API int32_t GPSSAVEFILE_OpenSave(int32_t kind, const wchar_t* path, GPSSAVEFILE_HANDLE* handle) {
    try {
        return Open("GPSSAVEFILE_OpenSave", path, handle,
                    [kind](CGpsSaveFile& file, const std::string& utf8, GPSSAVEFILE_HANDLE) {
                        return file.OpenSave(kind, utf8);
                    });
    } catch (...) {
        return kFail;
    }
}

TV_API int32_t GPSSAVEFILE_InputGPSData(GPSSAVEFILE_HANDLE handle,
                                        const _tagAVFILEGPSInfo_S* record, int64_t time) {
    CGpsSaveFile* file = FromHandle(handle);
    if (file == nullptr || record == nullptr) {
        return kFail;
    }
    try {
        return file->Input(*record, time) ? kOk : kFail;
    } catch (...) {
        return kFail;
    }
}

TV_API int32_t GPSSAVEFILE_CloseSave(GPSSAVEFILE_HANDLE handle) {
    try {
        return Close(handle);
    } catch (...) {
        return kFail;
    }
}

// The kind is ignored: the reader parses only $GPRMC lines, whatever the file holds.
TV_API int32_t GPSSAVEFILE_OpenRead(int32_t /*kind*/, const wchar_t* path,
                                    GPSSAVEFILE_HANDLE* handle) {
    try {
        return Open("GPSSAVEFILE_OpenRead", path, handle,
                    [](CGpsSaveFile& file, const std::string& utf8, GPSSAVEFILE_HANDLE self) {
                        return file.OpenRead(utf8, self);
                    });
    } catch (...) {
        return kFail;
    }
}

TV_API int32_t GPSSAVEFILE_SetGPSDataCB(GPSSAVEFILE_HANDLE handle, void* user,
                                        GPSSAVEFILE_DataCallback callback) {
    CGpsSaveFile* file = FromHandle(handle);
    if (file == nullptr) {
        return kFail;
    }
    // A handle opened for saving has no reader, so the callback is not kept, yet kOk is returned.
    file->SetDataCallback(callback, user);
    return kOk;
}

TV_API int32_t GPSSAVEFILE_ReadEnd(GPSSAVEFILE_HANDLE handle, void* user,
                                   GPSSAVEFILE_EndCallback callback) {
    CGpsSaveFile* file = FromHandle(handle);
    if (file == nullptr) {
        return kFail;
    }
    // As with the data callback, a save handle keeps nothing here but still returns kOk.
    file->SetEndCallback(callback, user);
    return kOk;
}

TV_API int32_t GPSSAVEFILE_StartRead(GPSSAVEFILE_HANDLE handle) {
    CGpsSaveFile* file = FromHandle(handle);
    if (file == nullptr) {
        return kFail;
    }
    // Lets the paused reader thread start delivering; on a save handle this does nothing.
    file->StartRead();
    return kOk;
}

TV_API int32_t GPSSAVEFILE_PauseRead(GPSSAVEFILE_HANDLE handle) {
    CGpsSaveFile* file = FromHandle(handle);
    if (file == nullptr) {
        return kFail;
    }
    // The flag is checked at the start of each pass, so a record already being delivered still
    // arrives.
    file->PauseRead();
    return kOk;
}

TV_API int32_t GPSSAVEFILE_CloseRead(GPSSAVEFILE_HANDLE handle) {
    try {
        // Same path as CloseSave; the call waits for the reader thread to end.
        return Close(handle);
    } catch (...) {
        return kFail;
    }
}
