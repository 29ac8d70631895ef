/*
 * Implements the track command. It checks the one FILE, opens it through the GPSSAVEFILE track
 * library, and collects the position records that the library's data callback delivers until its
 * end callback fires. It then prints them as a text table or as one JSON document.
 * PositionCollector is the state shared between the callbacks and the waiting command thread, and
 * its mutex and condition variable guard it.
 */
#include "tools/tarnctl/TrackCommand.h"

#include "JsonWriter.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <mutex>
#include <optional>
#include <string_view>

#include "cli/Arguments.h"
#include "cli/ExitCode.h"
#include "common/UniqueFd.h"
#include "common/WideText.h"
#include "gpssavefile.h"

namespace tarnctl {

namespace {

using cli::kExitOk;
using cli::kExitUnreadable;
using cli::kExitUsage;

// What the reader thread hands over, collected until its end.
class PositionCollector {
  public:
    // A record whose length differs from the structure's size is dropped; memcpy copies it out
    // because data is a char buffer that need not be aligned for the structure.
    static void OnData(char* data, int32_t length, uint64_t /*time*/, void* user) {
        auto* self = static_cast<PositionCollector*>(user);
        _tagAVFILEGPSInfo_S record{};
        if (length != static_cast<int32_t>(sizeof(record))) {
            return;
        }
        std::memcpy(&record, data, sizeof(record));
        // The lock guards positions_ against the waiting thread, which copies it once ended_ is
        // set.
        std::lock_guard lock(self->mutex_);
        self->positions_.push_back(record);
    }

    static void OnEnd(int32_t /*code*/, GPSSAVEFILE_HANDLE /*handle*/, void* user) {
        auto* self = static_cast<PositionCollector*>(user);
        std::lock_guard lock(self->mutex_);
        // ended_ is set under the lock before notify_all, so a WaitEnd that has not started
        // waiting yet still sees it through its predicate.
        self->ended_ = true;
        self->cv_.notify_all();
    }

    // Blocks until OnEnd has run, then returns a copy of every record collected.
    std::vector<_tagAVFILEGPSInfo_S> WaitEnd() {
        std::unique_lock lock(mutex_);
        cv_.wait(lock, [this] { return ended_; });
        return positions_;
    }

  private:
    std::mutex mutex_;
    std::condition_variable cv_;
    bool ended_ = false;
    std::vector<_tagAVFILEGPSInfo_S> positions_;
};

// Why the file cannot be read, or nothing when it can.
std::optional<std::string> Unreadable(const std::string& path) {
    struct stat st {};
    // stat comes before any open, so a folder or a device is named as such without being opened.
    if (::stat(path.c_str(), &st) != 0) {
        return std::string(std::strerror(errno));
    }
    if (S_ISDIR(st.st_mode)) {
        return std::string("is a folder");
    }
    // A device or pipe may never end.
    if (!S_ISREG(st.st_mode)) {
        return std::string("not a regular file");
    }
    // The open only proves that the file can be read for this process.
    tv::UniqueFd probe(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!probe.Valid()) {
        return std::string(std::strerror(errno));
    }
    return std::nullopt;
}

std::string Fixed(double value, int decimals) {
    char text[64];
    (void)std::snprintf(text, sizeof(text), "%.*f", decimals, value);
    return text;
}

void PrintText(std::ostream& out, const std::string& path,
               const std::vector<_tagAVFILEGPSInfo_S>& positions) {
    // The count line is always printed, "0 positions" included; the table follows only when there
    // is a position.
    out << path << ": " << positions.size() << (positions.size() == 1 ? " position" : " positions")
        << "\n";
    if (positions.empty()) {
        return;
    }
    out << "     #  fix   latitude     longitude   km/h  course\n";
    size_t index = 0;
    for (const _tagAVFILEGPSInfo_S& p : positions) {
        char line[160];
        (void)std::snprintf(line, sizeof(line), "%6zu  %-3s %11.6f %12.6f %7.2f %5u\n", ++index,
                            p.valid != 0 ? "A" : "V", p.latitude, p.longitude, p.speed / 100.0,
                            static_cast<unsigned>(p.course));
        out << line;
    }
}

void PrintJson(std::ostream& out, const std::string& path,
               const std::vector<_tagAVFILEGPSInfo_S>& positions) {
    out << "{\"file\": " << JsonWriter::Escape(path) << ", \"count\": " << positions.size()
        << ", \"positions\": [";
    for (size_t i = 0; i < positions.size(); ++i) {
        const _tagAVFILEGPSInfo_S& p = positions[i];
        out << (i == 0 ? "\n" : ",\n") << "  {\"valid\": " << (p.valid != 0 ? "true" : "false")
            << ", \"latitude\": " << Fixed(p.latitude, 6)
            << ", \"longitude\": " << Fixed(p.longitude, 6)
            << ", \"speed_kmh\": " << Fixed(p.speed / 100.0, 2) << ", \"course\": " << p.course
            << "}";
    }
    // An empty list closes as "[]}" on the count's line; otherwise the closing bracket gets a line
    // of its own.
    out << (positions.empty() ? "]}\n" : "\n]}\n");
}

}  // namespace

int RunTrackCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::string error;
    // No option takes a value, so every other token counts as positional.
    const auto parsed = cli::Arguments::Parse(args, {"--json"}, {}, error);
    if (!parsed) {
        err << "tarnctl track: " << error << " (see tarnctl track --help)\n";
        return kExitUsage;
    }
    const bool json = parsed->Has("--json");
    const std::vector<std::string>& files = parsed->Positional();
    if (files.size() != 1) {
        err << "tarnctl track: needs exactly one file (see tarnctl track --help)\n";
        return kExitUsage;
    }
    const std::string& path = files.front();
    // For example, a FILE that is a folder gives "tarnctl track: cannot read X: is a folder" and
    // kExitUnreadable.
    if (std::optional<std::string> why = Unreadable(path)) {
        err << "tarnctl track: cannot read " << path << ": " << *why << "\n";
        return kExitUnreadable;
    }
    std::optional<std::wstring> wide = tv::Utf8ToWide(path);
    GPSSAVEFILE_HANDLE handle = 0;
    // A path that does not convert to wide text gets the same message as a file the library
    // refuses.
    if (!wide || GPSSAVEFILE_OpenRead(GPSSAVEFILE_KIND_TEXT, wide->c_str(), &handle) != 0) {
        err << "tarnctl track: cannot read " << path << ": the track library refused it\n";
        return kExitUnreadable;
    }
    PositionCollector collector;
    // Both callbacks are registered before StartRead, so no record or end is missed; collector is
    // the user data and outlives the read because WaitEnd blocks until the end.
    GPSSAVEFILE_SetGPSDataCB(handle, &collector, &PositionCollector::OnData);
    GPSSAVEFILE_ReadEnd(handle, &collector, &PositionCollector::OnEnd);
    GPSSAVEFILE_StartRead(handle);
    std::vector<_tagAVFILEGPSInfo_S> positions = collector.WaitEnd();
    // The handle is closed only after the end callback has run.
    GPSSAVEFILE_CloseRead(handle);

    if (json) {
        PrintJson(out, path, positions);
    } else {
        PrintText(out, path, positions);
    }
    // A file with no positions still exits with kExitOk.
    return kExitOk;
}

int RunTrackCommand(int argc, char** argv) {
    std::vector<std::string> args;
    // argv[0], the command name, is skipped.
    for (int i = 1; i < argc; ++i) {
        args.emplace_back(argv[i]);
    }
    return RunTrackCommand(args, std::cout, std::cerr);
}

}  // namespace tarnctl
