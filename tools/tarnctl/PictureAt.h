#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "avfile.h"
#include "playback/decode/CVDECH264.h"
#include "playback/pluginhost/CAVFileMgr.h"

namespace tarnctl {

// The picture a recording shows at a time: read with the playback library's own reader and
// decoded with its H.264 decoder, from the key frame before that time up to the last picture
// that starts at or before it.
class PictureAt {
  public:
    PictureAt();
    ~PictureAt();
    PictureAt(const PictureAt&) = delete;
    PictureAt& operator=(const PictureAt&) = delete;

    // Opens path as channel with the password check on; returns the plug-in's result.
    int Open(const std::string& path, int channel, PasswordEntry* passwords, int32_t count);
    // Decodes the picture at ms from the recording's start; false when there is none.
    bool Decode(int64_t ms);
    // Writes the decoded picture as a BMP or JPEG file.
    bool Write(const std::string& path, bool jpeg);
    // The time of the picture decoded, in milliseconds from the recording's start.
    int64_t PictureMs() const { return pictureMs_; }

  private:
    tv::CAVFileMgr manager_;
    std::unique_ptr<tv::CAVFile> file_;
    tv::CVDECH264 video_{nullptr};
    int64_t pictureMs_ = 0;
};

}  // namespace tarnctl
