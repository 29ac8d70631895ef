#pragma once

#include <cstdint>
#include <string>

#include "common/YuvView.h"

namespace tv {

// Writes a picture as a 24-bit BMP or JPEG file. The file appears under its name only once it
// is whole; a failed write leaves what was there before.
class PictureSnapshot {
  public:
    // Bottom row first, rows padded to 4 bytes. False when the file cannot be written.
    static bool WriteBmp(const std::string& path, const YuvView& picture);
    // libjpeg-turbo with its default quality. False when the file cannot be written.
    static bool WriteJpeg(const std::string& path, const YuvView& picture);
};

}  // namespace tv
