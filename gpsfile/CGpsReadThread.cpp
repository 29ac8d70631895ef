/*
 * Runs the read loop of a track file on the thread that CThreadBase provides. Each pass reads one
 * line, parses it as an RMC sentence and hands a parsed record to the data callback. At end of
 * file the loop calls the end callback once and returns. Each callback is copied with its user
 * value under callbackMutex_ and called outside it, so a callback can set callbacks itself without
 * blocking on a mutex it already holds.
 */
#include "gpsfile/CGpsReadThread.h"

#include <limits>
#include <string>

#include "gpsfile/CRmcSentence.h"

namespace tv {

namespace {

// A callback may take as long as it likes; the thread must be gone before its object is.
constexpr uint32_t kNoTimeout = std::numeric_limits<uint32_t>::max();

}  // namespace

CGpsReadThread::CGpsReadThread(std::unique_ptr<CLineReader> lines, GPSSAVEFILE_HANDLE handle)
    : lines_(std::move(lines)), handle_(handle) {}

CGpsReadThread::~CGpsReadThread() {
    Finish();
}

void CGpsReadThread::Finish() {
    Stop(kNoTimeout);
}

void CGpsReadThread::SetDataCallback(GPSSAVEFILE_DataCallback callback, void* user) {
    std::lock_guard lock(callbackMutex_);
    dataCallback_ = callback;
    dataUser_ = user;
}

void CGpsReadThread::SetEndCallback(GPSSAVEFILE_EndCallback callback, void* user) {
    std::lock_guard lock(callbackMutex_);
    endCallback_ = callback;
    endUser_ = user;
}

uint32_t CGpsReadThread::ThreadBody() {
    // Recorded on the thread itself, so IsReaderThread is true only inside this loop. Before this
    // line threadId_ holds the default id, which equals no thread's id.
    threadId_ = std::this_thread::get_id();
    std::string line;
    while (!StopEvent().IsSet()) {
        // No line is read while paused; the stop event is checked again after each wait.
        if (paused_) {
            WaitStop(kPausedSleepMs);
            continue;
        }
        switch (lines_->Read(line)) {
            case CLineReader::Result::Line:
                if (std::optional<_tagAVFILEGPSInfo_S> record = CRmcSentence::Parse(line)) {
                    DeliverData(*record);
                }
                break;
            // One window of an overlong line was dropped. Going back to the loop lets a stop end
            // the thread between windows.
            case CLineReader::Result::Skipped:
                break;
            case CLineReader::Result::End:
                // Every line has been delivered once; there is nothing more to do.
                DeliverEnd();
                return 0;
        }
    }
    return 0;
}

void CGpsReadThread::DeliverData(_tagAVFILEGPSInfo_S& record) {
    GPSSAVEFILE_DataCallback callback = nullptr;
    void* user = nullptr;
    {
        std::lock_guard lock(callbackMutex_);
        callback = dataCallback_;
        user = dataUser_;
    }
    if (callback != nullptr) {
        // The record goes out as its raw bytes and their count; record is non-const only because
        // of this cast.
        callback(reinterpret_cast<char*>(&record), static_cast<int32_t>(sizeof(record)), 0, user);
    }
}

void CGpsReadThread::DeliverEnd() {
    GPSSAVEFILE_EndCallback callback = nullptr;
    void* user = nullptr;
    {
        std::lock_guard lock(callbackMutex_);
        callback = endCallback_;
        user = endUser_;
    }
    if (callback != nullptr) {
        callback(0, handle_, user);
    }
}

}  // namespace tv
