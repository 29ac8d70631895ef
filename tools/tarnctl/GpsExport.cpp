/*
 * Exports a recording's GPS track through a separation job of the playback library into a KML or
 * NMEA text file, written through a staging file. Run copies the path into a FileRecord, creates
 * the staging output, and opens the track writer and then the job. It then registers TrackSink's
 * callbacks and blocks in WaitEnd until the job's message callback reports the end. TrackSink
 * parses the RMC sentence of each text record and gives the position to the track writer in whole
 * seconds. The written counter and the end flag are shared with the waiting thread under one
 * mutex. The staging file is committed only after the track file closes without error.
 */
#include "GpsExport.h"

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string_view>

#include "ExitCode.h"
#include "KinemaSession.h"
#include "OpenFailure.h"
#include "RecordingOpener.h"
#include "StagedOutput.h"
#include "avplay.h"
#include "common/RmcSentence.h"
#include "common/WideText.h"
#include "gpssavefile.h"

namespace tarnctl {

namespace {

// Only frames of type 3 with exactly this many bytes are taken as GPS text records; the sentence
// takes up at most their first 256 bytes.
constexpr size_t kTextRecordSize = 432;
constexpr size_t kSentenceSize = 256;

// Receives the job's frames on its worker thread and writes their positions.
class TrackSink {
  public:
    explicit TrackSink(GPSSAVEFILE_HANDLE track) : track_(track) {}

    static void OnFrame(int32_t type, const char* data, int32_t length, uint32_t low, uint32_t high,
                        void* user) {
        if (type != 3 || data == nullptr || length != static_cast<int32_t>(kTextRecordSize)) {
            return;
        }
        // The record starts with the sentence, or with zeros when the frame had no fix.
        const std::string_view sentence(data, strnlen(data, kSentenceSize));
        const auto position = tv::RmcSentence::Parse(sentence);
        if (!position) {
            return;
        }
        auto* self = static_cast<TrackSink*>(user);
        const uint64_t micros = (uint64_t{high} << 32) | low;
        // The time is in microseconds and the division keeps whole seconds: 5999999 becomes 5.
        GPSSAVEFILE_InputGPSData(self->track_, &*position, static_cast<int64_t>(micros / 1000000));
        // The lock only guards the counter that WaitEnd reads; the track call runs outside it.
        std::lock_guard lock(self->mutex_);
        ++self->written_;
    }

    static void OnMessage(int32_t /*message*/, int32_t /*param*/, void* user) {
        auto* self = static_cast<TrackSink*>(user);
        std::lock_guard lock(self->mutex_);
        // Any message ends the wait, whatever its code.
        self->ended_ = true;
        self->changed_.notify_all();
    }

    size_t WaitEnd() {
        std::unique_lock lock(mutex_);
        // The predicate covers spurious wakeups, and also an end message that came before WaitEnd
        // started waiting.
        changed_.wait(lock, [this] { return ended_; });
        return written_;
    }

  private:
    GPSSAVEFILE_HANDLE track_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool ended_ = false;
    size_t written_ = 0;
};

}  // namespace

int GpsExport::Run(const std::string& recording, int channel, PasswordSource& password, Kind kind,
                   const std::string& output) {
    FileRecord record{};
    // The path needs room for its terminating zero, so a path as long as record.path or longer is
    // refused.
    if (recording.size() >= sizeof(record.path)) {
        return RecordingOpener::Fail("gps", recording + ": path too long", kExitUnreadable);
    }
    std::memcpy(record.path, recording.c_str(), recording.size() + 1);
    // The track goes into a file of its own first: an export that fails leaves the target as it
    // was.
    StagedOutput staged(output);
    std::string reason;
    if (!staged.Create(reason)) {
        return RecordingOpener::Fail("gps", output + ": cannot be written: " + reason,
                                     kExitUnreadable);
    }
    const std::optional<std::wstring> wideOutput = tv::Utf8ToWide(staged.Path());
    // A path that fails to convert, or that converts to an empty string, cannot be handed to the
    // track writer.
    if (!wideOutput || wideOutput->empty()) {
        return RecordingOpener::Fail("gps", "no usable output path", kExitUsage);
    }

    const KinemaSession library;
    char plugin[260] = {};
    // When the plug-in check succeeds, the plug-in name it found is given to the job; otherwise
    // nullptr is passed.
    const bool named = AVPLAY_CheckFileName(record.path, plugin) == 0;

    GPSSAVEFILE_HANDLE track = 0;
    if (GPSSAVEFILE_OpenSave(kind == Kind::Kml ? GPSSAVEFILE_KIND_KML : GPSSAVEFILE_KIND_TEXT,
                             wideOutput->c_str(), &track) != 0) {
        return RecordingOpener::Fail("gps", output + ": cannot be written", kExitUnreadable);
    }
    AVPLAY_SEPARATION job = nullptr;
    // The job checks the password whether or not a list is given.
    const int opened = AVPLAY_OpenGPSDataSeparation(named ? plugin : nullptr, &record, channel,
                                                    password.List(), &job);
    if (opened != 0) {
        // Each failure path closes what was opened before it, and the staging file is left
        // uncommitted, so the target keeps its old content.
        GPSSAVEFILE_CloseSave(track);
        return OpenFailure::Report("gps", {recording}, opened, password);
    }

    TrackSink sink(track);
    AVPLAY_SetGPSDataFrameCallBack(job, &sink, &TrackSink::OnFrame);
    AVPLAY_SetGPSDataMsgCallBack(job, &sink, &TrackSink::OnMessage);
    if (AVPLAY_StartSeparation(job) != 0) {
        AVPLAY_CloseSeparation(job);
        GPSSAVEFILE_CloseSave(track);
        return RecordingOpener::Fail("gps", "the separation did not start", kExitUnreadable);
    }
    // Blocks until the message callback sets the end flag; the count includes every position
    // written up to then.
    const size_t written = sink.WaitEnd();
    AVPLAY_CloseSeparation(job);
    // A failed close means the track may be incomplete, so the staging file is not committed.
    if (GPSSAVEFILE_CloseSave(track) != 0) {
        return RecordingOpener::Fail("gps", output + ": writing failed", kExitUnreadable);
    }
    if (!staged.Commit(reason)) {
        return RecordingOpener::Fail("gps", output + ": cannot be written: " + reason,
                                     kExitUnreadable);
    }
    std::printf("%zu position%s written to %s\n", written, written == 1 ? "" : "s", output.c_str());
    return kExitOk;
}

}  // namespace tarnctl
