/*
 * Both writers hand the picture to a YuvPictureFile built with the plain C YV12-to-RGB24
 * converter, which converts and writes the file.
 */
#include "playback/decode/PictureSnapshot.h"

#include "avshow.h"
#include "common/YuvPictureFile.h"

namespace tv {

bool PictureSnapshot::WriteBmp(const std::string& path, const YuvView& picture) {
    return YuvPictureFile(&AVSHOW_yv12_to_rgb24_c).WriteBmp(path, picture);
}

bool PictureSnapshot::WriteJpeg(const std::string& path, const YuvView& picture) {
    return YuvPictureFile(&AVSHOW_yv12_to_rgb24_c).WriteJpeg(path, picture);
}

}  // namespace tv
