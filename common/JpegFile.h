#pragma once

#include <cstdint>
#include <string>

namespace tv {

// A JPEG file written with libjpeg-turbo at its default quality.
class JpegFile {
  public:
    // Tightly packed BGR rows (width * 3 bytes each), top row first. Writes the file beside
    // path and puts it in place only once it is whole: a failed write leaves what was there.
    // False when nothing was written.
    static bool Write(const std::string& path, const uint8_t* bgr, int width, int height);
};

}  // namespace tv
