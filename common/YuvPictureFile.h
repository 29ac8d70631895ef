#pragma once

#include <cstdint>
#include <string>

#include "common/YuvView.h"

namespace tv {

// Writes a planar YUV picture as a 24-bit BMP or JPEG file. The file appears under its name only
// once it is whole; a failed write leaves what was there before. The conversion to BGR is the
// display library's, handed in by the caller, since this folder links no library.
class YuvPictureFile {
  public:
    // AVSHOW_yv12_to_rgb24_c's form: a negative height writes the rows bottom first.
    using ToBgr24 = int32_t (*)(uint8_t* dst, int32_t rowLength, const uint8_t* y, const uint8_t* u,
                                const uint8_t* v, int32_t yStride, int32_t uvStride, int32_t width,
                                int32_t height);

    explicit YuvPictureFile(ToBgr24 convert) : convert_(convert) {}

    // Bottom row first, rows padded to 4 bytes. False when the file cannot be written.
    bool WriteBmp(const std::string& path, const YuvView& picture) const;
    // libjpeg-turbo with its default quality. False when the file cannot be written.
    bool WriteJpeg(const std::string& path, const YuvView& picture) const;

  private:
    ToBgr24 convert_;
};

}  // namespace tv
