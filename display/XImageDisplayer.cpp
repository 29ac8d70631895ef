/*
 * Implements the software displayer over its own X connection. Init checks the size and tries
 * SetUpImagePath, which needs the shared-memory extension, a shared window-sized image, the YV12
 * and BGRA surfaces, and a successful test blit. On failure, or when gdiOnly is set, it selects
 * the plain path. Draw checks readiness and then follows mode_. The image path copies the planes
 * for the decode callback, converts into the shared image or into rgbSurface_, and stretches when
 * needed. The plain path converts into work_ and stretches into plainImage_. callbackLock_ guards
 * the callbacks, the texts' lock spans overlay drawing, and playRectLock_ guards the play
 * rectangle. The graphics context is made lazily per window.
 */
#include "display/XImageDisplayer.h"

#include <X11/extensions/XShm.h>

#include <algorithm>
#include <cstring>
#include <exception>

#include "common/CAutoLock.h"
#include "common/DiagLog.h"
#include "display/Rgb13Converter.h"

namespace tv {

namespace {

// This is the largest side Init accepts. Anything larger is refused before any allocation.
constexpr int kMaxSide = 8192;
// Pixels taken off each side of the stored window rectangle for plain output. Example: a 640×480
// rectangle gives a 638×478 image.
constexpr int kPlainInset = 2;

}  // namespace

XImageDisplayer::XImageDisplayer() = default;

XImageDisplayer::~XImageDisplayer() {
    // connection_ is declared first, so it is destroyed last, after the images have used it to
    // detach.
    ReleaseImageObjects();
    plainImage_.Destroy();
    FreeGc();
}

void XImageDisplayer::FreeGc() {
    // visual_ and depth_ are cleared as well, so EnsureGc checks the visual of the next window
    // afresh.
    if (gc_ != nullptr && connection_.IsOpen()) {
        XFreeGC(connection_.Get(), gc_);
        connection_.SyncErrors();
    }
    gc_ = nullptr;
    visual_ = nullptr;
    depth_ = 0;
}

bool XImageDisplayer::EnsureGc() {
    if (window_ == 0 || !connection_.IsOpen()) {
        return false;
    }
    if (gc_ != nullptr) {
        return true;
    }
    // VisualFits fills visual_ and depth_, which every later XImageBuffer::Create uses.
    if (!XImageBuffer::VisualFits(connection_, window_, &visual_, &depth_)) {
        TV_LOG(3, "XImageDisplayer::EnsureGc: window 0x%lx cannot take 32-bit BGRA images",
               window_);
        return false;
    }
    gc_ = XCreateGC(connection_.Get(), window_, 0, nullptr);
    // The server may refuse the GC after XCreateGC has already returned a handle. The sync detects
    // this, and the handle is then freed.
    if (connection_.SyncErrors() > 0 && gc_ != nullptr) {
        XFreeGC(connection_.Get(), gc_);
        connection_.SyncErrors();
        gc_ = nullptr;
    }
    return gc_ != nullptr;
}

void XImageDisplayer::SetWindow(HWND window) {
    // The GC and the plain image belong to the old window and are dropped. Open does nothing when
    // the connection is already open.
    FreeGc();
    plainImage_.Destroy();
    window_ = static_cast<Window>(window);
    if (window_ != 0 && connection_.Open()) {
        EnsureGc();
    }
}

void XImageDisplayer::SetWindowEx(HWND window, const RECT* rect, int enable) {
    SetWindow(window);
    if (rect != nullptr) {
        windowRect_ = *rect;
    } else {
        // Without a rectangle, the window's own size is read. If the window cannot be queried,
        // windowRect_ keeps its previous value.
        ReadWindowRect();
    }
    // An enable value of 0 makes Draw return AVSHOW_ERR_NO_WINDOW.
    enable_ = enable;
}

void XImageDisplayer::ReadWindowRect() {
    int w = 0;
    int h = 0;
    if (connection_.WindowSize(window_, w, h)) {
        windowRect_ = RECT{0, 0, w, h};
    }
}

void XImageDisplayer::AdjustedWnd() {
    ReadWindowRect();
}

void XImageDisplayer::SetDisplayCallback(void* user, AVSHOW_DisplayCallback callback) {
    CAutoLock guard(&callbackLock_);
    displayUser_ = user;
    displayCallback_ = callback;
}

void XImageDisplayer::SetDecodeCallback(void* user, AVSHOW_DecodeCallback callback) {
    CAutoLock guard(&callbackLock_);
    decodeUser_ = user;
    decodeCallback_ = callback;
}

void XImageDisplayer::SetOsdText(int index, const char* text, int x, int y, int anchor,
                                 COLORREF colour) {
    texts_.Set(index, text, x, y, anchor, colour);
}

void XImageDisplayer::SetPlayRect(const RECT* rect) {
    CAutoLock guard(&playRectLock_);
    // Every coordinate must lie within [0, width_) or [0, height_) of the last Init. A rectangle
    // set before Init is therefore refused. Example: with a 720×576 picture, right = 720 clears
    // the play rectangle.
    if (rect != nullptr && rect->left >= 0 && rect->left < width_ && rect->right >= 0 &&
        rect->right < width_ && rect->top >= 0 && rect->top < height_ && rect->bottom >= 0 &&
        rect->bottom < height_) {
        playRect_ = *rect;
        playRectSet_ = true;
    } else {
        playRectSet_ = false;
    }
}

// Callers hold playRectLock_. The result tells whether a play rectangle is set; otherwise rect
// receives the full picture.
bool XImageDisplayer::PlayRectOr(PixelRect& rect) const {
    if (playRectSet_) {
        rect = PixelRect{playRect_.left, playRect_.top, playRect_.right, playRect_.bottom};
        return true;
    }
    rect = PixelRect{0, 0, width_, height_};
    return false;
}

void XImageDisplayer::ReleaseImageObjects() {
    primary_.Destroy();
    std::vector<uint8_t>().swap(pictureSurface_);
    std::vector<uint8_t>().swap(rgbSurface_);
    imageObjects_ = false;
}

int XImageDisplayer::SetUpImagePath() {
    if (!connection_.Open()) {
        return AVSHOW_ERR_SETUP;
    }
    if (window_ == 0) {
        return AVSHOW_ERR_PRIMARY;
    }
    if (!EnsureGc()) {
        return AVSHOW_ERR_SETUP;
    }
    // Shared memory is required here. Failing returns an error, and Init then switches to the
    // plain path.
    if (XShmQueryExtension(connection_.Get()) != True) {
        return AVSHOW_ERR_CAPS;
    }
    mode_ = Mode::kImage;
    int cw = 0;
    int ch = 0;
    if (!connection_.WindowSize(window_, cw, ch) ||
        !primary_.Create(connection_, visual_, depth_, cw, ch, true) || !primary_.Shared()) {
        return AVSHOW_ERR_PRIMARY;
    }
    const size_t luma = static_cast<size_t>(width_) * height_;
    // The YV12 size is luma plus two quarter planes. Example: 720×576 gives 414,720 + 2 × 103,680
    // = 622,080 bytes. Luma 16 and chroma 128 give black in video-range YUV.
    pictureSurface_.assign(luma + 2 * (luma / 4), 128);
    std::fill_n(pictureSurface_.begin(), luma, uint8_t{16});
    rgbSurface_.assign(luma * 4, 0);
    BgraCanvas screen = primary_.Canvas();
    // The whole shared image is cleared and then sent once. The Put result shows whether the
    // server can read the segment.
    std::memset(screen.pixels, 0, static_cast<size_t>(screen.stride) * screen.height);
    if (!primary_.Put(window_, gc_, cw, ch)) {
        return AVSHOW_ERR_TEST_BLIT;
    }
    imageObjects_ = true;
    return AVSHOW_OK;
}

int XImageDisplayer::Init(int width, int height, int gdiOnly) {
    // Not ready while the buffers do not match the size: a refused size or a failed
    // allocation must not leave the old buffers in use for pictures of the new size.
    ready_ = false;
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) {
        TV_LOG(3, "XImageDisplayer::Init: picture size %dx%d refused", width, height);
        return AVSHOW_ERR_SETUP;
    }
    gdiOnly_ = gdiOnly;
    width_ = width;
    height_ = height;
    int result = AVSHOW_OK;
    if (gdiOnly_ == 0) {
        // Releasing first makes a repeated Init rebuild the surfaces for the new size.
        ReleaseImageObjects();
        mode_ = Mode::kInitial;
        result = SetUpImagePath();
        if (result != AVSHOW_OK) {
            TV_LOG(
                2,
                "XImageDisplayer::Init: image path set-up failed (%d); drawing with plain images",
                result);
            ReleaseImageObjects();
        }
    }
    // After a failed set-up the returned value is still nonzero, even though the plain path draws.
    if (gdiOnly_ != 0 || result != AVSHOW_OK) {
        mode_ = Mode::kPlain;
    }
    // work_ is allocated in both modes, but only the plain path draws into it.
    work_.assign(static_cast<size_t>(width) * height * 4, 0);
    ReadWindowRect();
    ready_ = true;
    return result;
}

