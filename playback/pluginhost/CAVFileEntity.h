/*
 * Wraps one dynamically loaded recording-file plug-in. Load opens the library into module_,
 * records its path and binds each export it finds into fn_. Each public method forwards its
 * arguments unchanged to the matching pointer. Unload, or the ModuleCloser deleter, lets the
 * library go. A caller loads first, then calls Initialize once before the other functions, which
 * is the order CAVFileMgr::LoadAll follows. Entities can be neither copied nor moved, so owners
 * hold them through pointers, as the manager's map of unique_ptr does.
 */
#pragma once

#include <memory>
#include <string>

#include "avfile.h"

namespace tv {

// One loaded recording-file plug-in. Every call goes through a wrapper that answers 1 when the
// plug-in lacks that function, so no export is mandatory.
class CAVFileEntity {
  public:
    // Leaves module_ empty and every pointer in fn_ null until Load succeeds.
    CAVFileEntity() = default;
    ~CAVFileEntity();
    // A deleted copy constructor also suppresses the implicit move, so an entity stays at one
    // address for as long as the handles and CAVFile objects that point at it.
    CAVFileEntity(const CAVFileEntity&) = delete;
    CAVFileEntity& operator=(const CAVFileEntity&) = delete;

    // Loads the library and binds the functions; false (with the loader's message in error) when
    // it cannot be loaded.
    bool Load(const std::string& path, std::string* error);
    // Calls the plug-in's uninitialise, releases the library and clears the functions.
    void Unload();
    // The reference lives as long as the entity; it holds the string given to the last successful
    // Load.
    const std::string& Path() const { return path_; }

    // Const like every forwarder, because it changes no member of the wrapper, only the plug-in's
    // own state.
    void Initialize() const;
    int32_t CheckFileName(const char* path) const;
    int32_t CheckFolder(const char* folder, PasswordEntry* passwords, int32_t count,
                        int32_t checkPassword, void* terminalInfo, void* ioName) const;
    int32_t SearchDay(const char* folder, void* user, AVFILE_DayCallback callback) const;
    int32_t SearchFile(const char* folder, void* user, AVFILE_FileCallback callback) const;
    int32_t SearchEvent(const char* folder, void* user, AVFILE_FileCallback callback) const;
    // On 0 the plug-in's handle is written to *out; the manager pairs that handle with this
    // entity, so later calls on the handle must go through the same entity.
    int32_t OpenFile(FileRecord* file, int32_t channel, PasswordEntry* passwords, int32_t count,
                     int32_t checkPassword, AVFILE_HANDLE* out) const;
    int32_t CloseFile(AVFILE_HANDLE handle) const;
    int32_t GetWaveFormat(AVFILE_HANDLE handle, WAVEFORMATEX* format, int32_t* frameLength,
                          int32_t* codec, int32_t* parameter) const;
    int32_t GetFileInfo(AVFILE_HANDLE handle, RecordFileInfo* info) const;
    int32_t GetIOName(AVFILE_HANDLE handle, void* out) const;
    int32_t GetTerminalInfo(AVFILE_HANDLE handle, void* out) const;
    int32_t SeekBegin(AVFILE_HANDLE handle) const;
    int32_t ReadFrame(AVFILE_HANDLE handle, FrameDescriptor* result,
                      FrameDescriptor* request) const;
    int32_t SeekIFrame(AVFILE_HANDLE handle, uint32_t timeLow, uint32_t timeHigh) const;
    int32_t BackwardIFrame(AVFILE_HANDLE handle, FrameDescriptor* result,
                           FrameDescriptor* request) const;
    int32_t ForwardIFrame(AVFILE_HANDLE handle, FrameDescriptor* result,
                          FrameDescriptor* request) const;
    int32_t CheckWaterMark(const char* data, int32_t length) const;
    int32_t CopyFile(const char* from, const char* to, int32_t failIfExists) const;

  private:
    // Each pointer takes its exact type from the export's declaration in avfile.h via decltype, so
    // a signature change there shows up here at compile time; a pointer left null marks an export
    // the library does not provide.
    struct Functions {
        decltype(&AVFILE_Initialize) initialize = nullptr;
        decltype(&AVFILE_UnInitialize) uninitialize = nullptr;
        decltype(&AVFILE_CheckFileName) checkFileName = nullptr;
        decltype(&AVFILE_CheckFolder) checkFolder = nullptr;
        decltype(&AVFILE_SearchDay) searchDay = nullptr;
        decltype(&AVFILE_SearchFile) searchFile = nullptr;
        decltype(&AVFILE_SearchEvent) searchEvent = nullptr;
        decltype(&AVFILE_FEOpenFile) openFile = nullptr;
        decltype(&AVFILE_FECloseFile) closeFile = nullptr;
        decltype(&AVFILE_FEGetWaveFormat) getWaveFormat = nullptr;
        decltype(&AVFILE_FEGetFileInfo) getFileInfo = nullptr;
        decltype(&AVFILE_FEGetIOName) getIOName = nullptr;
        decltype(&AVFILE_FEGetTerminalInfo) getTerminalInfo = nullptr;
        decltype(&AVFILE_FESeekBegin) seekBegin = nullptr;
        decltype(&AVFILE_FEReadFrame) readFrame = nullptr;
        decltype(&AVFILE_FESeekIFrame) seekIFrame = nullptr;
        decltype(&AVFILE_FEBackwardIFrame) backwardIFrame = nullptr;
        decltype(&AVFILE_FEForwardIFrame) forwardIFrame = nullptr;
        decltype(&AVFILE_CheckWaterMark) checkWaterMark = nullptr;
        decltype(&AVFILE_FECopyFile) copyFile = nullptr;
    };
    // Deleter for module_, so the library handle is released when the entity is destroyed even
    // without an explicit Unload.
    struct ModuleCloser {
        void operator()(void* module) const;
    };

    // Declared before fn_ and path_, so it is destroyed after them.
    std::unique_ptr<void, ModuleCloser> module_;
    Functions fn_;
    std::string path_;
};

}  // namespace tv
