/*
 * Both writers check the view, convert the YV12 planes to packed BGR with the display library's
 * converter, and pass the buffer to the common BMP or JPEG writer. They differ only in row order:
 * a negative height asks the converter for bottom-up rows as a BMP stores them, while JPEG gets
 * top-down rows.
 */
#include "PictureFile.h"

#include <cstdint>
#include <vector>

#include "avshow.h"
#include "common/BmpFile.h"
#include "common/JpegFile.h"

namespace tarnctl {

namespace {

// Tightly packed BGR rows, the bottom row first when asked (as a BMP file stores them).
std::vector<uint8_t> ToBgr(const tv::YuvView& picture, bool bottomUp) {
    // Three bytes per pixel with no row padding, so 352 x 288 takes 304128 bytes; the width is
    // cast to size_t first so the product is computed wide.
    std::vector<uint8_t> bgr(static_cast<size_t>(picture.width) * picture.height * 3);
    AVSHOW_yv12_to_rgb24_c(bgr.data(), picture.width, picture.y, picture.u, picture.v,
                           picture.YStride(), picture.UStride(), picture.width,
                           bottomUp ? -picture.height : picture.height);
    return bgr;
}

}  // namespace

bool PictureFile::WriteBmp(const std::string& path, const tv::YuvView& picture) {
    // An invalid view writes nothing and returns false before any conversion.
    if (!picture.Valid()) {
        return false;
    }
    const std::vector<uint8_t> bgr = ToBgr(picture, true);
    return tv::BmpFile::Write(path, bgr.data(), picture.width, picture.height);
}

bool PictureFile::WriteJpeg(const std::string& path, const tv::YuvView& picture) {
    if (!picture.Valid()) {
        return false;
    }
    const std::vector<uint8_t> bgr = ToBgr(picture, false);
    return tv::JpegFile::Write(path, bgr.data(), picture.width, picture.height);
}

}  // namespace tarnctl
