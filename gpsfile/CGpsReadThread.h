#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

#include "common/CThreadBase.h"
#include "gpsfile/CLineReader.h"
#include "gpssavefile.h"

namespace tv {

// The reader of a track text file: reads one line per pass, hands every "$GPRMC" position to
// the data callback, and tells the end callback once when the file is exhausted. It starts
// paused.
class CGpsReadThread : public CThreadBase {
  public:
    CGpsReadThread(std::unique_ptr<CLineReader> lines, GPSSAVEFILE_HANDLE handle);
    ~CGpsReadThread() override;
    CGpsReadThread(const CGpsReadThread&) = delete;
    CGpsReadThread& operator=(const CGpsReadThread&) = delete;

    void SetDataCallback(GPSSAVEFILE_DataCallback callback, void* user);
    void SetEndCallback(GPSSAVEFILE_EndCallback callback, void* user);
    void SetPaused(bool paused) { paused_ = paused; }
    // Ends the thread after its current pass; waits for it however long a callback takes.
    void Finish();
    bool IsReaderThread() const { return std::this_thread::get_id() == threadId_.load(); }

  protected:
    uint32_t ThreadBody() override;

  private:
    void DeliverData(_tagAVFILEGPSInfo_S& record);
    void DeliverEnd();

    static constexpr uint32_t kPausedSleepMs = 100;

    std::unique_ptr<CLineReader> lines_;
    const GPSSAVEFILE_HANDLE handle_;
    std::atomic<bool> paused_{true};
    std::atomic<std::thread::id> threadId_{};

    // Callback and user value change together, so a pass never sees one without the other.
    std::mutex callbackMutex_;
    GPSSAVEFILE_DataCallback dataCallback_ = nullptr;
    void* dataUser_ = nullptr;
    GPSSAVEFILE_EndCallback endCallback_ = nullptr;
    void* endUser_ = nullptr;
};

}  // namespace tv
