#include "ConvertCommand.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "ExitCode.h"
#include "JsonWriter.h"
#include "KinemaSession.h"
#include "OpenFailure.h"
#include "PasswordSource.h"
#include "RecordingHandle.h"
#include "RecordingOpener.h"
#include "SystemReason.h"
#include "avplay.h"

namespace tarnctl {

namespace {

constexpr size_t kMaxFiles = 10;
constexpr int kBarWidth = 40;

std::atomic<bool> interrupted{false};

void OnInterrupt(int /*signal*/) {
    interrupted = true;
}

// What the conversion's worker reports, read by the waiting command.
struct Progress {
    std::mutex mutex;
    std::condition_variable changed;
    int ms = 0;
    bool finished = false;

    static void Callback(int32_t state, int32_t ms, void* user) {
        auto* self = static_cast<Progress*>(user);
        std::lock_guard lock(self->mutex);
        self->ms = ms;
        self->finished = self->finished || state == 1;
        self->changed.notify_all();
    }
};

void DrawBar(int doneMs, int fromMs, int toMs, bool terminal, bool last) {
    const int total = std::max(1, toMs - fromMs);
    const int done = std::clamp(doneMs - fromMs, 0, total);
    const int filled = static_cast<int>(static_cast<int64_t>(done) * kBarWidth / total);
    if (!terminal && !last) {
        return;
    }
    std::fprintf(stderr, "\r[%s%s] %3d%% %7.1f s / %.1f s", std::string(filled, '#').c_str(),
                 std::string(kBarWidth - filled, ' ').c_str(),
                 static_cast<int>(static_cast<int64_t>(done) * 100 / total), done / 1000.0,
                 total / 1000.0);
    if (last) {
        std::fputc('\n', stderr);
    }
    std::fflush(stderr);
}

// Restores the previous Ctrl-C handling when the command ends.
class InterruptGuard {
  public:
    InterruptGuard() { previous_ = std::signal(SIGINT, OnInterrupt); }
    ~InterruptGuard() { std::signal(SIGINT, previous_); }
    InterruptGuard(const InterruptGuard&) = delete;
    InterruptGuard& operator=(const InterruptGuard&) = delete;

