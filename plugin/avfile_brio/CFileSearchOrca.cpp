/*
 * Finds and checks the recorders' files under a folder tree. SearchDay reports each subfolder
 * whose name parses as a date. SearchFile looks at each folder and its "video" and "alarm"
 * children, collects channel files by name, and groups files of one type that start within
 * kGroupSeconds of each other into one result per recording, described by opening one of its
 * files. CheckFolder opens files until one passes the password check. A callback stops a search by
 * writing "stop" at the start of the path it was handed, and the recursive walks stop deeper than
 * kMaxDepth.
 */
#include "CFileSearchOrca.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "FolderListing.h"
#include "RecordFileName.h"
#include "common/DebugOut.h"
#include "common/DiagLog.h"
#include "common/Utils.h"

namespace tv::brio {

namespace {

char Separator(const std::string& folder) {
    // If the folder contains any backslash, every separator appended later is a backslash too.
    return folder.find('\\') != std::string::npos ? '\\' : '/';
}

// The searches append names directly; a folder given without its separator gets one.
std::string WithSeparator(const std::string& folder) {
    if (folder.empty() || folder.back() == '/' || folder.back() == '\\') {
        return folder;
    }
    return folder + Separator(folder);
}

bool ValidDate(int year, int month, int day) {
    // This is a range check only: day 31 passes for every month, so 2021-02-31 is accepted.
    return year >= 1970 && year <= 2050 && month >= 1 && month <= 12 && day >= 1 && day <= 31;
}

// Whether this process may open path for reading.
bool Readable(const char* path) {
    // Opening the stream is the test; it closes when the temporary is destroyed.
    return std::ifstream(path, std::ios::binary).is_open();
}

bool Stopped(const char* text) {
    return std::memcmp(text, "stop", 4) == 0;
}

bool Digits(const std::string& text, size_t from, size_t count) {
    // Text that is too short fails instead of being read past its end.
    if (text.size() < from + count) {
        return false;
    }
    for (size_t i = from; i < from + count; ++i) {
        if (!std::isdigit(static_cast<unsigned char>(text[i]))) {
            return false;
        }
    }
    return true;
}

}  // namespace

std::optional<DayRecord> CFileSearchOrca::ParseDay(const std::string& name) {
    int year = 0;
    int month = 0;
    int day = 0;
    int parsed = 0;
    // Two name forms are read. "20210315_x" is taken as eight packed digits, giving 2021, 3, 15.
    // Any other name is read as year, month and day split by non-digits, e.g. "2021-03-15".
    if (name.size() > 8 && name[8] == '_') {
        parsed = std::sscanf(name.c_str(), "%04d%02d%02d", &year, &month, &day);
    } else {
        parsed = std::sscanf(name.c_str(), "%04d%*[^0-9]%02d%*[^0-9]%02d", &year, &month, &day);
    }
    if (parsed != 3 || !ValidDate(year, month, day)) {
        return std::nullopt;
    }
    DayRecord record{};
    record.year = year;
    record.month = month;
    record.day = day;
    return record;
}

bool CFileSearchOrca::IsDashDateFolder(const std::string& name) {
    // Accepts names like "2021-03-15abc", where the third part begins with two digits. "2021-3-15"
    // fails because the month part is not two characters.
    std::vector<std::string> parts = Split(name, '-');
    if (parts.size() < 3 || parts[0].size() != 4 || !Digits(parts[0], 0, 4) ||
        parts[1].size() != 2 || !Digits(parts[1], 0, 2) || !Digits(parts[2], 0, 2)) {
        return false;
    }
    return ValidDate(std::atoi(parts[0].c_str()), std::atoi(parts[1].c_str()),
                     std::atoi(parts[2].substr(0, 2).c_str()));
}

std::unique_ptr<CFileAviBrio> CFileSearchOrca::OpenBrio(const std::string& path, int channel,
                                                        const PasswordEntry* passwords, int count,
                                                        int checkPassword, int& result) {
    result = 1;
    FileRecord record{};
    // The path must fit in FileRecord.path with its terminator and end in .avi; otherwise result
    // stays 1.
    if (path.size() >= sizeof record.path || !RecordFileName::EndsWithAvi(path)) {
        return nullptr;
    }
    std::memcpy(record.path, path.data(), path.size());
    auto file = std::make_unique<CFileAviBrio>();
    // Open's code (0, 1 or 2) is handed back through result, and the reader is returned only on 0.
    result = file->Open(record, channel, passwords, count, checkPassword);
    if (result != 0) {
        return nullptr;
    }
    return file;
}

std::unique_ptr<CRecFile> CFileSearchOrca::Open(const FileRecord& file, int channel,
                                                const PasswordEntry* passwords, int count,
                                                int checkPassword, int& result) {
    result = 1;
    size_t length = strnlen(file.path, sizeof file.path);
    // A path that fills the whole buffer has no terminator and is refused.
    if (length == sizeof file.path || !RecordFileName::EndsWithAvi({file.path, length})) {
        return nullptr;
    }
    auto reader = std::make_unique<CFileAviBrio>();
    result = reader->Open(file, channel, passwords, count, checkPassword);
    if (result != 0) {
        return nullptr;
    }
    return reader;
}

int CFileSearchOrca::SearchDay(const std::string& folderIn, void* user,
                               AVFILE_DayCallback callback) {
    std::string folder = WithSeparator(folderIn);
    if (!FolderListing::IsFolder(folder)) {
        return 1;
    }
    TV_LOG(2, "AVFILE_SearchDay");
    char separator = Separator(folderIn);
    // Only "20*" directories whose names parse as dates are reported. Their path includes the
    // trailing separator and must fit with a terminator.
    for (const FolderListing::Entry& entry : FolderListing::List(folder, "20*")) {
        if (!entry.directory) {
            continue;
        }
        std::optional<DayRecord> record = ParseDay(entry.name);
        std::string path = folder + entry.name + separator;
        if (!record || path.size() >= sizeof record->path) {
            continue;
        }
        // The record came zero-filled from ParseDay, so the copied path stays terminated.
        std::memcpy(record->path, path.data(), path.size());
        if (callback != nullptr) {
            callback(&*record, user);
        }
        // A callback that wrote "stop" into the path ends the walk, and SearchDay returns 1.
        if (Stopped(record->path)) {
            return 1;
        }
    }
    return 0;
}

std::vector<CFileSearchOrca::FileEntry> CFileSearchOrca::Collect(const std::string& folder) {
    std::vector<FileEntry> entries;
    for (const FolderListing::Entry& item : FolderListing::List(folder, "*_*-*.avi")) {
        std::string path = folder + item.name;
        // A path must end before the kind byte of a result's record to be handed on.
        if (item.directory || path.size() >= AVFILE_KIND_BYTE || !RecordFileName::Test(path)) {
            continue;
        }
        // A name without a readable time gets an all-zero SYSTEMTIME. A name listing several
        // channels yields one entry per channel, all with the same path.
        SYSTEMTIME time = RecordFileName::Time(path).value_or(SYSTEMTIME{});
        for (int channel : RecordFileName::Channels(path)) {
            entries.push_back({path, time, channel});
            DebugPrint("CFileSearchOrca::Collect: %d channel files so far",
                       static_cast<int>(entries.size()));
        }
    }
    return entries;
}

bool CFileSearchOrca::Describe(SearchResult& result, uint8_t& composite) {
    // A file that this user may not read, or that does not open, leaves the recording; its other
    // channels are still delivered. Files after the one that describes the recording are only
    // tested for reading, so that a search opens no more files than it used to.
    SearchResult kept = result;
    // kept copies the other fields of result but starts with an empty file list, rebuilt below
    // from the files that pass.
    std::memset(kept.paths, 0, sizeof kept.paths);
    std::memset(kept.channels, 0, sizeof kept.channels);
    kept.count = 0;
    bool described = false;
    for (int k = 0; k < result.count; ++k) {
        if (!described) {
            int rc = 1;
            std::unique_ptr<CFileAviBrio> file =
                OpenBrio(result.paths[k], result.channels[0], nullptr, 0, 0, rc);
            if (!file) {
                continue;
            }
            const RecordFileInfo& info = file->fileInfo();
            // A file describes the recording when it reports a non-zero length, or when it is the
            // only or last file. Earlier zero-length files that open are kept as members but give
            // no description.
            if (result.count == 1 || k == result.count - 1 || info.lengthMs != 0) {
                file->IoName(kept.ioName);
                kept.start = info.start;
                // A header time with year 0 falls back to the time in the file name.
                if (info.start.wYear == 0) {
                    kept.start = RecordFileName::Time(result.paths[k]).value_or(SYSTEMTIME{});
                }
                kept.lengthMs = info.lengthMs;
                kept.type = RecordFileName::TypeDigit(result.paths[k]);
                composite = file->Composite();
                described = true;
            }
        } else if (!Readable(result.paths[k])) {
            continue;
        }
        std::memcpy(kept.paths[kept.count], result.paths[k], sizeof kept.paths[0]);
        kept.channels[kept.count] = result.channels[k];
        ++kept.count;
    }
    // If no file opened, the recording is dropped and result is left unchanged.
    if (!described) {
        return false;
    }
    result = kept;
    return true;
}

bool CFileSearchOrca::Deliver(std::vector<FileEntry> entries, void* user,
                              AVFILE_FileCallback callback) {
    for (size_t i = 0; i < entries.size(); ++i) {
        const FileEntry& head = entries[i];
        int type = RecordFileName::TypeDigit(head.path);
        int64_t headSeconds = RecordFileName::Seconds(head.time);
        std::vector<FileEntry> group;
        // Every later entry with the same type digit whose start lies within kGroupSeconds of the
        // head is moved out of entries into the group, so it is never a head itself. Distance is
        // measured from the head only, not chained from member to member.
        for (size_t j = i + 1; j < entries.size();) {
            int64_t apart = RecordFileName::Seconds(entries[j].time) - headSeconds;
            if (RecordFileName::TypeDigit(entries[j].path) == type &&
                std::llabs(apart) < kGroupSeconds) {
                group.push_back(std::move(entries[j]));
                entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(j));
            } else {
                ++j;
            }
        }
        // For each channel the first matching member wins, so a channel found both in a later
        // entry and in the head takes the later entry's path.
        group.push_back(head);

        SearchResult result{};
        // Paths are ordered by channel, at most one per channel; channels outside 0 to
        // AVFILE_MAX_FILES-1 are dropped.
        for (int channel = 0; channel < AVFILE_MAX_FILES; ++channel) {
            for (const FileEntry& entry : group) {
                if (entry.channel == channel) {
                    // result is zero-filled and Collect kept paths shorter than AVFILE_KIND_BYTE,
                    // so each copy stays terminated.
                    std::memcpy(result.paths[result.count], entry.path.data(), entry.path.size());
                    result.channels[result.count] = channel;
                    ++result.count;
                    break;
                }
            }
        }
        uint8_t composite = 0;
        if (result.count == 0 || !Describe(result, composite)) {
            DebugPrint("CFileSearchOrca::Deliver: no channel file of %s can be read",
                       head.path.c_str());
            continue;
        }
        // The composite byte of the file just described, not whatever another thread's open
        // left behind.
        if (result.count == 1 && composite != 0) {
            // A single-file result carries the composite byte at AVFILE_KIND_BYTE of its path,
            // past the terminator.
            result.paths[0][AVFILE_KIND_BYTE] = static_cast<char>(composite);
        }
        result.type = RecordFileName::TypeDigit(result.paths[0]);
        DebugPrint("CFileSearchOrca::Deliver: %s", result.paths[0]);
        if (callback != nullptr) {
            callback(&result, user);
        }
        if (Stopped(result.paths[0])) {
            return false;
        }
    }
    return true;
}

