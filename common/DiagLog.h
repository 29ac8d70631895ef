#pragma once

#include <atomic>
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "common/CMutexLock.h"
#include "common/UniqueFd.h"
#include "wintypes.h"

namespace tv {

// The diagnostic log of one module: rotating text files in a "Log/" folder beside the program,
// with a level filter and a size budget for the folder, both read from "LOG.INI" beside the
// program and reread at most once a minute. Every failure is silent: the message is lost.
class DiagLog {
  public:
    struct Config {
        std::string settingsPath;               // LOG.INI
        std::string folder;                     // log folder, with trailing '/'
        std::string exeName;                    // program name without folder and extension
        std::function<uint32_t()> tickMs;       // a wrapping millisecond tick count
        std::function<SYSTEMTIME()> localTime;  // local wall-clock time
    };

    static constexpr int kDefaultLevel = 2;
    static constexpr int kDefaultSizeMiB = 5;
    static constexpr uint32_t kReloadMs = 60000;
    static constexpr uint64_t kRotateBytes = 0x100000;
    static constexpr size_t kTextSize = 10240;
    static constexpr size_t kNameSize = 260;

    // The module's log, created on first call; null once destroyed.
    static DiagLog* Instance();
    // Ends the module's log early. At unload the log goes with the module's other statics by
    // itself: calling this from a library destructor function would run after that.
    static void DestroyInstance();
    // The configuration of the program's own log: LOG.INI and Log/ beside the executable (the
    // log folder falls back to the per-user data folder when the program folder is read-only).
    static Config DefaultConfig();

    explicit DiagLog(Config config);
    ~DiagLog();
    DiagLog(const DiagLog&) = delete;
    DiagLog& operator=(const DiagLog&) = delete;

    void SetModuleName(std::string_view name);
    void Write(int level, const char* format, ...) __attribute__((format(printf, 3, 4)));
    void WriteV(int level, const char* format, va_list args);
    // Prefix (if any), two spaces, then the data as hex, cut to fit one line.
    void WriteDump(int level, const void* data, size_t length, const char* format = nullptr, ...)
        __attribute__((format(printf, 5, 6)));

    void SetLevel(int level) { level_ = level; }
    void SetSize(int sizeMiB) { sizeMiB_ = ClampSize(sizeMiB); }
    int Level() const { return level_; }
    int SizeMiB() const { return sizeMiB_; }
    std::string CurrentFile() const;

    // SIZE outside 6..1024 becomes the default.
    static int ClampSize(int sizeMiB);

  private:
    bool Accepts(int level);
    void ReloadSettings();
    void AppendLine(const char* message);
    void OpenFile();
    void PruneFolder();
    std::string FileName(const SYSTEMTIME& opened) const;

    Config config_;
    std::atomic<int> level_{kDefaultLevel};
    std::atomic<int> sizeMiB_{kDefaultSizeMiB};
    std::atomic<uint32_t> lastReadTick_{0};

    mutable CMutexLock lock_;
    std::string module_ = "unknow";
    std::string currentFile_;
    SYSTEMTIME created_{};
    UniqueFd file_;
    uint64_t written_ = 0;
};

}  // namespace tv

// Shorthand for the module's log; skipped when there is no instance.
#define TV_LOG(level, ...)                                      \
    do {                                                        \
        if (::tv::DiagLog* tv_log_ = ::tv::DiagLog::Instance()) \
            tv_log_->Write((level), __VA_ARGS__);               \
    } while (0)
