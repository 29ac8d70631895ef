#include "playback/decode/PictureSnapshot.h"

#include <vector>

#include "avshow.h"
#include "common/BmpFile.h"
#include "common/JpegFile.h"

namespace tv {
namespace {

// Tightly packed BGR rows; a negative height gives the bottom row first.
std::vector<uint8_t> ToBgr(const YuvView& picture, bool bottomUp) {
    std::vector<uint8_t> bgr(static_cast<size_t>(picture.width) * picture.height * 3);
    AVSHOW_yv12_to_rgb24_c(bgr.data(), picture.width, picture.y, picture.u, picture.v,
                           picture.YStride(), picture.UStride(), picture.width,
                           bottomUp ? -picture.height : picture.height);
    return bgr;
}

}  // namespace

bool PictureSnapshot::WriteBmp(const std::string& path, const YuvView& picture) {
    if (!picture.Valid()) {
        return false;
    }
    const std::vector<uint8_t> bgr = ToBgr(picture, true);
    return BmpFile::Write(path, bgr.data(), picture.width, picture.height);
}

bool PictureSnapshot::WriteJpeg(const std::string& path, const YuvView& picture) {
    if (!picture.Valid()) {
        return false;
    }
    const std::vector<uint8_t> bgr = ToBgr(picture, false);
    return JpegFile::Write(path, bgr.data(), picture.width, picture.height);
}

}  // namespace tv
