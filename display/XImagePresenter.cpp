/*
 * Attaches to an X window, then for each picture converts YUV into a BGRA buffer kept at picture
 * size, lets the overlay callback draw into it, stretches it into a window-sized image buffer and
 * puts that on the window. Present does nothing until Attach has succeeded. Detach runs in the
 * destructor and at the start of every Attach, and releases the GC, the image buffer and the
 * picture memory.
 */
#include "display/XImagePresenter.h"

#include "display/Rgb13Converter.h"

namespace tv {

XImagePresenter::~XImagePresenter() {
    Detach();
}

bool XImagePresenter::Attach(Window window, int width, int height) {
    Detach();
    if (window == 0 || width <= 0 || height <= 0 || !connection_.Open() ||
        !XImageBuffer::VisualFits(connection_, window, &visual_, &depth_)) {
        return false;
    }
    gc_ = XCreateGC(connection_.Get(), window, 0, nullptr);
    // Xlib reports errors asynchronously, so they are collected here; a failed GC creation then
    // undoes itself before the presenter counts as attached.
    if (connection_.SyncErrors() > 0) {
        Detach();
        return false;
    }
    window_ = window;
    width_ = width;
    height_ = height;
    picture_.assign(static_cast<size_t>(width) * height * 4, 0);
    return true;
}

void XImagePresenter::Detach() {
    screen_.Destroy();
    if (gc_ != nullptr) {
        XFreeGC(connection_.Get(), gc_);
        connection_.SyncErrors();
    }
    gc_ = nullptr;
    window_ = 0;
    // Swapping with an empty vector gives the memory back, which clear would keep.
    std::vector<uint8_t>().swap(picture_);
}

bool XImagePresenter::Present(const YuvView& picture,
                              const std::function<void(BgraCanvas&)>& overlay) {
    if (gc_ == nullptr || picture.width != width_ || picture.height != height_) {
        return false;
    }
    int cw = 0;
    int ch = 0;
    if (!connection_.WindowSize(window_, cw, ch)) {
        return false;
    }
    if (cw <= 0 || ch <= 0) {
        return true;  // nothing of the window to draw into
    }
    // The window-sized buffer is rebuilt only when the window size changes, for example from 640 x
    // 480 to 800 x 600.
    if ((screen_.Width() != cw || screen_.Height() != ch) &&
        !screen_.Create(connection_, visual_, depth_, cw, ch, true)) {
        return false;
    }
    // The overlay draws at picture size before the stretch, so its drawing is scaled together with
    // the picture.
    BgraCanvas rgb{picture_.data(), width_, height_, width_ * 4, false};
    Rgb13Converter::Instance().ToBgra32(rgb.pixels, rgb.stride, picture.y, picture.u, picture.v,
                                        picture.YStride(), picture.UStride(), width_, height_);
    if (overlay) {
        overlay(rgb);
    }
    BgraCanvas screen = screen_.Canvas();
    scaler_.Stretch(rgb, PixelRect{0, 0, width_, height_}, false, screen, cw, ch);
    return screen_.Put(window_, gc_, cw, ch);
}

}  // namespace tv
