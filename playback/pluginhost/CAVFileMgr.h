#pragma once

#include <map>
#include <memory>
#include <string>

#include "avfile.h"
#include "playback/pluginhost/CAVFile.h"
#include "playback/pluginhost/CAVFileEntity.h"

namespace tv {

// The loaded recording-file plug-ins, by file name in byte order. Every choice among them asks
// the plug-ins in that order.
class CAVFileMgr {
  public:
    CAVFileMgr() = default;
    ~CAVFileMgr() { UnloadAll(); }
    CAVFileMgr(const CAVFileMgr&) = delete;
    CAVFileMgr& operator=(const CAVFileMgr&) = delete;

    // Loads every plugin/avfile_*/libavfile_*.so below folder (with trailing '/').
    void LoadAll(const std::string& folder);
    void UnloadAll();
    size_t Count() const { return plugins_.size(); }

    // 0 and the plug-in's name when one accepts the file, else 1.
    int32_t CheckFile(const char* path, std::string* name) const;
    // The first plug-in answering 0 or 3 gives its answer and name, else 1.
    int32_t CheckFolder(const char* folder, PasswordEntry* passwords, int32_t count,
                        int32_t checkPassword, std::string* name, void* terminalInfo,
                        void* ioName) const;
    int32_t SearchDay(const char* folder, const std::string& name, void* user,
                      AVFILE_DayCallback callback) const;
    int32_t SearchFile(const char* folder, const std::string& name, void* user,
                       AVFILE_FileCallback callback) const;
    int32_t SearchEvent(const char* folder, const std::string& name, void* user,
                        AVFILE_FileCallback callback) const;
    int32_t CopyFile(const std::string& name, const char* from, const char* to,
                     int32_t failIfExists) const;

    // Opens through the named plug-in, or without a name through the first that accepts;
    // a wrong password (2) ends the search. *result is left alone for an unknown name.
    std::unique_ptr<CAVFile> OpenFile(const char* name, FileRecord* file, int32_t channel,
                                      PasswordEntry* passwords, int32_t count,
                                      int32_t checkPassword, int32_t* result) const;

  private:
    const CAVFileEntity* Find(const std::string& name) const;

    std::map<std::string, std::unique_ptr<CAVFileEntity>> plugins_;
};

}  // namespace tv
