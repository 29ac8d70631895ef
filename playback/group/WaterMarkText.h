#pragma once

#include <atomic>
#include <cstdint>

namespace tv {

class CAVFile;
class CDraw;

// The watermark check's result written over a channel's pictures: each picture's frame is
// checked by the file's plug-in while the library-wide switch is on, and the text is cleared
// while it is off.
class WaterMarkText {
  public:
    explicit WaterMarkText(CDraw& draw) : draw_(draw) {}

    // The library-wide switch: non-zero shows the result over the pictures.
    static std::atomic<int>& DisplaySwitch();

    // The file whose frames are checked, null for none.
    void SetFile(const CAVFile* file) { file_ = file; }
    // Writes the result for the frame of length bytes at data (or clears the text).
    void Show(const uint8_t* data, int length);

  private:
    CDraw& draw_;
    const CAVFile* file_ = nullptr;
};

}  // namespace tv