void XImageDisplayer::Free() {
    ReleaseImageObjects();
}

void XImageDisplayer::DrawTexts(BgraCanvas& canvas) {
    std::array<OsdEntry, OsdTextSet::kEntries> entries;
    texts_.Snapshot(entries);
    for (const OsdEntry& entry : entries) {
        if (entry.text[0] == '\0') {
            continue;
        }
        // The font is loaded only when the first non-empty entry is drawn.
        if (!font_) {
            font_ = std::make_unique<FontRenderer>("DejaVu Sans", 0, 0);
        }
        font_->DrawEntry(canvas, entry);
    }
}

void XImageDisplayer::CallDisplay(BgraCanvas& canvas, int frameA, int frameB, int clientWidth,
                                  int clientHeight) {
    // Because the lock is held during the callback, SetDisplayCallback waits for a running
    // callback to return.
    CAutoLock guard(&callbackLock_);
    if (displayCallback_ == nullptr) {
        return;
    }
    AVSHOW_DrawContext context{canvas.pixels, canvas.width, canvas.height, canvas.stride};
    displayCallback_(index_, &context, width_, height_, frameA, frameB, clientWidth, clientHeight,
                     mirror_, displayUser_);
}

int XImageDisplayer::Draw(const uint8_t* y, int yStride, const uint8_t* u, const uint8_t* v,
                          int uvStride, int frameA, int frameB) {
    // Any std::exception from drawing is logged and reported as 1.
    try {
        return DrawPicture(y, yStride, u, v, uvStride, frameA, frameB);
    } catch (const std::exception& e) {
        TV_LOG(4, "XImageDisplayer::Draw failed: %s", e.what());
        return 1;
    }
}

