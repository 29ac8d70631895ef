/*
 * Writes one module's diagnostic lines to rotating files and keeps the log folder within a size
 * budget. Instance publishes one DiagLog per shared object through an atomic pointer. Write and
 * WriteDump filter by level through Accepts, which rereads LEVEL and SIZE from LOG.INI on a timer,
 * then format the text and hand it to AppendLine. AppendLine, under the re-entrant lock, opens or
 * rotates the file, pruning the oldest files first, and appends a time-stamped CRLF line; any
 * failure drops the message.
 */
#include "common/DiagLog.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <vector>

#include "common/CAutoLock.h"
#include "common/HexDump.h"
#include "common/IniFile.h"
#include "common/TimeConv.h"
#include "common/Utils.h"

namespace tv {

namespace fs = std::filesystem;

namespace {

constexpr uint32_t kListingBudgetMs = 1000;
constexpr uint32_t kDeletingBudgetMs = 3000;

// current is read without the mutex on every Instance call, log owns the object, and destroyed
// keeps a later Instance from creating a new log after DestroyInstance.
struct ModuleLog {
    std::mutex mutex;
    std::unique_ptr<DiagLog> log;
    std::atomic<DiagLog*> current{nullptr};
    bool destroyed = false;
};

// One per shared object: the symbols of this library are hidden.
ModuleLog& Module() {
    static ModuleLog module;
    return module;
}

// Modification time as FAT stores it: local time, two-second steps.
uint32_t DosStamp(const fs::path& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        // 0 when stat fails, so such files sort as the oldest.
        return 0;
    }
    SYSTEMTIME t = LocalSystemTime(st.st_mtime);
    // Years since 1980 fill the top seven bits, then month and day, with the time in the low half,
    // so comparing stamps as numbers orders them by time; 10:30:45 gives a time half of (10 << 11)
    // | (30 << 5) | 22 = 21462.
    uint32_t date = static_cast<uint32_t>(((t.wYear - 1980) << 9) | (t.wMonth << 5) | t.wDay);
    uint32_t time = static_cast<uint32_t>((t.wHour << 11) | (t.wMinute << 5) | (t.wSecond / 2));
    return (date << 16) | time;
}

}  // namespace

DiagLog* DiagLog::Instance() {
    ModuleLog& module = Module();
    // Fast path: once published, the log is returned without taking the mutex.
    if (DiagLog* log = module.current.load(std::memory_order_acquire)) {
        return log;
    }
    std::lock_guard lock(module.mutex);
    // After DestroyInstance nothing is recreated and null is returned.
    if (!module.log && !module.destroyed) {
        module.log = std::make_unique<DiagLog>(DefaultConfig());
        module.current.store(module.log.get(), std::memory_order_release);
    }
    return module.log.get();
}

void DiagLog::DestroyInstance() {
    ModuleLog& module = Module();
    std::lock_guard lock(module.mutex);
    module.current.store(nullptr, std::memory_order_release);
    module.log.reset();
    module.destroyed = true;
}

DiagLog::Config DiagLog::DefaultConfig() {
    Config config;
    config.settingsPath = ExeFolder() + "LOG.INI";
    config.folder = ExeFolder() + "Log/";
    // When the program folder is not writable the log goes to XDG_DATA_HOME if set and non-empty,
    // else HOME/.local/share, else /tmp, each with tarnview/Log/ appended; the settings path stays
    // beside the program.
    if (::access(ExeFolder().c_str(), W_OK) != 0) {
        const char* data = std::getenv("XDG_DATA_HOME");
        const char* home = std::getenv("HOME");
        std::string base = data != nullptr && *data != '\0' ? std::string(data)
                           : home != nullptr                ? std::string(home) + "/.local/share"
                                                            : std::string("/tmp");
        config.folder = base + "/tarnview/Log/";
    }
    config.exeName = ExeName();
    config.tickMs = [] { return TickCountMs(); };
    config.localTime = [] { return LocalTimeNow(); };
    return config;
}

int DiagLog::ClampSize(int sizeMiB) {
    // 5 and 2000 both give the default 5; 100 stays 100.
    return sizeMiB < 6 || sizeMiB > 1024 ? kDefaultSizeMiB : sizeMiB;
}

DiagLog::DiagLog(Config config) : config_(std::move(config)) {
    // A Config without clocks still works: the system clocks fill in.
    if (!config_.tickMs) {
        config_.tickMs = [] { return TickCountMs(); };
    }
    if (!config_.localTime) {
        config_.localTime = [] { return LocalTimeNow(); };
    }
    if (!config_.folder.empty() && config_.folder.back() != '/') {
        config_.folder += '/';
    }
    // The creation time becomes part of every file name this log opens.
    created_ = config_.localTime();
    ReloadSettings();
}

DiagLog::~DiagLog() = default;

void DiagLog::SetModuleName(std::string_view name) {
    CAutoLock lock(&lock_);
    // Cut to kNameSize - 1 = 259 characters.
    module_ = std::string(name.substr(0, kNameSize - 1));
}

std::string DiagLog::CurrentFile() const {
    CAutoLock lock(&lock_);
    // Empty until a line has been written, since the file opens lazily.
    return file_.Valid() ? currentFile_ : std::string();
}

void DiagLog::ReloadSettings() {
    lastReadTick_ = config_.tickMs();
    level_ = IniFile::GetInt(config_.settingsPath, "LOG", "LEVEL", kDefaultLevel);
    sizeMiB_ = ClampSize(IniFile::GetInt(config_.settingsPath, "LOG", "SIZE", kDefaultSizeMiB));
}