int CFileSearchOrca::SearchFileIn(const std::string& folder, void* user,
                                  AVFILE_FileCallback callback, int depth, bool& stopped) {
    // stopped is shared through the recursion: once a callback stops the search, the remaining
    // folders return 1 without being visited.
    if (stopped || depth > kMaxDepth || !FolderListing::IsFolder(folder)) {
        return 1;
    }
    if (depth == 0) {
        TV_LOG(2, "AVFILE_SearchFile: %s", folder.c_str());
    } else {
        DebugPrint("AVFILE_SearchFile: %s", folder.c_str());
    }
    if (callback != nullptr) {
        std::vector<FileEntry> entries = Collect(folder);
        // Without a callback nothing is collected and the folders are only walked, as SearchEvent
        // does.
        stopped = !Deliver(std::move(entries), user, callback);
    }
    char separator = Separator(folder);
    int result = 1;
    for (const char* sub : {"video", "alarm"}) {
        std::optional<std::string> child = FolderListing::Child(folder, sub, separator);
        // The return value is that of the "alarm" child's walk, or 1 when it is missing; the
        // "video" result is overwritten.
        result = child ? SearchFileIn(*child, user, callback, depth + 1, stopped) : 1;
    }
    return result;
}

int CFileSearchOrca::SearchFile(const std::string& folder, void* user,
                                AVFILE_FileCallback callback) {
    bool stopped = false;
    return SearchFileIn(WithSeparator(folder), user, callback, 0, stopped);
}

