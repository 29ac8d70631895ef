#pragma once

#include <optional>
#include <string>
#include <vector>

#include "CFileAviBrio.h"
#include "CRecSearch.h"

namespace tv::brio {

// Cards with day folders ("20150109_..." or "2015-01-09"), optional "video/" and "alarm/"
// subfolders, and one file per channel (or one composite file) per recording.
class CFileSearchOrca : public CRecSearch {
  public:
    // Per-channel files whose name times lie closer than this belong to one recording.
    static constexpr int64_t kGroupSeconds = 5;
    // Subfolder levels a search follows at most (a link loop must not recurse for ever).
    static constexpr int kMaxDepth = 16;

    int CheckFolder(const std::string& folder, const PasswordEntry* passwords, int count,
                    int checkPassword, void* terminalInfoOut, void* ioNameOut) override;
    std::unique_ptr<CRecFile> Open(const FileRecord& file, int channel,
                                   const PasswordEntry* passwords, int count, int checkPassword,
                                   int& result) override;
    int SearchDay(const std::string& folder, void* user, AVFILE_DayCallback callback) override;
    int SearchFile(const std::string& folder, void* user, AVFILE_FileCallback callback) override;
    int SearchEvent(const std::string& folder, void* user, AVFILE_FileCallback callback) override;

    // A day folder's date: "20150109_..." or "2015-01-09" with any non-digit separators.
    static std::optional<DayRecord> ParseDay(const std::string& name);
    // The dash form that the folder check accepts: "YYYY-MM-DD...".
    static bool IsDashDateFolder(const std::string& name);

  private:
    struct FileEntry {
        std::string path;
        SYSTEMTIME time{};
        int channel = 0;
    };
    struct CheckArgs {
        const PasswordEntry* passwords;
        int count;
        int checkPassword;
        void* terminalInfoOut;
        void* ioNameOut;
    };

    std::unique_ptr<CFileAviBrio> OpenBrio(const std::string& path, int channel,
                                           const PasswordEntry* passwords, int count,
                                           int checkPassword, int& result);
    std::vector<FileEntry> Collect(const std::string& folder);
    // Groups and delivers; false when the callback asked to stop.
    bool Deliver(std::vector<FileEntry> entries, void* user, AVFILE_FileCallback callback);
    bool Describe(SearchResult& result, uint8_t& composite);
    int SearchFileIn(const std::string& folder, void* user, AVFILE_FileCallback callback, int depth,
                     bool& stopped);
    std::optional<int> CheckLevel(const std::string& folder, const CheckArgs& args, int depth);
    std::optional<int> CheckTree(const std::string& folder, const CheckArgs& args, int depth);
};

}  // namespace tv::brio
