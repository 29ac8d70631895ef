#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "gpsfile/CGpsReadThread.h"
#include "gpsfile/CTrackWriter.h"
#include "gpssavefile.h"

namespace tv {

// The object behind one track file handle: a file opened either for writing positions into it
// or for reading them back on a reader thread. Opened once, closed once.
class CGpsSaveFile {
  public:
    CGpsSaveFile() = default;
    ~CGpsSaveFile();
    CGpsSaveFile(const CGpsSaveFile&) = delete;
    CGpsSaveFile& operator=(const CGpsSaveFile&) = delete;

    bool OpenSave(int kind, const std::string& path);
    // handle: the value the end callback reports.
    bool OpenRead(const std::string& path, GPSSAVEFILE_HANDLE handle);

    // False on a handle not open for writing, or when the file could not take the text.
    bool Input(const _tagAVFILEGPSInfo_S& record, int64_t time);
    // Finishes the file (or ends the reader); false when written data was lost.
    bool Close();

    void SetDataCallback(GPSSAVEFILE_DataCallback callback, void* user);
    void SetEndCallback(GPSSAVEFILE_EndCallback callback, void* user);
    void StartRead() { SetPaused(false); }
    void PauseRead() { SetPaused(true); }
    // True on the reader thread, that is inside one of this object's callbacks.
    bool IsReaderThread() const { return reader_ && reader_->IsReaderThread(); }

  private:
    void SetPaused(bool paused);

    std::atomic<bool> open_{false};
    std::unique_ptr<CTrackWriter> writer_;
    std::unique_ptr<CGpsReadThread> reader_;
};

}  // namespace tv
