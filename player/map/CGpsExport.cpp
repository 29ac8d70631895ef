/*
 * Writes the GPS positions of one recording into a track file. Open creates the file, then opens a
 * separation job on the recording under the password protocol, and registers two static callbacks
 * that receive this object as their user value. On the library's worker thread OnFrame parses each
 * information frame as an RMC record and appends it with its time in whole seconds. The end
 * message is queued to the GUI thread, where OnEnded marks the export finished, closes the job and
 * the file, and emits finished().
 */
#include "CGpsExport.h"

#include <string>

#include "avplay.h"
#include "gpssavefile.h"
#include "player/app/CSetting.h"
#include "player/map/RmcRecord.h"
#include "player/playback/FileRecordList.h"
#include "player/playback/PasswordList.h"
#include "player/playback/PasswordProtocol.h"

namespace tv {

namespace {

constexpr const char* kPluginName = "libavfile_brio.so";
constexpr int32_t kFrameInfo = 3;

AVPLAY_SEPARATION Job(void* job) {
    return static_cast<AVPLAY_SEPARATION>(job);
}

}  // namespace

CGpsExport::CGpsExport(QObject* parent) : QObject(parent) {}

CGpsExport::~CGpsExport() {
    Close();
}

CGpsExport::OpenResult CGpsExport::Open(Format format, const QString& path,
                                        const QList<PeriodFile>& files, CSetting& setting,
                                        PasswordPrompt* prompt) {
    Close();
    // Only the first file is used; with no files, or an empty record list, nothing is opened.
    FileRecordList list = FileRecordList::From(files.mid(0, 1));
    if (list.Empty()) {
        return OpenResult::RecordingFailed;
    }
    const std::wstring widePath = path.toStdWString();
    GPSSAVEFILE_HANDLE file = 0;
    // The file is created before the recording is opened, and it is closed again if the recording
    // fails.
    if (GPSSAVEFILE_OpenSave(static_cast<int32_t>(format), widePath.c_str(), &file) != 0) {
        return OpenResult::FileFailed;
    }
    AVPLAY_SEPARATION job = nullptr;
    // Each attempt opens the recording with the passwords it is given; the handle lands in job by
    // reference.
    const auto attempt = [&](const char* password, int count) {
        PasswordList passwords(password, count);
        return AVPLAY_OpenGPSDataSeparation(kPluginName, list.records.data(), list.channels.front(),
                                            passwords.Entries(), &job);
    };
    // A non-zero result or a missing handle closes the track file, so nothing stays open.
    if (PasswordProtocol(setting, prompt).Run(attempt) != 0 || job == nullptr) {
        GPSSAVEFILE_CloseSave(file);
        return OpenResult::RecordingFailed;
    }
    job_ = job;
    file_ = file;
    path_ = path;
    // These are reset so that a reopened export starts counting at zero and can be started again.
    finished_ = false;
    positions_ = 0;
    // The callbacks are registered only after file_ is set, because OnFrame writes into it.
    AVPLAY_SetGPSDataMsgCallBack(Job(job_), this, &CGpsExport::OnMessage);
    AVPLAY_SetGPSDataFrameCallBack(Job(job_), this, &CGpsExport::OnFrame);
    return OpenResult::Opened;
}

bool CGpsExport::Start() {
    // A finished export refuses to start, since its job has been closed.
    return job_ != nullptr && !finished_ && AVPLAY_StartSeparation(Job(job_)) == 0;
}

void CGpsExport::Pause() {
    if (job_ != nullptr) {
        AVPLAY_StopSeparation(Job(job_));
    }
}

bool CGpsExport::Resume() {
    return Start();
}

void CGpsExport::Close() {
    if (job_ != nullptr) {
        // Stopping waits for the worker: no callback runs after this.
        AVPLAY_StopSeparation(Job(job_));
        AVPLAY_CloseSeparation(Job(job_));
        job_ = nullptr;
    }
    if (file_ != 0) {
        GPSSAVEFILE_CloseSave(file_);
        file_ = 0;
    }
}

void CGpsExport::OnFrame(int32_t frameType, const char* data, int32_t length, uint32_t timeLow,
                         uint32_t timeHigh, void* user) {
    auto* self = static_cast<CGpsExport*>(user);
    if (self == nullptr || frameType != kFrameInfo) {
        return;
    }
    const auto record = RmcRecord::Parse(data, length);
    if (!record) {
        return;
    }
    // The two halves form microseconds, and integer division keeps whole seconds; e.g. high 0, low
    // 2500000 gives 2.
    const uint64_t micros = (static_cast<uint64_t>(timeHigh) << 32) | timeLow;
    if (GPSSAVEFILE_InputGPSData(self->file_, &*record, static_cast<int64_t>(micros / 1000000)) ==
        0) {
        // Only positions the file accepted are counted; the counter is atomic because the GUI
        // thread reads it while the worker writes.
        ++self->positions_;
    }
}

// Any message is taken as the end of the recording.
void CGpsExport::OnMessage(int32_t /*message*/, int32_t /*param*/, void* user) {
    auto* self = static_cast<CGpsExport*>(user);
    // The worker may not close its own job: the GUI thread does.
    QMetaObject::invokeMethod(self, &CGpsExport::OnEnded, Qt::QueuedConnection);
}

void CGpsExport::OnEnded() {
    // A second end message, or one arriving after Close, is ignored.
    if (finished_ || job_ == nullptr) {
        return;
    }
    finished_ = true;
    Close();
    emit finished();
}

}  // namespace tv
