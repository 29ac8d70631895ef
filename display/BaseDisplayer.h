#pragma once

#include <array>
#include <string>

#include "display/IDisplayerF.h"
#include "display/OsdTextSet.h"
#include "display/YUV2RGB.h"

namespace tv {

// What every displayer shares: window, picture size, overlay texts and font, mirror mode, and
// the BMP snapshots.
class BaseDisplayer : public IDisplayerF {
  public:
    static constexpr int kDefaultHeightFactor = 20;
    static constexpr int kDefaultWidthFactor = 8;

    bool IsReady() const override { return ready_; }
    int DrawBuffer(const uint8_t* buffer) override;
    int SaveSnapshot(const char* file, const uint8_t* y, int yStride, const uint8_t* u, int uStride,
                     const uint8_t* v, int vStride) override;
    int SaveSnapshotBuffer(const char* file, const uint8_t* buffer) override;
    void StoreReserved(int a, int b, int c) override;
    void SetOverlayFont(int heightFactor, int widthFactor, const char* face) override;
    void SetOsdText(int index, const char* text, int x, int y, int anchor,
                    COLORREF colour) override;
    void SetMirrorMode(int mode) override { mirror_ = mode; }
    int SetZoom(int x, int y, int factor) override;
    int SetMosaics(int x1, int y1, int x2, int y2) override;
    int SelectMosaicAt(int x, int y) override;
    int UpdateMosaics(int commit) override;
    int SetSplitScreen(int flags) override;
    int SetOffsetStart(int start, int x, int y) override;
    int SetOffsetEnd(int x, int y) override;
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
    std::array<int, 3> reserved_{};
    std::string fontFace_ = "DejaVu Sans";
    int fontHeightFactor_ = kDefaultHeightFactor;
    int fontWidthFactor_ = kDefaultWidthFactor;
    int mirror_ = 0;
};

}  // namespace tv