int XImageDisplayer::DrawPicture(const uint8_t* y, int yStride, const uint8_t* u, const uint8_t* v,
                                 int uvStride, int frameA, int frameB) {
    if (window_ == 0 || !ready_ || enable_ == 0) {
        return AVSHOW_ERR_NO_WINDOW;
    }
    // Missing planes return 1, which is distinct from the no-window code.
    if (y == nullptr || u == nullptr || v == nullptr) {
        return 1;
    }
    // Only Init sets ready_, and it leaves mode_ as kImage or kPlain, so kInitial never reaches
    // here.
    if (mode_ == Mode::kPlain) {
        return DrawPlainPath(y, yStride, u, v, uvStride, frameA, frameB);
    }
    return DrawImagePath(y, yStride, u, v, uvStride, frameA, frameB);
}

int XImageDisplayer::DrawImagePath(const uint8_t* y, int yStride, const uint8_t* u,
                                   const uint8_t* v, int uvStride, int frameA, int frameB) {
    if (!imageObjects_) {
        return AVSHOW_ERR_RELEASED;
    }
    {
        CAutoLock guard(&callbackLock_);
        // The planes are repacked as Y, then V, then U, each without row padding. Example: for
        // 720×576, V starts at 414,720 and U at 518,400. An odd width loses its last chroma column
        // because w / 2 truncates.
        if (decodeCallback_ != nullptr && decodeUser_ != nullptr) {
            const int w = width_;
            const int h = height_;
            uint8_t* dst = pictureSurface_.data();
            for (int row = 0; row < h; ++row) {
                std::memcpy(dst + static_cast<size_t>(row) * w,
                            y + static_cast<long>(row) * yStride, w);
            }
            uint8_t* vDst = dst + static_cast<size_t>(w) * h;
            uint8_t* uDst = vDst + static_cast<size_t>(w / 2) * (h / 2);
            for (int row = 0; row < h / 2; ++row) {
                std::memcpy(vDst + static_cast<size_t>(row) * (w / 2),
                            v + static_cast<long>(row) * uvStride, w / 2);
                std::memcpy(uDst + static_cast<size_t>(row) * (w / 2),
                            u + static_cast<long>(row) * uvStride, w / 2);
            }
            decodeCallback_(dst, w * h, w, h, frameA, AVSHOW_PIXEL_YUV, decodeUser_);
        }
    }

    int cw = 0;
    int ch = 0;
    if (!connection_.WindowSize(window_, cw, ch)) {
        cw = ch = 0;  // the window is gone: convert and call back, show nothing
    }
    windowRect_ = RECT{0, 0, cw, ch};
    // The shared image is rebuilt only when the window size changes, for example from 640×480 to
    // 800×600.
    if (cw > 0 && ch > 0 && (primary_.Width() != cw || primary_.Height() != ch)) {
        if (!primary_.Create(connection_, visual_, depth_, cw, ch, true)) {
            return AVSHOW_ERR_PRIMARY;
        }
    }

    // The texts' lock is held through conversion, the callback, the overlay drawing and the put.
    CAutoLock textGuard(&texts_.Lock());
    bool direct = false;
    {
        CAutoLock guard(&playRectLock_);
        // The direct case converts straight into the shared image and skips rgbSurface_ and the
        // stretch. It applies only with no play rectangle, no mirroring, and a window exactly the
        // picture's size.
        direct = !playRectSet_ && mirror_ != 1 && cw == width_ && ch == height_;
    }
    BgraCanvas rgb{rgbSurface_.data(), width_, height_, width_ * 4, false};
    if (direct) {
        rgb = primary_.Canvas();
    }
    Rgb13Converter::Instance().ToBgra32(rgb.pixels, rgb.stride, y, u, v, yStride, uvStride, width_,
                                        height_);
    // The display callback draws first, so the OSD texts appear on top of whatever it drew.
    CallDisplay(rgb, frameA, frameB, cw, ch);
    DrawTexts(rgb);

    CAutoLock guard(&playRectLock_);
    // A window that is gone, or has zero size, skips output, but the frame still returns
    // AVSHOW_OK.
    if (cw > 0 && ch > 0) {
        if (!direct) {
            PixelRect source;
            PlayRectOr(source);
            BgraCanvas screen = primary_.Canvas();
            scaler_.Stretch(rgb, source, mirror_ == 1, screen, cw, ch);
        }
        primary_.Put(window_, gc_, cw, ch);
    }
    return AVSHOW_OK;
}

