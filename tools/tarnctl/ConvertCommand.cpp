/*
 * Converts one to ten channel files of a recording period into a single AVI through the playback
 * library. Run checks the command line, opens each file once to learn the period's start, end and
 * frame rate, then opens one conversion job for all files and starts it on the chosen millisecond
 * range. A worker reports progress through Progress::Callback under a mutex while Run polls it to
 * draw the bar, and Ctrl-C, caught by InterruptGuard, ends the wait early. Stopping and closing
 * the job decide success, and the result is printed as text or JSON.
 */
#include "ConvertCommand.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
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

// Matches the "one to ten" message in Run.
constexpr size_t kMaxFiles = 10;
constexpr int kBarWidth = 40;
// Upper bound passed, with 0, to the --audio lookup, as in the option text's 0-8 range.
constexpr long long kMaxAudio = 8;

// Set by the SIGINT handler and never reset; the wait loop sees it within about 100 ms.
std::atomic<bool> interrupted{false};

// One decimal: 1234 ms gives "1.2 s".
std::string FormatSeconds(int64_t ms) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f s", static_cast<double>(ms) / 1000.0);
    return text;
}

void OnInterrupt(int /*signal*/) {
    interrupted = true;
}

// What the conversion's worker reports, read by the waiting command.
struct Progress {
    std::mutex mutex;
    std::condition_variable changed;
    int ms = 0;
    // Counts reports; 0 means progress was never reported, and the written length is then taken as
    // 0.
    int reports = 0;
    // finished and failed stay true once a report sets them, so a later report cannot clear them.
    bool finished = false;
    bool failed = false;

    static void Callback(int32_t state, int32_t ms, void* user) {
        auto* self = static_cast<Progress*>(user);
        std::lock_guard lock(self->mutex);
        self->ms = ms;
        ++self->reports;
        self->finished = self->finished || state == AVPLAY_CONVERT_FINISHED;
        self->failed = self->failed || state == AVPLAY_CONVERT_FAILED;
        self->changed.notify_all();
    }
};

