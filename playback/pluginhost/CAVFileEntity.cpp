/*
 * Loads a recording plug-in as a shared library and calls its exported AVFILE functions through
 * pointers bound by name. Load opens the library and binds each pointer; a name the library lacks
 * leaves its pointer null, and the matching call wrapper then answers 1 instead of calling. Load
 * does not call the plug-in's initialize, so Initialize must follow it. Unload calls uninitialize,
 * clears the pointers and closes the library, and it runs again on each Load and in the
 * destructor.
 */
#include "playback/pluginhost/CAVFileEntity.h"

#include <dlfcn.h>

namespace tv {

namespace {

// Calls a bound function, or answers 1 when the plug-in does not have it.
template <typename Fn, typename... Args>
int32_t CallOr1(Fn fn, Args... args) {
    // A missing function yields 1 without touching any argument, so output buffers keep whatever
    // the caller put there.
    return fn != nullptr ? fn(args...) : 1;
}

template <typename Fn>
void Bind(void* module, const char* name, Fn* slot) {
    *slot = reinterpret_cast<Fn>(dlsym(module, name));
}

}  // namespace

// Deleter of module_, so resetting or destroying it closes the library.
void CAVFileEntity::ModuleCloser::operator()(void* module) const {
    dlclose(module);
}

CAVFileEntity::~CAVFileEntity() {
    Unload();
}

bool CAVFileEntity::Load(const std::string& path, std::string* error) {
    // Any earlier module is uninitialized and closed first, so one entity holds at most one
    // library.
    Unload();
    path_ = path;
    // RTLD_LOCAL: each plug-in keeps its own symbols; its own dependencies are found through
    // its RPATH.
    module_.reset(dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL));
    if (!module_) {
        // dlerror describes the failed dlopen and is read at once, before another dl call can
        // replace it.
        const char* message = dlerror();
        if (error != nullptr) {
            *error = message != nullptr ? message : "unknown error";
        }
        return false;
    }
    // Binding is lenient: Load succeeds even if no function is found, and each absent one answers
    // 1.
    void* m = module_.get();
    Bind(m, "AVFILE_Initialize", &fn_.initialize);
    Bind(m, "AVFILE_UnInitialize", &fn_.uninitialize);
    Bind(m, "AVFILE_CheckFileName", &fn_.checkFileName);
    Bind(m, "AVFILE_CheckFolder", &fn_.checkFolder);
    Bind(m, "AVFILE_SearchDay", &fn_.searchDay);
    Bind(m, "AVFILE_SearchFile", &fn_.searchFile);
    Bind(m, "AVFILE_SearchEvent", &fn_.searchEvent);
    Bind(m, "AVFILE_FEOpenFile", &fn_.openFile);
    Bind(m, "AVFILE_FECloseFile", &fn_.closeFile);
    Bind(m, "AVFILE_FEGetWaveFormat", &fn_.getWaveFormat);
    Bind(m, "AVFILE_FEGetFileInfo", &fn_.getFileInfo);
    Bind(m, "AVFILE_FEGetIOName", &fn_.getIOName);
    Bind(m, "AVFILE_FEGetTerminalInfo", &fn_.getTerminalInfo);
    Bind(m, "AVFILE_FESeekBegin", &fn_.seekBegin);
    Bind(m, "AVFILE_FEReadFrame", &fn_.readFrame);
    Bind(m, "AVFILE_FESeekIFrame", &fn_.seekIFrame);
    Bind(m, "AVFILE_FEBackwardIFrame", &fn_.backwardIFrame);
    Bind(m, "AVFILE_FEForwardIFrame", &fn_.forwardIFrame);
    Bind(m, "AVFILE_CheckWaterMark", &fn_.checkWaterMark);
    Bind(m, "AVFILE_FECopyFile", &fn_.copyFile);
    return true;
}

void CAVFileEntity::Unload() {
    // uninitialize runs only while the library is still mapped. Clearing fn_ before dlclose makes
    // later calls answer 1 instead of jumping into unmapped code.
    if (module_ && fn_.uninitialize != nullptr) {
        fn_.uninitialize();
    }
    fn_ = Functions{};
    module_.reset();
}

