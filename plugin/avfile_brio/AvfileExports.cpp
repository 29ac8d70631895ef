// The AVFILE functions of this plug-in: thin wrappers that check their arguments and hand the
// work to the search object and the readers.
#include <cstring>
#include <memory>

#include "BrioSettings.h"
#include "CFileSearchOrca.h"
#include "CRecFile.h"
#include "FileCopy.h"
#include "RecordFileName.h"
#include "WaterMark.h"
#include "avfile.h"
#include "common/DiagLog.h"

using tv::brio::CFileSearchOrca;
using tv::brio::CRecFile;

namespace {

// The log goes with the library's static objects when it is unloaded; destroying it again from
// a destructor function would free it twice.
__attribute__((constructor)) void ModuleLoaded() {
    // Instance may return null, and the name is set only when a log exists.
    if (tv::DiagLog* log = tv::DiagLog::Instance()) {
        log->SetModuleName("libavfile_brio");
    }
}

// The one search object of the process, created on first use.
CFileSearchOrca& Search() {
    // A function-local static is constructed on the first call, its start-up is thread-safe in
    // C++11, and it lives until the library's static objects are destroyed.
    static CFileSearchOrca search;
    return search;
}

// A handle is the CRecFile pointer released by AVFILE_FEOpenFile; the cast is not checked.
CRecFile* Reader(AVFILE_HANDLE handle) {
    return static_cast<CRecFile*>(handle);
}

}  // namespace

// There is nothing to set up here; the search object is created on first use.
int32_t AVFILE_Initialize(void) {
    TV_LOG(2, "AVFILE_Initialize");
    return 0;
}

int32_t AVFILE_UnInitialize(void) {
    return 0;
}

int32_t AVFILE_CheckFileName(const char* path) {
    TV_LOG(2, "AVFILE_CheckFileName");
    // As in every function here, 0 means success or accepted and nonzero means failure or
    // rejected.
    if (path == nullptr) {
        return 1;
    }
    return tv::brio::RecordFileName::Test(path) ? 0 : 1;
}

int32_t AVFILE_CheckFolder(const char* folder, PasswordEntry* passwords, int32_t count,
                           int32_t checkPassword, void* terminalInfoOut, void* ioNameOut) {
    if (folder == nullptr) {
        return 1;
    }
    return Search().CheckFolder(folder, passwords, count, checkPassword, terminalInfoOut,
                                ioNameOut);
}

int32_t AVFILE_SearchDay(const char* folder, void* user, AVFILE_DayCallback callback) {
    if (folder == nullptr) {
        return 1;
    }
    return Search().SearchDay(folder, user, callback);
}

int32_t AVFILE_SearchFile(const char* folder, void* user, AVFILE_FileCallback callback) {
    if (folder == nullptr) {
        return 1;
    }
    return Search().SearchFile(folder, user, callback);
}

int32_t AVFILE_SearchEvent(const char* folder, void* user, AVFILE_FileCallback callback) {
    if (folder == nullptr) {
        return 1;
    }
    return Search().SearchEvent(folder, user, callback);
}

int32_t AVFILE_FEOpenFile(FileRecord* file, int32_t channel, PasswordEntry* passwords,
                          int32_t count, int32_t checkPassword, AVFILE_HANDLE* out) {
    TV_LOG(2, "AVFILE_FEOpenFile");
    if (file == nullptr || out == nullptr) {
        return 1;
    }
    // The result is preset to 1, so a failed open that leaves it unset still reports an error.
    int result = 1;
    std::unique_ptr<CRecFile> reader =
        Search().Open(*file, channel, passwords, count, checkPassword, result);
    if (!reader) {
        // When Open fails, its own error code goes back to the caller.
        return result;
    }
    *out = reader.release();
    // The reader's ownership passes to the caller through the raw handle until AVFILE_FECloseFile.
    return 0;
}

int32_t AVFILE_FECloseFile(AVFILE_HANDLE handle) {
    if (handle == nullptr) {
        return 1;
    }
    // The unique_ptr takes ownership back, so the reader is deleted right after Close and the
    // handle is invalid from then on.
    std::unique_ptr<CRecFile> reader(Reader(handle));
    reader->Close();
    return 0;
}