int CFileSearchOrca::SearchEvent(const std::string& folder, void* user,
                                 AVFILE_FileCallback /*callback*/) {
    // This family keeps no event list: the walk only confirms the folders.
    bool stopped = false;
    std::string root = WithSeparator(folder);
    if (!FolderListing::IsFolder(root)) {
        return 1;
    }
    // The walk's result is ignored, and SearchEvent returns 1 whenever the root is a folder.
    SearchFileIn(root, user, nullptr, 0, stopped);
    return 1;
}

namespace {

// 0 beats 2, 2 beats 1; nothing tried leaves the other result.
std::optional<int> Combine(std::optional<int> a, std::optional<int> b) {
    // Examples: Combine(1, 2) is 2, Combine(2, 0) is 0, Combine(nullopt, 1) is 1.
    if (!a) {
        return b;
    }
    if (!b) {
        return a;
    }
    if (*a == 0 || *b == 0) {
        return 0;
    }
    return (*a == 2 || *b == 2) ? 2 : 1;
}

}  // namespace

std::optional<int> CFileSearchOrca::CheckLevel(const std::string& folder, const CheckArgs& args,
                                               int depth) {
    std::optional<int> result;
    if (depth > kMaxDepth) {
        return result;
    }
    char separator = Separator(folder);
    // Files here are opened with the password check. The first one that opens fills the optional
    // terminal-info and IO-name outputs and ends the whole check with 0.
    for (const FolderListing::Entry& entry : FolderListing::List(folder, "*.*")) {
        std::string path = folder + entry.name;
        if (!entry.directory) {
            if (!RecordFileName::Test(path)) {
                continue;
            }
            std::vector<int> channels = RecordFileName::Channels(path);
            int rc = 1;
            std::unique_ptr<CFileAviBrio> file =
                OpenBrio(path, channels.empty() ? 0 : channels.front(), args.passwords, args.count,
                         args.checkPassword, rc);
            if (file) {
                if (args.terminalInfoOut != nullptr) {
                    file->TerminalInfo(static_cast<uint8_t*>(args.terminalInfoOut));
                }
                if (args.ioNameOut != nullptr) {
                    file->IoName(static_cast<uint8_t*>(args.ioNameOut));
                }
                return 0;
            }
            result = Combine(result, rc);
        } else if (IsDashDateFolder(entry.name)) {
            std::optional<int> rc = CheckLevel(path + separator, args, depth + 1);
            // A dated subfolder that opened a file (0) or met a wrong password (2) decides the
            // result at once; any other outcome is merged.
            if (rc && (*rc == 0 || *rc == 2)) {
                return rc;
            }
            result = Combine(result, rc);
        }
    }
    return result;
}

