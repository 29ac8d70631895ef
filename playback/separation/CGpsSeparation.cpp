/*
 * Runs one separation job on a worker thread and guards its start, stop and close across threads.
 * Open creates the CSrcFile reader. Start hands it the frame callback and launches Work, which
 * reads until the stop event, the end of the file or a read failure, then sends the end message.
 * controlLock_ serialises the control calls made from application threads. callbackLock_ guards
 * only the callback pointers. workerId_ tells the control calls whether they are running inside
 * the worker's callbacks.
 */
#include "playback/separation/CGpsSeparation.h"

#include <limits>

#include "common/CAutoLock.h"
#include "playback/convert/CSrcFile.h"

namespace tv {

namespace {
// Largest wait value; worker_.Stop is given it so the control calls wait until the worker has
// ended.
constexpr uint32_t kWaitWithoutLimit = std::numeric_limits<uint32_t>::max();
}

CGpsSeparation::CGpsSeparation() = default;

CGpsSeparation::~CGpsSeparation() {
    Close();
}

int CGpsSeparation::Open(const CAVFileMgr& manager, const char* plugin, FileRecord* file,
                         int channel, PasswordEntry* passwords) {
    CAutoLock lock(&controlLock_);
    // Refused from the worker thread, because reader_ is replaced below while Work is still using
    // it.
    if (running_ || OnWorkerThread()) {
        return 1;
    }
    // Joins a worker that finished by itself before reader_ is released.
    worker_.Stop(kWaitWithoutLimit);
    reader_.reset();
    // Clears a close requested from a callback, so Start works again after this Open.
    closeRequested_ = false;
    auto reader = std::make_unique<CSrcFile>();
    const int result = reader->Open(manager, plugin, file, channel, false, passwords,
                                    passwords != nullptr ? 1 : 0);
    if (result != 0) {
        return result;
    }
    // reader_ is set only on success; after a failed Open it stays empty and Start answers 1.
    reader_ = std::move(reader);
    return 0;
}

void CGpsSeparation::SetMsgCallback(void* user, AVPLAY_SeparationMsgCallback callback) {
    CAutoLock lock(&callbackLock_);
    msgUser_ = user;
    msgCallback_ = callback;
}

void CGpsSeparation::SetFrameCallback(void* user, AVPLAY_SeparationFrameCallback callback) {
    CAutoLock lock(&callbackLock_);
    frameUser_ = user;
    frameCallback_ = callback;
}

int CGpsSeparation::Start() {
    // Checked before taking controlLock_: an application thread may hold that lock while it waits
    // in worker_.Stop for this very worker.
    if (OnWorkerThread()) {
        return 1;
    }
    CAutoLock lock(&controlLock_);
    // closeRequested_ keeps a job closed from its own callback from being restarted before it is
    // opened again.
    if (running_ || !reader_ || closeRequested_) {
        return 1;
    }
    // A worker that ended by itself at the end of the file is still to be joined.
    worker_.Stop(kWaitWithoutLimit);
    {
        CAutoLock callbacks(&callbackLock_);
        // The frame callback is copied into the reader only here, so a SetFrameCallback made while
        // the worker runs takes effect at the next Start.
        reader_->SetFrameCallback(frameUser_, frameCallback_);
    }
    // Set before the thread starts; if it were set afterwards, a worker that finished quickly
    // could clear it first and leave it true for good.
    running_ = true;
    if (!worker_.Start(&CGpsSeparation::WorkerEntry, this)) {
        running_ = false;
        return 1;
    }
    return 0;
}

void CGpsSeparation::Stop() {
    if (OnWorkerThread()) {
        // Only signals the stop; Work sees it once the current Read and its callbacks return.
        worker_.StopEvent().Set();
        return;
    }
    CAutoLock lock(&controlLock_);
    worker_.Stop(kWaitWithoutLimit);
}

void CGpsSeparation::Close() {
    if (OnWorkerThread()) {
        // Set before the stop event, so Work sees the request when it leaves its loop and releases
        // the reader itself.
        closeRequested_ = true;
        worker_.StopEvent().Set();
        return;
    }
    CAutoLock lock(&controlLock_);
    worker_.Stop(kWaitWithoutLimit);
    reader_.reset();
}

uint32_t CGpsSeparation::WorkerEntry(void* self) {
    static_cast<CGpsSeparation*>(self)->Work();
    return 0;
}

void CGpsSeparation::Work() {
    // Set on entry, so OnWorkerThread is true in every callback that Read makes on this thread.
    workerId_ = std::this_thread::get_id();
    const CEvent& stop = worker_.StopEvent();
    while (!stop.IsSet() && !reader_->Ended() && reader_->Read()) {
    }
    // The end message is also sent when Read fails before the end of the file; it is left out only
    // after a stop.
    if (!stop.IsSet()) {
        void* user = nullptr;
        AVPLAY_SeparationMsgCallback callback = nullptr;
        {
            CAutoLock lock(&callbackLock_);
            user = msgUser_;
            callback = msgCallback_;
        }
        if (callback != nullptr) {
            callback(kEndMessage, 0, user);
        }
    }
    // Closed from a callback: the reader is released here, where it was in use.
    if (closeRequested_) {
        reader_.reset();
    }
    // Cleared before running_, so CSeparationJobs::Reap frees a job only once both checks are
    // false, that is, after the worker has reached this point.
    workerId_ = std::thread::id();
    running_ = false;
}

}  // namespace tv