void CAVFileEntity::Initialize() const {
    if (fn_.initialize != nullptr) {
        fn_.initialize();
    }
}

int32_t CAVFileEntity::CheckFileName(const char* path) const {
    return CallOr1(fn_.checkFileName, path);
}
int32_t CAVFileEntity::CheckFolder(const char* folder, PasswordEntry* passwords, int32_t count,
                                   int32_t checkPassword, void* terminalInfo, void* ioName) const {
    return CallOr1(fn_.checkFolder, folder, passwords, count, checkPassword, terminalInfo, ioName);
}
int32_t CAVFileEntity::SearchDay(const char* folder, void* user,
                                 AVFILE_DayCallback callback) const {
    return CallOr1(fn_.searchDay, folder, user, callback);
}
int32_t CAVFileEntity::SearchFile(const char* folder, void* user,
                                  AVFILE_FileCallback callback) const {
    return CallOr1(fn_.searchFile, folder, user, callback);
}
int32_t CAVFileEntity::SearchEvent(const char* folder, void* user,
                                   AVFILE_FileCallback callback) const {
    return CallOr1(fn_.searchEvent, folder, user, callback);
}
int32_t CAVFileEntity::OpenFile(FileRecord* file, int32_t channel, PasswordEntry* passwords,
                                int32_t count, int32_t checkPassword, AVFILE_HANDLE* out) const {
    return CallOr1(fn_.openFile, file, channel, passwords, count, checkPassword, out);
}
// Called by CAVFile::Close with the handle that OpenFile wrote out.
int32_t CAVFileEntity::CloseFile(AVFILE_HANDLE handle) const {
    return CallOr1(fn_.closeFile, handle);
}
int32_t CAVFileEntity::GetWaveFormat(AVFILE_HANDLE handle, WAVEFORMATEX* format,
                                     int32_t* frameLength, int32_t* codec,
                                     int32_t* parameter) const {
    return CallOr1(fn_.getWaveFormat, handle, format, frameLength, codec, parameter);
}
int32_t CAVFileEntity::GetFileInfo(AVFILE_HANDLE handle, RecordFileInfo* info) const {
    return CallOr1(fn_.getFileInfo, handle, info);
}
int32_t CAVFileEntity::GetIOName(AVFILE_HANDLE handle, void* out) const {
    return CallOr1(fn_.getIOName, handle, out);
}
int32_t CAVFileEntity::GetTerminalInfo(AVFILE_HANDLE handle, void* out) const {
    return CallOr1(fn_.getTerminalInfo, handle, out);
}
int32_t CAVFileEntity::SeekBegin(AVFILE_HANDLE handle) const {
    return CallOr1(fn_.seekBegin, handle);
}
int32_t CAVFileEntity::ReadFrame(AVFILE_HANDLE handle, FrameDescriptor* result,
                                 FrameDescriptor* request) const {
    return CallOr1(fn_.readFrame, handle, result, request);
}
// Receives the time already split by CAVFile::SeekKeyFrame into its low and high 32-bit words.
int32_t CAVFileEntity::SeekIFrame(AVFILE_HANDLE handle, uint32_t timeLow, uint32_t timeHigh) const {
    return CallOr1(fn_.seekIFrame, handle, timeLow, timeHigh);
}
int32_t CAVFileEntity::BackwardIFrame(AVFILE_HANDLE handle, FrameDescriptor* result,
                                      FrameDescriptor* request) const {
    return CallOr1(fn_.backwardIFrame, handle, result, request);
}
int32_t CAVFileEntity::ForwardIFrame(AVFILE_HANDLE handle, FrameDescriptor* result,
                                     FrameDescriptor* request) const {
    return CallOr1(fn_.forwardIFrame, handle, result, request);
}
int32_t CAVFileEntity::CheckWaterMark(const char* data, int32_t length) const {
    return CallOr1(fn_.checkWaterMark, data, length);
}
int32_t CAVFileEntity::CopyFile(const char* from, const char* to, int32_t failIfExists) const {
    return CallOr1(fn_.copyFile, from, to, failIfExists);
}

}  // namespace tv
