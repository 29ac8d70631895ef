#pragma once

#include <X11/Xlib.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "avshow.h"
#include "common/CMutexLock.h"
#include "display/BgraScaler.h"
#include "display/FontRenderer.h"
#include "display/IDisplayerF.h"
#include "display/OsdTextSet.h"
#include "display/XConnection.h"
#include "display/XImageBuffer.h"

namespace tv {

// The software displayer: converts each picture itself and sends it to the window as an X
// image. Two paths, chosen at initialisation:
//  - the image path: a picture surface, an RGB surface and a window-sized
//    shared-memory image; it can be freed and then refuses to draw (-9) until initialised;
//  - the plain path: a converted picture stretched into the window 2 pixels short of
//    the stored window rectangle with XPutImage; used when the image path cannot be set up
//    or when asked for, and unaffected by free.
// With no X server the port behaves the same but draws nowhere.
class XImageDisplayer : public IDisplayerF {
  public:
    // The path drawing takes; initial until the first initialisation.
    enum class Mode { kInitial, kImage, kPlain };

    XImageDisplayer();
    ~XImageDisplayer() override;
    XImageDisplayer(const XImageDisplayer&) = delete;
    XImageDisplayer& operator=(const XImageDisplayer&) = delete;

    void SetWindow(HWND window) override;
    void SetWindowEx(HWND window, const RECT* rect, int enable) override;
    void SetIndex(int index) override { index_ = index; }
    void SetDisplayCallback(void* user, AVSHOW_DisplayCallback callback) override;
    void SetDecodeCallback(void* user, AVSHOW_DecodeCallback callback) override;
    // Returns the set-up result (0, or the failure that selected the plain path).
    int Init(int width, int height, int gdiOnly) override;
    void Free() override;
    void AdjustedWnd() override;
    int Draw(const uint8_t* y, int yStride, const uint8_t* u, const uint8_t* v, int uvStride,
             int frameA, int frameB) override;
    void SetOsdText(int index, const char* text, int x, int y, int anchor,
                    COLORREF colour) override;
    void SetPlayRect(const RECT* rect) override;
    void SetMirrorMode(int mode) override { mirror_ = mode; }
    // Zoom and split screen are not drawn here and are taken without complaint; mosaics and
    // the picture offset are refused.
    bool SetZoom(int, int, int) override { return true; }
    bool SetSplitScreen(int) override { return true; }
    bool SetMosaics(int, int, int, int) override { return false; }
    bool SelectMosaicAt(int, int) override { return false; }
    bool UpdateMosaics(bool) override { return false; }
    bool SetOffsetStart(bool, int, int) override { return false; }
    bool SetOffsetEnd(int, int) override { return false; }

    bool Ready() const { return ready_; }
    RECT WindowRect() const { return windowRect_; }

  private:
    int DrawPicture(const uint8_t* y, int yStride, const uint8_t* u, const uint8_t* v, int uvStride,
                    int frameA, int frameB);
    int SetUpImagePath();
    void ReleaseImageObjects();
    void ReadWindowRect();
    bool EnsureGc();
    void FreeGc();
    int DrawImagePath(const uint8_t* y, int yStride, const uint8_t* u, const uint8_t* v,
                      int uvStride, int frameA, int frameB);
    int DrawPlainPath(const uint8_t* y, int yStride, const uint8_t* u, const uint8_t* v,
                      int uvStride, int frameA, int frameB);
    void DrawTexts(BgraCanvas& canvas);
    void CallDisplay(BgraCanvas& canvas, int frameA, int frameB, int clientWidth, int clientHeight);
    bool PlayRectOr(PixelRect& rect) const;

    // X side: the port's own connection, the window and its graphics context.
    XConnection connection_;
    Window window_ = 0;
    GC gc_ = nullptr;
    Visual* visual_ = nullptr;
    int depth_ = 0;

    // Image-path objects.
    XImageBuffer primary_;
    std::vector<uint8_t> pictureSurface_;  // YV12: Y rows, V rows, U rows
    std::vector<uint8_t> rgbSurface_;      // BGRA, picture size
    bool imageObjects_ = false;

    // Plain-path output.
    XImageBuffer plainImage_;

    RECT windowRect_{};
    int width_ = 0;
    int height_ = 0;
    bool ready_ = false;
    Mode mode_ = Mode::kInitial;

    CMutexLock callbackLock_;
    AVSHOW_DisplayCallback displayCallback_ = nullptr;
    void* displayUser_ = nullptr;
    AVSHOW_DecodeCallback decodeCallback_ = nullptr;
    void* decodeUser_ = nullptr;

    std::vector<uint8_t> work_;  // BGRA, picture size

    OsdTextSet texts_;
    std::unique_ptr<FontRenderer> font_;

    mutable CMutexLock playRectLock_;
    bool playRectSet_ = false;
    RECT playRect_{};

    int index_ = 0;
    int mirror_ = 0;
    int enable_ = 1;
    int gdiOnly_ = 0;

    BgraScaler scaler_;
};

}  // namespace tv
