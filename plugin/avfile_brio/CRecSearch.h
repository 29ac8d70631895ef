#pragma once

#include <memory>

#include "CRecFile.h"
#include "avfile.h"

namespace tv::brio {

// The folder and file-name knowledge of one recorder family: it finds recording days and
// recordings on a card and creates the readers for its files.
class CRecSearch {
  public:
    virtual ~CRecSearch() = default;

    // 0 a recording opened, 2 wrong password, 1 nothing.
    virtual int CheckFolder(const std::string& folder, const PasswordEntry* passwords, int count,
                            int checkPassword, void* terminalInfoOut, void* ioNameOut) = 0;
    // A reader for the file, or null with result set (1 failure, 2 wrong password).
    virtual std::unique_ptr<CRecFile> Open(const FileRecord& file, int channel,
                                           const PasswordEntry* passwords, int count,
                                           int checkPassword, int& result) = 0;
    virtual int SearchDay(const std::string& folder, void* user, AVFILE_DayCallback callback) = 0;
    virtual int SearchFile(const std::string& folder, void* user, AVFILE_FileCallback callback) = 0;
    virtual int SearchEvent(const std::string& folder, void* user,
                            AVFILE_FileCallback callback) = 0;
};

}  // namespace tv::brio
