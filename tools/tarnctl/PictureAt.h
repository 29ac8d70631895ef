#pragma once

#include <cstdint>
#include <string>

#include "H264Pictures.h"
#include "RecordingHandle.h"

namespace tarnctl {

// The picture a recording shows at a time: read through the plug-in and decoded from the key
// frame before that time up to the last picture that starts at or before it.
class PictureAt {
  public:
    // Opens path as channel with the password check on; returns the plug-in's result.
    int Open(const std::string& path, int channel, PasswordEntry* passwords, int32_t count);
    // Decodes the picture at ms from the recording's start; false when there is none.
    bool Decode(int64_t ms);
    // Writes the decoded picture as a BMP or JPEG file.
    bool Write(const std::string& path, bool jpeg) const;
    // The time of the picture decoded, in milliseconds from the recording's start.
    int64_t PictureMs() const { return pictureMs_; }

  private:
    RecordingHandle file_;
    H264Pictures video_;
    int64_t pictureMs_ = 0;
};

}  // namespace tarnctl
