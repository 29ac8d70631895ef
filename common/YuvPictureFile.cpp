/*
 * Writes a YUV picture as BMP or JPEG in two steps. The caller's converter first fills a packed
 * BGR buffer, and that buffer then goes to the BmpFile or JpegFile writer. For BMP the converter
 * is asked for rows bottom first, for JPEG top first.
 */
#include "common/YuvPictureFile.h"

#include <vector>

#include "common/BmpFile.h"
#include "common/JpegFile.h"

namespace tv {
namespace {

// Tightly packed BGR rows, the bottom row first when asked (as a BMP file stores them).
std::vector<uint8_t> ToBgr(YuvPictureFile::ToBgr24 convert, const YuvView& picture, bool bottomUp) {
    // The size is computed in size_t so width * height * 3 cannot overflow int.
    std::vector<uint8_t> bgr(static_cast<size_t>(picture.width) * picture.height * 3);
    // A single chroma stride, UStride, is passed for both U and V; the negative height asks the
    // converter to write rows bottom first.
    convert(bgr.data(), picture.width, picture.y, picture.u, picture.v, picture.YStride(),
            picture.UStride(), picture.width, bottomUp ? -picture.height : picture.height);
    return bgr;
}

}  // namespace

bool YuvPictureFile::WriteBmp(const std::string& path, const YuvView& picture) const {
    // An incomplete view is refused before any buffer is allocated or file touched.
    if (!picture.Valid()) {
        return false;
    }
    const std::vector<uint8_t> bgr = ToBgr(convert_, picture, true);
    return BmpFile::Write(path, bgr.data(), picture.width, picture.height);
}

bool YuvPictureFile::WriteJpeg(const std::string& path, const YuvView& picture) const {
    if (!picture.Valid()) {
        return false;
    }
    const std::vector<uint8_t> bgr = ToBgr(convert_, picture, false);
    return JpegFile::Write(path, bgr.data(), picture.width, picture.height);
}

}  // namespace tv