bool DiagLog::Accepts(int level) {
    // Rereads LOG.INI at most once per kReloadMs, so edits take effect within a minute without a
    // file read on every message.
    if (ElapsedCheck(lastReadTick_, kReloadMs, config_.tickMs())) {
        ReloadSettings();
    }
    // A message passes when its level is at least LEVEL.
    return level >= level_;
}

void DiagLog::Write(int level, const char* format, ...) {
    va_list args;
    va_start(args, format);
    WriteV(level, format, args);
    va_end(args);
}

void DiagLog::WriteV(int level, const char* format, va_list args) {
    // Filtering comes before formatting, so a rejected message costs no vsnprintf.
    if (format == nullptr || !Accepts(level)) {
        return;
    }
    char message[kTextSize];
    // Messages are cut to kTextSize - 1 characters.
    std::vsnprintf(message, sizeof message, format, args);
    AppendLine(message);
}

void DiagLog::WriteDump(int level, const void* data, size_t length, const char* format, ...) {
    if (!Accepts(level)) {
        return;
    }
    std::string line;
    if (format != nullptr) {
        char prefix[kTextSize];
        va_list args;
        va_start(args, format);
        std::vsnprintf(prefix, sizeof prefix, format, args);
        va_end(args);
        line = prefix;
        line += "  ";
    }
    // The hex gets what is left of the line: a 40-character prefix leaves room 10200, so at most
    // 5099 bytes are dumped; a prefix filling the line leaves room 2 and no hex.
    size_t room = line.size() + 2 < kTextSize ? kTextSize - line.size() : 2;
    line += HexDump(data, length, room);
    AppendLine(line.c_str());
}

void DiagLog::AppendLine(const char* message) {
    CAutoLock lock(&lock_);
    // Opens on the first line; once more than kRotateBytes (1 MiB) went to the current file, it is
    // closed and a new one opened, whose name carries the new opening time.
    if (!file_.Valid()) {
        OpenFile();
    } else if (written_ > kRotateBytes) {
        file_.Reset();
        OpenFile();
    }
    if (!file_.Valid()) {
        return;
    }
    SYSTEMTIME t = config_.localTime();
    char stamp[64];
    std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02d   %02d:%02d:%02d   ", t.wYear, t.wMonth,
                  t.wDay, t.wHour, t.wMinute, t.wSecond);
    std::string line = std::string(stamp) + message + "\r\n";
    // A failed or short write is not retried; only bytes actually written count toward rotation.
    ssize_t n = ::write(file_.Get(), line.data(), line.size());
    if (n > 0) {
        written_ += static_cast<uint64_t>(n);
    }
}

std::string DiagLog::FileName(const SYSTEMTIME& opened) const {
    const SYSTEMTIME& c = created_;
    char times[128];
    std::snprintf(times, sizeof times,
                  "----%4d-%02d-%02d %02d-%02d-%02d----%4d-%02d-%02d %02d-%02d-%02d.log", c.wYear,
                  c.wMonth, c.wDay, c.wHour, c.wMinute, c.wSecond, opened.wYear, opened.wMonth,
                  opened.wDay, opened.wHour, opened.wMinute, opened.wSecond);
    // Folder, program name, "----", module name, then the creation and opening times.
    return config_.folder + config_.exeName + "----" + module_ + times;
}

void DiagLog::OpenFile() {
    // Pruning runs before each open, so the folder budget is checked once per new file.
    PruneFolder();
    std::string path = FileName(config_.localTime());
    if (!CreateFolderPath(config_.folder)) {
        return;
    }
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) {
        return;
    }
    file_.Reset(fd);
    currentFile_ = path;
    struct stat st {};
    // O_APPEND may reopen an existing file of the same name (opened within the same second);
    // starting from its size keeps the rotation count right.
    written_ = ::fstat(fd, &st) == 0 ? static_cast<uint64_t>(st.st_size) : 0;
}

void DiagLog::PruneFolder() {
    struct Entry {
        fs::path path;
        uint64_t size;
        uint32_t stamp;
    };
    std::vector<Entry> entries;
    uint64_t total = 0;
    bool slow = false;
    uint32_t start = config_.tickMs();
    std::error_code ec;
    fs::directory_iterator it(config_.folder, ec);
    // Errors end the listing quietly; directories are skipped.
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        std::error_code typeError;
        if (it->is_directory(typeError)) {
            continue;
        }
        // Once listing has taken longer than kListingBudgetMs, sizes are no longer read and the
        // prune goes slow: the total is then unknown.
        if (!slow && ElapsedCheck(start, kListingBudgetMs, config_.tickMs())) {
            slow = true;
        }
        uint64_t size = 0;
        if (!slow) {
            std::error_code sizeError;
            uintmax_t s = fs::file_size(it->path(), sizeError);
            size = sizeError ? 0 : s;
        }
        entries.push_back({it->path(), size, DosStamp(it->path())});
        total += size;
    }
    uint64_t budget = static_cast<uint64_t>(sizeMiB_) * 1048576;
    // Nothing to do within budget; SIZE 5 allows 5242880 bytes.
    if (total < budget && !slow) {
        return;
    }
    // Oldest first by DOS stamp; equal stamps (same two seconds) fall back to path order.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        return a.stamp != b.stamp ? a.stamp < b.stamp : a.path < b.path;
    });
    uint32_t deleting = config_.tickMs();
    for (const Entry& entry : entries) {
        // Deleting stops after kDeletingBudgetMs in any case; in slow mode that time limit is the
        // only stop.
        if (ElapsedCheck(deleting, kDeletingBudgetMs, config_.tickMs())) {
            break;
        }
        std::error_code removeError;
        // A file that cannot be removed is skipped and its size still counts.
        if (!fs::remove(entry.path, removeError)) {
            continue;
        }
        total -= entry.size;
        if (!slow && total < budget) {
            break;
        }
    }
}

}  // namespace tv
