/*
 * Gives the base displayer its BMP snapshot and the setters it shares with the accelerated
 * displayer: overlay text goes to the text set, and a window handle is stored only when non-null.
 * The snapshot copies the caller's strided planes into packed scratch planes, converts them with
 * the member converter and writes the result through the BMP file writer.
 */
#include "display/BaseDisplayer.h"

#include <cstring>
#include <vector>

#include "common/BmpFile.h"

namespace tv {

BaseDisplayer::BaseDisplayer() = default;

int BaseDisplayer::SaveSnapshot(const char* file, const uint8_t* y, int yStride, const uint8_t* u,
                                int uStride, const uint8_t* v, int vStride) {
    if (file == nullptr || file[0] == '\0') {
        return AVSHOW_ERR_FILE_NAME;
    }
    const int w = width_;
    const int h = height_;
    if (w <= 0 || h <= 0 || y == nullptr || u == nullptr || v == nullptr) {
        return AVSHOW_ERR_DEVICE;
    }
    // The picture size comes from width_ and height_, not from the caller, so each plane must hold
    // at least that many rows. For example, 640x480 gives luma 307200, with u at offset 307200 and
    // v at 460800, and 240 chroma rows of 320 bytes each.
    const size_t luma = static_cast<size_t>(w) * h;
    std::vector<uint8_t> scratch(luma * 3);
    uint8_t* sy = scratch.data();
    uint8_t* su = sy + luma;
    uint8_t* sv = sy + luma + luma / 2;
    for (int row = 0; row < h; ++row) {
        std::memcpy(sy + static_cast<size_t>(row) * w, y + static_cast<long>(row) * yStride, w);
    }
    for (int row = 0; row < h / 2; ++row) {
        std::memcpy(su + static_cast<size_t>(row) * (w / 2), u + static_cast<long>(row) * uStride,
                    w / 2);
        std::memcpy(sv + static_cast<size_t>(row) * (w / 2), v + static_cast<long>(row) * vStride,
                    w / 2);
    }
    std::vector<uint8_t> rgb(luma * 3);
    yuv2rgb_.Convert(rgb.data(), sy, w, su, w / 2, sv, w / 2, w, h);
    return BmpFile::Write(file, rgb.data(), w, h) ? AVSHOW_OK : AVSHOW_ERR_DEVICE;
}

void BaseDisplayer::SetOsdText(int index, const char* text, int x, int y, int anchor,
                               COLORREF colour) {
    texts_.Set(index, text, x, y, anchor, colour);
}

void BaseDisplayer::SetWindow(HWND window) {
    if (window != 0) {
        window_ = window;
    }
}

}  // namespace tv
