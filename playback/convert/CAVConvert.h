#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "avplay.h"
#include "common/CMutexLock.h"
#include "common/CThreadBase.h"
#include "playback/convert/AviHeader.h"
#include "playback/convert/CSrcData.h"
#include "playback/convert/ConvertAudio.h"

namespace tv {

class AviWriter;
class CAVFileMgr;

// A conversion job: a time range of one recording period written as an AVI file on a worker
// thread, H.264 frames copied per channel or the channels re-encoded as one MPEG-4 mosaic, with
// one channel's audio as PCM and its information frames in text chunks.
class CAVConvert final : public CThreadBase {
  public:
    // Progress every this many steps; the worker yields every kPauseSteps steps.
    static constexpr uint32_t kProgressSteps = 20;
    static constexpr uint32_t kPauseSteps = 200;

    CAVConvert();
    ~CAVConvert() override;

    // 0, or the failure code of the source (the job is then unusable).
    int Open(const CAVFileMgr& manager, const char* plugin, FileRecord* files,
             const int32_t* channels, int count, bool mosaic, int audioIndex,
             PasswordEntry* passwords, int passwordCount, int32_t* widths, int32_t* heights);
    void SetCallback(void* user, AVPLAY_ConvertCallback callback);
    // 0, or 1 when already writing, not opened, the range lies outside the recording, the
    // file is one of the recordings read or it cannot be created.
    int Start(int32_t startMs, int32_t endMs, const char* path, int32_t flag);
    // Stops the worker and completes the file; nothing when no file is being written. False
    // when the conversion failed: the target then keeps what it held before.
    bool StopConvert();
    // Stops and completes, then closes the source; false as StopConvert.
    bool Close();
    // The system's error number of the write that ended the last conversion, 0 when none.
    int Error() const { return error_; }

    bool Writing() const { return writer_ != nullptr; }
    // The caller's flag of the last start; it does not change the output.
    int32_t Flag() const { return flag_; }
    const CSrcData& Source() const { return source_; }

  protected:
    uint32_t ThreadBody() override;

  private:
    static void OnFrame(int32_t frameType, const char* data, int32_t length, uint32_t timeLow,
                        uint32_t timeHigh, void* user);
    void Report(int32_t state, int32_t ms);
    // Completes the file, or gives it up after a failed write; false when it failed.
    bool FinishFile(bool failed);
    AviFileInfo HeaderInfo() const;
    double WrittenFrameRate() const;
    const CAVFile* AudioFile() const;

    CSrcData source_;
    std::unique_ptr<AviWriter> writer_;
    ConvertAudio audio_;
    int audioIndex_ = 0;
    bool wholeChunk_ = false;
    int32_t flag_ = 0;
    uint32_t startSecond_ = 0;
    uint32_t endSecond_ = 0;
    AudioFormat audioFormat_{};
    // Set by the worker, read after it has ended.
    bool failed_ = false;
    int error_ = 0;

    CMutexLock callbackLock_;
    void* user_ = nullptr;
    AVPLAY_ConvertCallback callback_ = nullptr;
};

}  // namespace tv
