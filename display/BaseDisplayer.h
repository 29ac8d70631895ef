#pragma once

#include <string>

#include "display/IDisplayerF.h"
#include "display/OsdTextSet.h"
#include "display/YUV2RGB.h"

namespace tv {

// What the accelerated displayer keeps apart from its drawing: window, picture size, overlay
// texts and font, mirror mode, and the BMP snapshot.
class BaseDisplayer : public IDisplayerF {
  public:
    static constexpr int kDefaultHeightFactor = 20;
    static constexpr int kDefaultWidthFactor = 8;

    bool IsReady() const { return ready_; }
    // Writes the picture as a 24-bit BMP file: AVSHOW_OK, AVSHOW_ERR_FILE_NAME or
    // AVSHOW_ERR_DEVICE.
    int SaveSnapshot(const char* file, const uint8_t* y, int yStride, const uint8_t* u, int uStride,
                     const uint8_t* v, int vStride);
    void SetOsdText(int index, const char* text, int x, int y, int anchor,
                    COLORREF colour) override;
    void SetMirrorMode(int mode) override { mirror_ = mode; }
    // A null window leaves the stored one.
    void SetWindow(HWND window) override;

    HWND Window() const { return window_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    int MirrorMode() const { return mirror_; }

  protected:
    BaseDisplayer();

    HWND window_ = 0;
    bool ready_ = false;
    int width_ = 0;
    int height_ = 0;
    YUV2RGB yuv2rgb_;
    OsdTextSet texts_;
    std::string fontFace_ = "DejaVu Sans";
    int fontHeightFactor_ = kDefaultHeightFactor;
    int fontWidthFactor_ = kDefaultWidthFactor;
    int mirror_ = 0;
};

}  // namespace tv
