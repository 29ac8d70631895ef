#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>

#include "avplay.h"
#include "common/CMutexLock.h"
#include "common/CThreadBase.h"

namespace tv {

class CAVFileMgr;
class CSrcFile;

// A GPS separation job: reads one recording straight through on a worker thread and hands its
// audio frames and, as GPS text records, its information frames to the frame callback; at the
// end of the file the message callback gets (1, 0).
//
// Start, Stop and Close are for the application's threads. Called from the job's own callbacks
// they do not wait for the worker (that would wait for itself): Stop and Close then only ask it
// to end, and the worker releases the reader after the callback returns.
class CGpsSeparation {
  public:
    static constexpr int32_t kEndMessage = 1;

    CGpsSeparation();
    ~CGpsSeparation();
    CGpsSeparation(const CGpsSeparation&) = delete;
    CGpsSeparation& operator=(const CGpsSeparation&) = delete;

    // Opens the file raw (no decoding) and reads up to its first video frame. passwords may be
    // null; a given list counts as one password. 0, or the plug-in's failure code.
    int Open(const CAVFileMgr& manager, const char* plugin, FileRecord* file, int channel,
             PasswordEntry* passwords);
    void SetMsgCallback(void* user, AVPLAY_SeparationMsgCallback callback);
    void SetFrameCallback(void* user, AVPLAY_SeparationFrameCallback callback);
    // 0, or 1 when the worker runs already, the job is closed or the thread cannot start.
    int Start();
    // Ends the worker without the end message; waits for it without limit.
    void Stop();
    // Stops, then releases the reader and the file.
    void Close();

    bool IsRunning() const { return running_; }
    bool OnWorkerThread() const { return workerId_.load() == std::this_thread::get_id(); }

  private:
    static uint32_t WorkerEntry(void* self);
    void Work();

    CMutexLock controlLock_;
    CMutexLock callbackLock_;
    void* msgUser_ = nullptr;
    AVPLAY_SeparationMsgCallback msgCallback_ = nullptr;
    void* frameUser_ = nullptr;
    AVPLAY_SeparationFrameCallback frameCallback_ = nullptr;
    std::unique_ptr<CSrcFile> reader_;
    std::atomic<bool> running_{false};
    std::atomic<bool> closeRequested_{false};
    std::atomic<std::thread::id> workerId_{};
    // Declared last: destroyed first, so the worker never outlives the members it uses.
    CThreadBase worker_;
};

}  // namespace tv