std::optional<int> CFileSearchOrca::CheckTree(const std::string& folder, const CheckArgs& args,
                                              int depth) {
    if (depth > kMaxDepth || !FolderListing::IsFolder(folder)) {
        return std::nullopt;
    }
    TV_LOG(2, "AVFILE_CheckFolder");
    // Order: files and dated subfolders here, then the "video" and "alarm" children, then "20*"
    // folders, stopping as soon as any of them gives 0.
    std::optional<int> result = CheckLevel(folder, args, depth);
    char separator = Separator(folder);
    for (const char* sub : {"video", "alarm"}) {
        if (result == 0) {
            return result;
        }
        if (std::optional<std::string> child = FolderListing::Child(folder, sub, separator)) {
            result = Combine(result, CheckTree(*child, args, depth + 1));
        }
    }
    for (const FolderListing::Entry& entry : FolderListing::List(folder, "20*")) {
        if (result == 0) {
            return result;
        }
        if (entry.directory) {
            result = Combine(result, CheckTree(folder + entry.name + separator, args, depth + 1));
        }
    }
    return result;
}

int CFileSearchOrca::CheckFolder(const std::string& folder, const PasswordEntry* passwords,
                                 int count, int checkPassword, void* terminalInfoOut,
                                 void* ioNameOut) {
    std::string root = WithSeparator(folder);
    if (!FolderListing::IsFolder(root)) {
        return 1;
    }
    CheckArgs args{passwords, count, checkPassword, terminalInfoOut, ioNameOut};
    // nullopt, meaning nothing was tried, is reported as 1.
    return CheckTree(root, args, 0).value_or(1);
}

}  // namespace tv::brio
