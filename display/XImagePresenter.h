#pragma once

#include <X11/Xlib.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "display/BgraScaler.h"
#include "display/XConnection.h"
#include "display/XImageBuffer.h"
#include "display/YuvPlanes.h"

namespace tv {

// Shows YUV pictures in one X window without OpenGL: converts each picture to BGRA at its own
// size, lets the caller draw on it, stretches it over the window and sends it as a
// shared-memory image. The accelerated displayer presents through it where OpenGL itself runs
// on the processor, where this costs a fraction of the rasteriser's work.
class XImagePresenter {
  public:
    XImagePresenter() = default;
    ~XImagePresenter();
    XImagePresenter(const XImagePresenter&) = delete;
    XImagePresenter& operator=(const XImagePresenter&) = delete;

    // False when the window cannot take 32-bit images or no X server is reachable.
    bool Attach(Window window, int width, int height);
    void Detach();
    bool Attached() const { return gc_ != nullptr; }

    // The picture must have the size given to Attach; its chroma planes share one stride.
    // False when the server refused the image (the window is gone).
    bool Present(const YuvView& picture, const std::function<void(BgraCanvas&)>& overlay);

  private:
    XConnection connection_;
    Window window_ = 0;
    GC gc_ = nullptr;
    Visual* visual_ = nullptr;
    int depth_ = 0;
    XImageBuffer screen_;
    std::vector<uint8_t> picture_;  // BGRA, picture size
    int width_ = 0;
    int height_ = 0;
    BgraScaler scaler_;
};

}  // namespace tv
