#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>

#include <memory>
#include <vector>

#include "display/BgraCanvas.h"
#include "display/XConnection.h"

namespace tv {

// A 32-bit client-side image for one window, in shared memory with the server when asked and
// possible, otherwise in ordinary memory sent with XPutImage.
class XImageBuffer {
  public:
    XImageBuffer() = default;
    ~XImageBuffer();
    XImageBuffer(const XImageBuffer&) = delete;
    XImageBuffer& operator=(const XImageBuffer&) = delete;

    // True when the window's visual takes 32-bit pixels in blue, green, red byte order.
    static bool VisualFits(XConnection& connection, Window window, Visual** visual, int* depth);

    // Creates the image; with shared false, or when attaching fails, an ordinary image.
    bool Create(XConnection& connection, Visual* visual, int depth, int width, int height,
                bool shared);
    void Destroy();

    bool Valid() const { return image_ != nullptr; }
    bool Shared() const { return shared_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    BgraCanvas Canvas();

    // Sends width x height pixels from the image's top-left corner to the window at (0, 0);
    // waits until the server has read a shared image. False when the server refused it.
    bool Put(Window window, GC gc, int width, int height);

  private:
    XConnection* connection_ = nullptr;
    XImage* image_ = nullptr;
    XShmSegmentInfo shm_{};
    std::vector<char> plainData_;  // pixels of a plain image
    bool shared_ = false;
    bool attached_ = false;
    int width_ = 0;
    int height_ = 0;
};

}  // namespace tv
