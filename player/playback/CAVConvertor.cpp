/*
 * Drives a conversion job of the playback library. Open builds record lists from the period files
 * and opens the conversion off the GUI thread through the password protocol. The handle goes into
 * a ConvertJob whose destructor stops and closes it, and the progress callback is registered.
 * Start, Stop and LastError act on that job. Library callbacks go into a queue, and a queued Drain
 * on this object's thread turns them into progress signals. Close drops the job and any pending
 * events.
 */
#include "player/playback/CAVConvertor.h"

#include <array>

#include "avplay.h"
#include "player/app/CSetting.h"
#include "player/playback/BesideGui.h"
#include "player/playback/CAVFileFactory.h"
#include "player/playback/FileRecordList.h"
#include "player/playback/PasswordList.h"
#include "player/playback/PasswordProtocol.h"

namespace tv {

// An open conversion job, stopped and closed with its owner.
struct ConvertJob {
    // Stays null until an open succeeds, so the destructor only closes a handle that was opened.
    AVPLAY_CONVERT handle = nullptr;

    ConvertJob() = default;
    ~ConvertJob() {
        if (handle != nullptr) {
            AVPLAY_StopConvert(handle);
            AVPLAY_CloseConvert(handle);
        }
    }
    // Not copyable, so each handle is stopped and closed exactly once.
    ConvertJob(const ConvertJob&) = delete;
    ConvertJob& operator=(const ConvertJob&) = delete;
};

CAVConvertor::CAVConvertor(const CAVFileFactory& factory, CSetting& setting, QObject* parent)
    : QObject(parent), factory_(factory), setting_(setting) {}

CAVConvertor::~CAVConvertor() {
    Close();
}

int CAVConvertor::Open(const QList<PeriodFile>& files, bool mosaic, int audioIndex,
                       QList<QSize>* sizes) {
    // Opening again first closes any previous job and clears its queued events.
    Close();
    FileRecordList list = FileRecordList::From(files);
    if (list.Empty()) {
        // An empty file list returns 1 without calling the library.
        return 1;
    }
    // Zero-filled and filled by the library per file; only the first Count entries are reported.
    std::array<int32_t, AVFILE_MAX_FILES> widths{};
    std::array<int32_t, AVFILE_MAX_FILES> heights{};
    // PasswordProtocol::Run calls this with a password and count and gets back the library's
    // result. job_ is set only on success.
    const auto attempt = [&](const char* password, int count) {
        PasswordList passwords(password, count);
        AVPLAY_CONVERT handle = nullptr;
        // The open reads every file: the window keeps painting meanwhile.
        const int result = BesideGui([&] {
            return AVPLAY_OpenConvert(factory_.PluginName(), list.records.data(),
                                      list.channels.data(), list.Count(), mosaic ? 1 : 0,
                                      audioIndex, passwords.Entries(), passwords.Count(),
                                      widths.data(), heights.data(), &handle);
        });
        if (result == 0) {
            job_ = std::make_unique<ConvertJob>();
            job_->handle = handle;
        }
        return result;
    };
    const int result = PasswordProtocol(setting_, prompt_).Run(attempt);
    if (result != 0) {
        return result;
    }
    // The callback is registered only after a successful open, with this object as its user
    // pointer.
    AVPLAY_SetConvertCallBack(job_->handle, this, OnProgress);
    if (sizes != nullptr) {
        sizes->clear();
        // Sizes pair each file's width and height in list order.
        for (int i = 0; i < list.Count(); ++i) {
            sizes->push_back(
                QSize(widths[static_cast<size_t>(i)], heights[static_cast<size_t>(i)]));
        }
    }
    return 0;
}

bool CAVConvertor::Start(int startMs, int endMs, const QString& outputPath, int flag) {
    if (!IsOpen()) {
        return false;
    }
    const QByteArray path = outputPath.toUtf8();
    return AVPLAY_StartConvert(job_->handle, startMs, endMs, path.constData(), flag) == 0;
}

bool CAVConvertor::Stop() {
    // With no job open there is nothing to stop, so this counts as success.
    return !IsOpen() || AVPLAY_StopConvert(job_->handle) == 0;
}

void CAVConvertor::Close() {
    job_.reset();
    // Take discards events still queued, so no progress from the old job is emitted.
    queue_.Take();
}

bool CAVConvertor::IsOpen() const {
    return job_ != nullptr;
}

int CAVConvertor::LastError() const {
    int32_t error = 0;
    if (IsOpen()) {
        AVPLAY_GetConvertError(job_->handle, &error);
    }
    return error;
}

void CAVConvertor::OnProgress(int state, int milliseconds, void* user) {
    auto* self = static_cast<CAVConvertor*>(user);
    CallbackQueue::Event event;
    event.kind = CallbackQueue::Event::Kind::Progress;
    event.channel = state;
    // The state goes in the channel field and the milliseconds in timeUs. The value goes through
    // qint64 first so that Drain's reverse casts give back a negative value unchanged.
    event.timeUs = static_cast<quint64>(static_cast<qint64>(milliseconds));
    // Drain is queued only when PushLatest returns true.
    if (self->queue_.PushLatest(std::move(event))) {
        QMetaObject::invokeMethod(self, &CAVConvertor::Drain, Qt::QueuedConnection);
    }
}

void CAVConvertor::Drain() {
    for (const CallbackQueue::Event& event : queue_.Take()) {
        emit progress(event.channel, static_cast<int>(static_cast<qint64>(event.timeUs)));
    }
}

}  // namespace tv
