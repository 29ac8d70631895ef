#pragma once

#include <string>

#include "common/YuvView.h"

namespace tarnctl {

// Writes a decoded picture as a 24-bit BMP or a JPEG file, converted to RGB by the display
// library. The file appears under its name only once it is whole.
class PictureFile {
  public:
    static bool WriteBmp(const std::string& path, const tv::YuvView& picture);
    static bool WriteJpeg(const std::string& path, const tv::YuvView& picture);
};

}  // namespace tarnctl
