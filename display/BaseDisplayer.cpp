#include "display/BaseDisplayer.h"

#include <cstring>
#include <vector>

#include "common/BmpFile.h"

namespace tv {

namespace {
constexpr size_t kFaceLength = 63;
}

BaseDisplayer::BaseDisplayer() = default;

int BaseDisplayer::DrawBuffer(const uint8_t* buffer) {
    if (buffer == nullptr) {
        return AVSHOW_ERR_NOT_READY;
    }
    const size_t luma = static_cast<size_t>(width_) * height_;
    return DrawPlanes(buffer, width_, buffer + luma + luma / 2, width_ / 2, buffer + luma,
                      width_ / 2);
}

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

int BaseDisplayer::SaveSnapshotBuffer(const char* file, const uint8_t* buffer) {
    if (file == nullptr || file[0] == '\0') {
        return AVSHOW_ERR_FILE_NAME;
    }
    if (buffer == nullptr) {
        return AVSHOW_ERR_DEVICE;
    }
    const size_t luma = static_cast<size_t>(width_) * height_;
    return SaveSnapshot(file, buffer, width_, buffer + luma, width_ / 2, buffer + luma + luma / 2,
                        width_ / 2);
}

void BaseDisplayer::StoreReserved(int a, int b, int c) {
    reserved_ = {a, b, c};
}

void BaseDisplayer::SetOverlayFont(int heightFactor, int widthFactor, const char* face) {
    fontHeightFactor_ = heightFactor;
    fontWidthFactor_ = widthFactor;
    if (face != nullptr) {
        fontFace_.assign(face, strnlen(face, kFaceLength));
    }
}

void BaseDisplayer::SetOsdText(int index, const char* text, int x, int y, int anchor,
                               COLORREF colour) {
    texts_.Set(index, text, x, y, anchor, colour);
}

int BaseDisplayer::SetZoom(int, int, int) {
    return AVSHOW_ERR_NOT_SUPPORTED;
}
int BaseDisplayer::SetMosaics(int, int, int, int) {
    return 1;
}
int BaseDisplayer::SelectMosaicAt(int, int) {
    return 1;
}
int BaseDisplayer::UpdateMosaics(int) {
    return 1;
}
int BaseDisplayer::SetSplitScreen(int) {
    return AVSHOW_ERR_NOT_SUPPORTED;
}
int BaseDisplayer::SetOffsetStart(int, int, int) {
    return 1;
}
int BaseDisplayer::SetOffsetEnd(int, int) {
    return 1;
}

void BaseDisplayer::SetWindow(HWND window) {
    if (window != 0) {
        window_ = window;
    }
}

}  // namespace tv
