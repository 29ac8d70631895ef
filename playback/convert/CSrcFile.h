#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "avfile_records.h"
#include "playback/decode/GpsTextRecord.h"

namespace tv {

class CAVFile;
class CAVFileMgr;
class CVDEC;

// Reads one recording straight through, without queues, for conversion and GPS separation.
// Each read runs up to the next video frame: in decode mode the frame is decoded, otherwise it
// is kept as the last raw frame, in the plug-in's own buffer, until the next read. Audio and
// information frames met on the way go to the frame callback, information frames as GPS text
// records when raw.
class CSrcFile {
  public:
    // The longest raw frame kept; a longer video frame is refused whole, never cut.
    static constexpr size_t kMaxFrameBytes = 1048576;

    using FrameCallback = void (*)(int32_t frameType, const char* data, int32_t length,
                                   uint32_t timeLow, uint32_t timeHigh, void* user);

    CSrcFile();
    ~CSrcFile();
    CSrcFile(const CSrcFile&) = delete;
    CSrcFile& operator=(const CSrcFile&) = delete;

    // Opens with the password check on and reads up to the first video frame. 0, or the
    // plug-in's failure code (1 for an unknown plug-in); the reader then stays closed.
    int Open(const CAVFileMgr& manager, const char* plugin, FileRecord* file, int channel,
             bool decode, PasswordEntry* passwords, int passwordCount);
    void Close();
    bool IsOpen() const { return file_ != nullptr; }

    // Reads up to and including the next video frame. True when something was produced: a
    // decoded picture, a kept raw frame or a delivered GPS text record.
    bool Read();
    // Unless ended, reads until a read produces something or the file ends.
    void Advance();
    // ms from the first frame; exactly the file length means no stop, anything else stops
    // reading half a second after it.
    void SetStop(int32_t ms);
    // Stops reading at the first video frame at or after time (absolute); 0: no stop.
    void SetStopTime(uint64_t time) { stopTime_ = time; }
    // To the key frame at ms after the first frame, then advances.
    void Seek(int32_t ms);
    // To the key frame at time, then reads on until the last video frame is less than 200 ms
    // before time.
    void SeekTime(uint64_t time);
    // Receives the audio and information frames; null switches it off.
    void SetFrameCallback(void* user, FrameCallback callback);

    // Copies the last raw frame into out when it fits capacity; false (nothing copied)
    // otherwise or in decode mode.
    bool TakeLastFrame(uint8_t* out, size_t capacity, uint32_t* length, bool* keyFrame) const;
    // The last raw frame, valid until the next read, seek or close.
    std::span<const uint8_t> LastFrame() const { return frame_; }
    bool LastKeyFrame() const { return keyFrame_; }

    bool Ended() const { return ended_; }
    uint64_t LastVideoTime() const { return lastVideoTime_; }
    uint64_t StopTime() const { return stopTime_; }
    uint64_t FirstFrameTime() const { return info_.startUs; }
    int FramesPerSecond() const;
    const RecordFileInfo& Info() const { return info_; }
    // The plug-in file, null when closed.
    CAVFile* File() const { return file_.get(); }
    // The decoder in decode mode (its last picture and size), else null.
    CVDEC* Decoder() const { return decoder_.get(); }

  private:
    static constexpr int kAbsoluteSeekSlackMs = 200;

    // True when the descriptor produced something; video sets *video.
    bool Process(const FrameDescriptor& frame, bool* video);
    bool ProcessVideo(const FrameDescriptor& frame, uint64_t time);
    bool ProcessInfo(const FrameDescriptor& frame, uint64_t time);

    std::unique_ptr<CAVFile> file_;
    std::unique_ptr<CVDEC> decoder_;
    RecordFileInfo info_{};
    std::span<const uint8_t> frame_;
    GpsTextRecord::Bytes textRecord_{};
    uint64_t lastVideoTime_ = 0;
    uint64_t stopTime_ = 0;
    bool ended_ = false;
    bool keyFrame_ = false;
    bool oversizeLogged_ = false;
    void* user_ = nullptr;
    FrameCallback callback_ = nullptr;
};

}  // namespace tv
