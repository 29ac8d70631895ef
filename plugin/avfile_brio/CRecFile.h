#pragma once

#include <array>
#include <cstdint>

#include "avfile_records.h"
#include "common/CMutexLock.h"

namespace tv::brio {

// One open recording of some recorder's format: what the playback library reads through the
// FE calls of a plug-in.
class CRecFile {
  public:
    CRecFile();
    virtual ~CRecFile() = default;
    CRecFile(const CRecFile&) = delete;
    CRecFile& operator=(const CRecFile&) = delete;

    // 0 success, 1 failure, 2 wrong password.
    virtual int Open(const FileRecord& file, int channel, const PasswordEntry* passwords, int count,
                     int checkPassword) = 0;
    virtual void Close() = 0;
    virtual int SeekBegin() = 0;
    virtual int ReadFrame(FrameDescriptor& result, const FrameDescriptor& request) = 0;
    virtual int SeekTime(uint64_t micros) = 0;
    virtual int NextKeyFrame(FrameDescriptor& result, const FrameDescriptor& request) = 0;
    virtual int PrevKeyFrame(FrameDescriptor& result, const FrameDescriptor& request) = 0;
    // The audio the decoder is told to expect; the frame length follows from the codec.
    virtual void SetAudioFormat(int codec, int channels, int samplesPerSec, int bitsPerSample);

    const AudioFormat& audioFormat() const { return audio_; }
    const RecordFileInfo& fileInfo() const { return fileInfo_; }
    // The opaque blocks; false (and zeros) when the reader has none.
    bool TerminalInfo(uint8_t* out) const;
    bool IoName(uint8_t* out) const;

  protected:
    // The fresh reader's file information and audio format.
    void ResetDescription();

    CMutexLock lock_;
    AudioFormat audio_{};
    RecordFileInfo fileInfo_{};
    std::array<uint8_t, AVFILE_TERMINAL_INFO_SIZE> terminalInfo_{};
    bool hasTerminalInfo_ = false;
    std::array<uint8_t, AVFILE_IO_NAME_SIZE> ioName_{};
    bool hasIoName_ = false;
};

}  // namespace tv::brio
