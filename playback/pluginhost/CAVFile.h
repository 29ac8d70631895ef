#pragma once

#include <cstdint>

#include "avfile.h"
#include "playback/pluginhost/CAVFileEntity.h"

namespace tv {

// One recording opened through a plug-in. Must not outlive the manager that opened it.
class CAVFile {
  public:
    CAVFile(const CAVFileEntity* entity, AVFILE_HANDLE handle) : entity_(entity), handle_(handle) {}
    ~CAVFile() { Close(); }
    CAVFile(const CAVFile&) = delete;
    CAVFile& operator=(const CAVFile&) = delete;

    void Close();
    bool IsOpen() const { return handle_ != nullptr; }

    int32_t GetWaveFormat(AudioFormat* format, int32_t* parameter) const;
    int32_t GetFileInfo(RecordFileInfo* info) const;
    uint64_t FirstFrameTime() const;
    int32_t LengthMs() const;
    int32_t GetIOName(void* out) const;
    int32_t GetTerminalInfo(void* out) const;
    // Byte 90 of the terminal information: the file carries a watermark.
    bool HasWaterMark() const;
    bool CheckWaterMark(const uint8_t* data, int32_t length) const;

    int32_t SeekBegin() const;
    // Each reading call clears the length of both descriptors first, so that one the plug-in
    // leaves alone reads as empty.
    int32_t Read(FrameDescriptor* first, FrameDescriptor* second) const;
    int32_t SeekKeyFrame(uint64_t time) const;
    int32_t PreviousKeyFrame(FrameDescriptor* first, FrameDescriptor* second) const;
    int32_t NextKeyFrame(FrameDescriptor* first, FrameDescriptor* second) const;

    const CAVFileEntity* Entity() const { return entity_; }

  private:
    const CAVFileEntity* entity_;
    AVFILE_HANDLE handle_;
};

}  // namespace tv