int32_t AVFILE_FEGetWaveFormat(AVFILE_HANDLE handle, WAVEFORMATEX* format, int32_t* frameLength,
                               int32_t* codec, int32_t* reserved) {
    if (handle == nullptr) {
        return 1;
    }
    const AudioFormat& audio = Reader(handle)->audioFormat();
    // Each output pointer is optional; a null one is simply not filled.
    if (format != nullptr) {
        *format = audio.format;
        // What the decoders hand on is always 16-bit PCM.
        format->wBitsPerSample = 16;
        // The block alignment is channels × 2 bytes per 16-bit sample, so stereo gives 4.
        format->nBlockAlign = static_cast<uint16_t>(format->nChannels * 2);
    }
    if (frameLength != nullptr) {
        *frameLength = audio.frameLength;
    }
    if (codec != nullptr) {
        *codec = audio.codec;
    }
    if (reserved != nullptr) {
        *reserved = 0;
    }
    return 0;
}

int32_t AVFILE_FEGetFileInfo(AVFILE_HANDLE handle, RecordFileInfo* info) {
    if (handle == nullptr || info == nullptr) {
        return 1;
    }
    *info = Reader(handle)->fileInfo();
    return 0;
}

int32_t AVFILE_FEGetIOName(AVFILE_HANDLE handle, void* out) {
    if (handle == nullptr || out == nullptr) {
        return 1;
    }
    // IoName writes into the caller's buffer; its size is not checked here.
    return Reader(handle)->IoName(static_cast<uint8_t*>(out)) ? 0 : 1;
}

int32_t AVFILE_FEGetTerminalInfo(AVFILE_HANDLE handle, void* out) {
    if (handle == nullptr || out == nullptr) {
        return 1;
    }
    return Reader(handle)->TerminalInfo(static_cast<uint8_t*>(out)) ? 0 : 1;
}

int32_t AVFILE_FESeekBegin(AVFILE_HANDLE handle) {
    if (handle == nullptr) {
        return 1;
    }
    return Reader(handle)->SeekBegin();
}

int32_t AVFILE_FEReadFrame(AVFILE_HANDLE handle, FrameDescriptor* result,
                           FrameDescriptor* request) {
    if (handle == nullptr || result == nullptr) {
        return 1;
    }
    // A null request is replaced by a zeroed descriptor.
    FrameDescriptor normal{};
    return Reader(handle)->ReadFrame(*result, request != nullptr ? *request : normal);
}

int32_t AVFILE_FESeekIFrame(AVFILE_HANDLE handle, uint32_t timeLow, uint32_t timeHigh) {
    if (handle == nullptr) {
        return 1;
    }
    // The 64-bit time is rebuilt from two halves: high 1 and low 5 give 0x100000005.
    return Reader(handle)->SeekTime((static_cast<uint64_t>(timeHigh) << 32) | timeLow);
}

int32_t AVFILE_FEBackwardIFrame(AVFILE_HANDLE handle, FrameDescriptor* result,
                                FrameDescriptor* request) {
    if (handle == nullptr || result == nullptr) {
        return 1;
    }
    FrameDescriptor normal{};
    return Reader(handle)->NextKeyFrame(*result, request != nullptr ? *request : normal);
}

int32_t AVFILE_FEForwardIFrame(AVFILE_HANDLE handle, FrameDescriptor* result,
                               FrameDescriptor* request) {
    if (handle == nullptr || result == nullptr) {
        return 1;
    }
    FrameDescriptor normal{};
    return Reader(handle)->PrevKeyFrame(*result, request != nullptr ? *request : normal);
}

int32_t AVFILE_CheckWaterMark(const char* data, int32_t length) {
    // Fewer than 4 bytes are rejected before the watermark is examined.
    if (length < 4) {
        return 1;
    }
    return tv::brio::WaterMark::Check(reinterpret_cast<const uint8_t*>(data),
                                      static_cast<size_t>(length),
                                      tv::brio::BrioSettings::Current().waterMarkTag())
               ? 0
               : 1;
}

int32_t AVFILE_FECopyFile(const char* from, const char* to, int32_t failIfExists) {
    // Only the low byte of failIfExists counts, so 0x100 is taken as false.
    return tv::brio::FileCopy::Copy(from, to, (failIfExists & 0xff) != 0) ? 0 : 1;
}