  private:
    void (*previous_)(int) = SIG_DFL;
};

}  // namespace

int ConvertCommand::Run(const std::vector<std::string>& args) {
    std::string error;
    std::vector<std::string> values = {"--from", "--to", "--mode", "--audio", "--out"};
    values.insert(values.end(), PasswordSource::ValueOptions().begin(),
                  PasswordSource::ValueOptions().end());
    const auto parsed = Arguments::Parse(args, {"--json"}, values, error);
    if (!parsed) {
        return RecordingOpener::Fail("convert", error, kExitUsage);
    }
    // The library is given whole paths, as the player gives them.
    std::vector<std::string> files;
    for (const std::string& file : parsed->Positional()) {
        std::error_code fsError;
        const std::filesystem::path absolute = std::filesystem::absolute(file, fsError);
        files.push_back(fsError ? file : absolute.lexically_normal().string());
    }
    if (files.empty() || files.size() > kMaxFiles) {
        return RecordingOpener::Fail("convert", "needs one to ten recording files", kExitUsage);
    }
    const auto out = parsed->Value("--out");
    if (!out || out->empty()) {
        return RecordingOpener::Fail("convert", "needs --out FILE.avi", kExitUsage);
    }
    const std::string mode = parsed->Value("--mode").value_or("copy");
    if (mode != "copy" && mode != "mosaic") {
        return RecordingOpener::Fail("convert", "--mode is copy or mosaic", kExitUsage);
    }
    const auto from = parsed->Number("--from", error);
    const auto to = parsed->Number("--to", error);
    const auto audio = parsed->Number("--audio", error);
    if (!error.empty()) {
        return RecordingOpener::Fail("convert", error, kExitUsage);
    }
    PasswordSource password;
    if (const int code = password.Resolve("convert", *parsed); code != kExitOk) {
        return code;
    }

    std::vector<FileRecord> records(files.size());
    std::vector<int32_t> channels(files.size());
    for (size_t i = 0; i < files.size(); ++i) {
        if (const std::string reason = SystemReason::Of(files[i]); !reason.empty()) {
            return RecordingOpener::Fail("convert", files[i] + ": " + reason, kExitUnreadable);
        }
        if (files[i].size() >= AVFILE_KIND_BYTE) {
            return RecordingOpener::Fail("convert", files[i] + ": path too long", kExitUsage);
        }
        std::memcpy(records[i].path, files[i].c_str(), files[i].size() + 1);
        channels[i] = RecordingHandle::ChannelOfName(files[i]);
    }

    // Without --to the whole of the first file.
    int fromMs = from ? static_cast<int>(*from) : 0;
    int toMs = 0;
    if (to) {
        toMs = static_cast<int>(*to);
    } else {
        RecordingHandle first;
        const int result = password.Open(files[0], [&](PasswordEntry* list, int32_t count) {
            return first.Open(files[0], channels[0], list, count, 1);
        });
        if (result != 0) {
            return OpenFailure::Report("convert", {files[0]}, result, password);
        }
        RecordFileInfo info{};
        AVFILE_FEGetFileInfo(first.Handle(), &info);
        toMs = static_cast<int>(info.lengthMs);
    }
    if (fromMs < 0 || toMs <= fromMs) {
        return RecordingOpener::Fail("convert", "--to must lie after --from", kExitUsage);
    }

    const KinemaSession library;
    char plugin[AVFILE_PATH_SIZE] = {};
    if (AVPLAY_CheckFileName(files[0].c_str(), plugin) != 0) {
        return RecordingOpener::Fail("convert", files[0] + ": no plug-in reads it",
                                     kExitUnreadable);
    }
    std::vector<int32_t> widths(files.size());
    std::vector<int32_t> heights(files.size());
    AVPLAY_CONVERT job = nullptr;
    // The job checks the password of every file, also without a list.
    const int opened = password.Open(files[0], [&](PasswordEntry* list, int32_t count) {
        return AVPLAY_OpenConvert(plugin, records.data(), channels.data(),
                                  static_cast<int32_t>(files.size()), mode == "mosaic" ? 1 : 0,
                                  audio ? static_cast<int32_t>(*audio) : 0, list, count,
                                  widths.data(), heights.data(), &job);
    });
    if (opened != 0) {
        // A password, or a file that does not open on its own, is named; else the files do not
        // go together.
        if (opened == 2 || opened == PasswordSource::kRefused ||
            std::any_of(files.begin(), files.end(), [](const std::string& file) {
                return !OpenFailure::Reason(file).empty();
            })) {
            return OpenFailure::Report("convert", files, opened, password);
        }
        return RecordingOpener::Fail(
            "convert",
            mode == "mosaic" ? "cannot open the files as one mosaic" : "cannot open the files",
            kExitUnreadable);
    }

    Progress progress;
    AVPLAY_SetConvertCallBack(job, &progress, &Progress::Callback);
    // From the moment the file exists, Ctrl-C must end in a completed file.
    InterruptGuard guard;
    if (AVPLAY_StartConvert(job, fromMs, toMs, out->c_str(), 0) != 0) {
        AVPLAY_CloseConvert(job);
        return RecordingOpener::Fail("convert", *out + ": cannot be written", kExitUnreadable);
    }
    const bool terminal = ::isatty(STDERR_FILENO) != 0;
    int ms = fromMs;
    bool finished = false;
    while (!finished && !interrupted) {
        std::unique_lock lock(progress.mutex);
        progress.changed.wait_for(lock, std::chrono::milliseconds(100));
        ms = progress.ms;
        finished = progress.finished;
        lock.unlock();
        DrawBar(ms, fromMs, toMs, terminal, false);
    }
    // Closing completes the file, also when Ctrl-C cut the conversion short.
    AVPLAY_CloseConvert(job);
    DrawBar(finished ? toMs : ms, fromMs, toMs, terminal, true);
    const double seconds = (ms - fromMs) / 1000.0;
    if (parsed->Has("--json")) {
        JsonWriter json;
        json.BeginObject()
            .Key("out")
            .String(*out)
            .Key("mode")
            .String(mode)
            .Key("channels")
            .Int(static_cast<int64_t>(files.size()))
            .Key("seconds")
            .Double(seconds, 3)
            .Key("stopped")
            .Bool(interrupted)
            .EndObject();
        std::fputs(json.Text().c_str(), stdout);
    } else {
        std::printf("%s: %s of %zu channel%s, %.1f s%s\n", out->c_str(), mode.c_str(), files.size(),
                    files.size() == 1 ? "" : "s", seconds, interrupted ? " (stopped)" : "");
    }
    return kExitOk;
}

}  // namespace tarnctl