// What a failed write means to the user.
std::string WriteErrorText(int error) {
    // Both full-disk cases read alike; any other nonzero code uses strerror with a lower-case
    // first letter, so "Permission denied" becomes "permission denied".
    if (error == ENOSPC || error == EDQUOT) {
        return "disk full";
    }
    if (error == 0) {
        return "write error";
    }
    std::string text = std::strerror(error);
    if (!text.empty()) {
        text[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
    }
    return text;
}

// The times of the period the files cover: the earliest start and the latest end.
struct PeriodTimes {
    uint64_t startUs = 0;
    uint64_t endUs = 0;
    // Starts at 25 and only rises to a file's higher rate, so it is never below 25.
    int fps = 25;

    // endUs is never below startUs, since each end is its own start plus a length.
    int64_t LengthMs() const { return static_cast<int64_t>((endUs - startUs) / 1000); }
};

void DrawBar(int doneMs, int fromMs, int toMs, bool terminal, bool last) {
    // total is at least 1 so the divisions below never divide by zero.
    const int total = std::max(1, toMs - fromMs);
    const int done = std::clamp(doneMs - fromMs, 0, total);
    // From 0 to 10000 with 2500 done: 10 of 40 cells are filled and the bar shows 25%.
    const int filled = static_cast<int>(static_cast<int64_t>(done) * kBarWidth / total);
    // Off a terminal only the last line is drawn, so logs get one line instead of a stream of
    // carriage returns.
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
    // --json is the only switch; the password options come from PasswordSource.
    const auto parsed = Arguments::Parse(args, {"--json"}, values, error);
    if (!parsed) {
        return RecordingOpener::Fail("convert", error, kExitUsage);
    }
    // The library is given whole paths, as the player gives them.
    std::vector<std::string> files;
    for (const std::string& file : parsed->Positional()) {
        std::error_code fsError;
        const std::filesystem::path absolute = std::filesystem::absolute(file, fsError);
        // If the absolute path cannot be formed, the text is used as given.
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
    // The three lookups share one error string; any failure leaves it non-empty and ends the
    // command.
    const auto from = parsed->Number("--from", error);
    const auto to = parsed->Number("--to", error);
    const auto audio = parsed->Number("--audio", 0, kMaxAudio, error);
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
        // A non-empty reason ends the command with the unreadable code before any file is opened.
        if (const std::string reason = SystemReason::Of(files[i]); !reason.empty()) {
            return RecordingOpener::Fail("convert", files[i] + ": " + reason, kExitUnreadable);
        }
        // Shorter than AVFILE_KIND_BYTE, the path and its terminating zero fit before the kind
        // byte, which the copy below must not reach.
        if (files[i].size() >= AVFILE_KIND_BYTE) {
            return RecordingOpener::Fail("convert", files[i] + ": path too long", kExitUsage);
        }
        std::memcpy(records[i].path, files[i].c_str(), files[i].size() + 1);
        channels[i] = RecordingHandle::ChannelOfName(files[i]);
    }

    // Without --to the whole period, up to the end of the channel that ends last.
    PeriodTimes period;
    // Each file is opened on its own through the password source, only to read its start, length
    // and frame rate.
    for (size_t i = 0; i < files.size(); ++i) {
        RecordingHandle handle;
        const int result = password.Open(files[i], [&](PasswordEntry* list, int32_t count) {
            return handle.Open(files[i], channels[i], list, count, 1);
        });
        if (result != 0) {
            return OpenFailure::Report("convert", {files[i]}, result, password);
        }
        RecordFileInfo info{};
        AVFILE_FEGetFileInfo(handle.Handle(), &info);
        const uint64_t start = info.startUs;
        const uint64_t end = start + uint64_t{info.lengthMs} * 1000;
        // Files starting at 10 s for 60 s and at 5 s for 30 s give a period from 5 s to 70 s,
        // 65000 ms long.
        period.startUs = i == 0 ? start : std::min(period.startUs, start);
        period.endUs = i == 0 ? end : std::max(period.endUs, end);
        period.fps = std::max(period.fps, static_cast<int>(info.fps));
    }
    const int64_t lengthMs = period.LengthMs();
    const auto seconds = [](int64_t ms) { return FormatSeconds(ms); };
    if (from && *from < 0) {
        return RecordingOpener::Fail("convert", "--from must not be negative", kExitUsage);
    }
    if (to && *to <= 0) {
        return RecordingOpener::Fail("convert", "--to must be positive", kExitUsage);
    }
    const int64_t fromMs = from ? *from : 0;
    // A --from at or past the length fails, so the range always holds at least 1 ms.
    if (fromMs >= lengthMs) {
        return RecordingOpener::Fail("convert",
                                     "--from " + std::to_string(fromMs) +
                                         " lies past the end of the recording (" +
                                         seconds(lengthMs) + ")",
                                     kExitUsage);
    }
    if (to && *to <= fromMs) {
        return RecordingOpener::Fail("convert", "--to must lie after --from", kExitUsage);
    }
    // A range beyond the end ends with the recording.
    const int64_t toMs = std::min<int64_t>(to ? *to : lengthMs, lengthMs);

    // Writing over a recording being read would destroy it.
    for (const std::string& file : files) {
        std::error_code fsError;
        // For an --out that does not exist yet, equivalent sets an error and returns false, so the
        // check passes.
        if (std::filesystem::equivalent(*out, file, fsError)) {
            return RecordingOpener::Fail(
                "convert", *out + " is " + file + ", one of the recordings converted", kExitUsage);
        }
    }

    // Kept alive until Run returns, around the whole conversion.
    const KinemaSession library;
    // A file that was renamed is read by whichever plug-in can open it, as the other commands
    // do.
    char plugin[AVFILE_PATH_SIZE] = {};
    // A result of zero means the plug-in name written into plugin is passed; otherwise no plug-in
    // name is passed.
    const bool named = AVPLAY_CheckFileName(files[0].c_str(), plugin) == 0;
    std::vector<int32_t> widths(files.size());
    std::vector<int32_t> heights(files.size());
    AVPLAY_CONVERT job = nullptr;
    // The job checks the password of every file, also without a list.
    const int opened = password.Open(files[0], [&](PasswordEntry* list, int32_t count) {
        // Mode mosaic is passed as 1 and copy as 0; without --audio, audio channel 0 is asked for.
        return AVPLAY_OpenConvert(named ? plugin : nullptr, records.data(), channels.data(),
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
    // Registered before the start so that no report is missed.
    AVPLAY_SetConvertCallBack(job, &progress, &Progress::Callback);
    // From the moment the file exists, Ctrl-C must end in a completed file.
    InterruptGuard guard;
    // The library takes the range in int milliseconds into the period.
    const int from32 = static_cast<int>(fromMs);
    const int to32 = static_cast<int>(toMs);
    if (AVPLAY_StartConvert(job, from32, to32, out->c_str(), 0) != 0) {
        // The error is read before CloseConvert, while the job still exists.
        int32_t startError = 0;
        AVPLAY_GetConvertError(job, &startError);
        AVPLAY_CloseConvert(job);
        return RecordingOpener::Fail("convert",
                                     *out + ": cannot be written" +
                                         (startError != 0 ? ": " + WriteErrorText(startError) : ""),
                                     kExitUnreadable);
    }
    const bool terminal = ::isatty(STDERR_FILENO) != 0;
    int ms = 0;
    int reports = 0;
    bool finished = false;
    bool failed = false;
    while (!finished && !failed && !interrupted) {
        std::unique_lock lock(progress.mutex);
        // Wakes on a report or after 100 ms, so Ctrl-C is noticed even when no report arrives.
        progress.changed.wait_for(lock, std::chrono::milliseconds(100));
        ms = progress.ms;
        finished = progress.finished;
        failed = progress.failed;
        // Unlocked before drawing so the worker's callback does not wait on writes to stderr.
        lock.unlock();
        DrawBar(ms, from32, to32, terminal, false);
    }
    // Closing completes the file, also when Ctrl-C cut the conversion short; a failed one
    // leaves the output path as it was.
    const bool stopped = AVPLAY_StopConvert(job) == 0;
    int32_t writeError = 0;
    AVPLAY_GetConvertError(job, &writeError);
    // Success needs both stop and close to return 0; if either fails, the run is marked failed
    // below.
    const bool closed = AVPLAY_CloseConvert(job) == 0 && stopped;
    {
        std::lock_guard lock(progress.mutex);
        ms = progress.ms;
        reports = progress.reports;
        // A last report from the worker that arrived after the loop ended is merged here.
        failed = failed || progress.failed || !closed;
    }
    // A clean finish draws the bar full even if the last report fell short of the end.
    DrawBar(finished && !failed ? to32 : ms, from32, to32, terminal, true);
    // The last step's frame lasts one frame period.
    const int64_t writtenMs =
        reports > 0 ? std::max<int64_t>(0, ms - fromMs + 1000 / std::max(period.fps, 1)) : 0;
    // writtenMs adds one frame period to the last report: at 25 fps from 0, a last report at 9960
    // ms gives 10000 ms. Failure covers a reported failure, a failed stop or a failed close, and
    // the message sets the time reached against the range.
    if (failed) {
        return RecordingOpener::Fail("convert",
                                     *out + ": " + WriteErrorText(writeError) + " after " +
                                         seconds(writtenMs) + " of " + seconds(toMs - fromMs) +
                                         "; nothing written there",
                                     kExitUnreadable);
    }
    // The JSON "stopped" flag and the text suffix both come from the Ctrl-C flag.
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
            .Double(static_cast<double>(writtenMs) / 1000.0, 3)
            .Key("stopped")
            .Bool(interrupted)
            .EndObject();
        std::fputs(json.Text().c_str(), stdout);
    } else {
        // For example "out.avi: copy of 2 channels, 10.0 s".
        std::printf("%s: %s of %zu channel%s, %s%s\n", out->c_str(), mode.c_str(), files.size(),
                    files.size() == 1 ? "" : "s", seconds(writtenMs).c_str(),
                    interrupted ? " (stopped)" : "");
    }
    // The file is complete, but the work asked for was not done.
    return interrupted ? kExitInterrupted : kExitOk;
}

}  // namespace tarnctl
