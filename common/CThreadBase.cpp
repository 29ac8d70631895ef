/*
 * Runs one worker thread per object, either a plain function or the virtual ThreadBody, and ends
 * it cooperatively. Start resets the shared stop event and creates a fresh Completion that the
 * thread marks when its body returns; Stop raises the event, waits on that Completion with a
 * time-out, then joins or detaches. Stop must run before Start can succeed again, since Start
 * refuses while a thread is held.
 */
#include "common/CThreadBase.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "common/DiagLog.h"

namespace tv {

namespace {
constexpr uint32_t kDestructorStopMs = 5000;
}

// Shared with the thread so that a detached thread never touches a freed flag.
struct CThreadBase::Completion {
    std::mutex mutex;
    std::condition_variable cv;
    bool finished = false;
};

CThreadBase::CThreadBase() : stopEvent_(std::make_shared<CEvent>()) {}

CThreadBase::~CThreadBase() {
    Stop(kDestructorStopMs);
}

bool CThreadBase::Start(ThreadFunction function, void* argument) {
    if (thread_.joinable()) {
        return false;
    }
    function_ = function;
    argument_ = argument;
    stopEvent_->Reset();
    completion_ = std::make_shared<Completion>();
    try {
        // The thread holds its own share of the Completion, so marking it stays valid even after
        // Stop detached the thread and dropped completion_.
        thread_ = std::thread([this, done = completion_, function, argument] {
            if (function != nullptr) {
                function(argument);
            } else {
                ThreadBody();
            }
            std::lock_guard lock(done->mutex);
            done->finished = true;
            done->cv.notify_all();
        });
    } catch (const std::system_error&) {
        completion_.reset();
        function_ = nullptr;
        argument_ = nullptr;
        return false;
    }
    return true;
}

int CThreadBase::Stop(uint32_t timeoutMs) {
    if (!thread_.joinable()) {
        return 0;
    }
    stopEvent_->Set();
    bool finished = false;
    {
        std::unique_lock lock(completion_->mutex);
        finished = completion_->cv.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                            [this] { return completion_->finished; });
    }
    if (finished) {
        thread_.join();
    } else {
        thread_.detach();
        if (DiagLog* log = DiagLog::Instance()) {
            log->Write(2, "CThreadBase::Stop --- thread did not end within %u ms, detached",
                       timeoutMs);
        }
    }
    completion_.reset();
    function_ = nullptr;
    argument_ = nullptr;
    // 1 after a detach as well as after a join.
    return 1;
}

}  // namespace tv
