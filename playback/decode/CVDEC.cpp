/*
 * Shows decoded pictures on an optional display port and keeps a packed copy of the last one.
 * Subclasses call Present with each picture. It initialises the port on the first shown picture
 * and again after a size change, then copies the planes under pictureLock_. Redraw, the captures,
 * WithPicture and GetPictureSize take that lock too, so none of them reads the planes while a copy
 * is in progress.
 */
#include "playback/decode/CVDEC.h"

#include <algorithm>
#include <mutex>

#include "common/DiagLog.h"
#include "playback/decode/CDraw.h"
#include "playback/decode/PictureSnapshot.h"

namespace tv {

// Reached only while the port is not ready. With show set, it notifies the size and initialises
// the port, marking it ready. In either case the kept planes are resized to the packed 4:2:0
// layout, so 640 x 480 gives 307200 luma bytes and 76800 bytes per chroma plane.
void CVDEC::PrepareForSize(bool show, int width, int height) {
    if (show) {
        if (sizeNotify_) {
            sizeNotify_(width, height);
        }
        if (draw_ != nullptr) {
            draw_->InitDraw(width, height, 0);
        }
        displayReady_ = true;
    }
    std::lock_guard lock(pictureLock_);
    width_ = width;
    height_ = height;
    const size_t lumaSize = static_cast<size_t>(width) * height;
    y_.resize(lumaSize);
    u_.resize(lumaSize / 4);
    v_.resize(lumaSize / 4);
}

void CVDEC::Present(bool show, int width, int height, const uint8_t* y, int yStride,
                    const uint8_t* u, const uint8_t* v, int uvStride, uint64_t time) {
    if (width <= 0 || height <= 0) {
        return;
    }
    if (!displayReady_) {
        PrepareForSize(show, width, height);
    } else if (width != width_ || height != height_) {
        if (draw_ != nullptr) {
            draw_->FreeDraw();
        }
        displayReady_ = false;
        PrepareForSize(show, width, height);
    }
    if (displayReady_ && draw_ != nullptr) {
        // The 64-bit time is passed as its low and high 32-bit halves, so 0x100000005 gives 5 and
        // 1.
        const int result = draw_->DrawYUV420(y, yStride, u, v, uvStride, 0,
                                             static_cast<int32_t>(time & 0xFFFFFFFFu),
                                             static_cast<int32_t>(time >> 32));
        if (result != 0) {
            // Released until the next key frame initialises the port again.
            draw_->FreeDraw();
            displayReady_ = false;
        }
    }

    std::lock_guard lock(pictureLock_);
    const int chromaWidth = width / 2;
    // The planes are copied row by row without the stride padding, so the kept copy has strides of
    // width and width / 2.
    for (int row = 0; row < height; ++row) {
        std::copy_n(y + static_cast<ptrdiff_t>(yStride) * row, width,
                    y_.data() + static_cast<size_t>(width) * row);
    }
    for (int row = 0; row < height / 2; ++row) {
        std::copy_n(u + static_cast<ptrdiff_t>(uvStride) * row, chromaWidth,
                    u_.data() + static_cast<size_t>(chromaWidth) * row);
        std::copy_n(v + static_cast<ptrdiff_t>(uvStride) * row, chromaWidth,
                    v_.data() + static_cast<size_t>(chromaWidth) * row);
    }
}

void CVDEC::Redraw() {
    std::lock_guard lock(pictureLock_);
    if (displayReady_ && draw_ != nullptr && !y_.empty()) {
        // Draws from the packed copy, which is why the strides are width_ and width_ / 2.
        draw_->DrawYUV420(y_.data(), width_, u_.data(), v_.data(), width_ / 2, 1, 0, 0);
    }
}

bool CVDEC::CaptureBMP(const std::string& path) {
    std::lock_guard lock(pictureLock_);
    if (y_.empty()) {
        TV_LOG(3, "CVDEC::CaptureBMP: no picture decoded yet");
        return false;
    }
    if (!PictureSnapshot::WriteBmp(path, {y_.data(), u_.data(), v_.data(), width_, height_})) {
        TV_LOG(3, "CVDEC::CaptureBMP: %s cannot be written", path.c_str());
        return false;
    }
    return true;
}

bool CVDEC::CaptureJPEG(const std::string& path) {
    std::lock_guard lock(pictureLock_);
    if (y_.empty()) {
        TV_LOG(3, "CVDEC::CaptureJPEG: no picture decoded yet");
        return false;
    }
    if (!PictureSnapshot::WriteJpeg(path, {y_.data(), u_.data(), v_.data(), width_, height_})) {
        TV_LOG(3, "CVDEC::CaptureJPEG: %s cannot be written", path.c_str());
        return false;
    }
    return true;
}

bool CVDEC::WithPicture(const std::function<void(const YuvView&)>& use) {
    std::lock_guard lock(pictureLock_);
    if (y_.empty()) {
        return false;
    }
    use({y_.data(), u_.data(), v_.data(), width_, height_});
    return true;
}

void CVDEC::GetPictureSize(int* width, int* height) {
    std::lock_guard lock(pictureLock_);
    if (width != nullptr) {
        *width = width_;
    }
    if (height != nullptr) {
        *height = height_;
    }
}

}  // namespace tv