int XImageDisplayer::DrawPlainPath(const uint8_t* y, int yStride, const uint8_t* u,
                                   const uint8_t* v, int uvStride, int frameA, int frameB) {
    BgraCanvas picture{work_.data(), width_, height_, width_ * 4, false};
    Rgb13Converter::Instance().ToBgra32(picture.pixels, picture.stride, y, u, v, yStride, uvStride,
                                        width_, height_);
    // The plain path uses the stored windowRect_ without querying the window. SetWindowEx,
    // AdjustedWnd and Init update it.
    const int rectWidth = windowRect_.right - windowRect_.left;
    const int rectHeight = windowRect_.bottom - windowRect_.top;
    {
        CAutoLock textGuard(&texts_.Lock());
        DrawTexts(picture);
        // Here the texts are drawn before the display callback, the reverse of the image path.
        CallDisplay(picture, frameA, frameB, rectWidth, rectHeight);
    }

    CAutoLock guard(&playRectLock_);
    const int dw = rectWidth - kPlainInset;
    const int dh = rectHeight - kPlainInset;
    // EnsureGc retries making the GC on every frame until it succeeds.
    if (dw <= 0 || dh <= 0 || !EnsureGc()) {
        return AVSHOW_OK;  // nowhere to draw
    }
    // The plain image is rebuilt only when the inset size changes, and always as an ordinary
    // image.
    if (plainImage_.Width() != dw || plainImage_.Height() != dh) {
        if (!plainImage_.Create(connection_, visual_, depth_, dw, dh, false)) {
            return AVSHOW_OK;
        }
    }
    PixelRect source;
    PlayRectOr(source);
    BgraCanvas screen = plainImage_.Canvas();
    scaler_.Stretch(picture, source, mirror_ == 1, screen, dw, dh);
    plainImage_.Put(window_, gc_, dw, dh);
    return AVSHOW_OK;
}

}  // namespace tv
