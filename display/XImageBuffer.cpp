/*
 * Owns one ZPixmap image with 32 bits per pixel for drawing into a window. Create first tries the
 * shared-memory route: XShmCreateImage, a private System V segment of bytes_per_line × height
 * bytes, shmat, and XShmAttach checked by a sync. If any step fails it falls back to XCreateImage
 * over plainData_. Destroy undoes whichever route was built and resets every field, so Create can
 * be called again for a new size. Put sends the pixels with XShmPutImage or XPutImage and then
 * syncs, which also brings back any refusal by the server. Canvas exposes the pixel memory to the
 * drawing code.
 */
#include "display/XImageBuffer.h"

#include <sys/ipc.h>
#include <sys/shm.h>

#include <cstring>

#include "common/DiagLog.h"

namespace tv {

XImageBuffer::~XImageBuffer() {
    Destroy();
}

bool XImageBuffer::VisualFits(XConnection& connection, Window window, Visual** visual, int* depth) {
    Display* dpy = connection.Get();
    if (dpy == nullptr || window == 0) {
        return false;
    }
    // This sync clears earlier errors, so the second one reports only errors from this query.
    connection.SyncErrors();
    XWindowAttributes attributes{};
    const Status ok = XGetWindowAttributes(dpy, window, &attributes);
    if (connection.SyncErrors() > 0 || ok == 0 || attributes.visual == nullptr) {
        return false;
    }
    const Visual* v = attributes.visual;
    // Only depth 24 or 32 with red in bits 16–23, green in 8–15 and blue in 0–7 passes. On any
    // other visual the function returns false and leaves *visual and *depth untouched.
    if ((attributes.depth != 24 && attributes.depth != 32) || v->red_mask != 0xFF0000 ||
        v->green_mask != 0xFF00 || v->blue_mask != 0xFF) {
        return false;
    }
    *visual = attributes.visual;
    *depth = attributes.depth;
    return true;
}

bool XImageBuffer::Create(XConnection& connection, Visual* visual, int depth, int width, int height,
                          bool shared) {
    // Destroying first means a repeated Create releases the previous image and segment before
    // building the new one.
    Destroy();
    Display* dpy = connection.Get();
    if (dpy == nullptr || width <= 0 || height <= 0) {
        return false;
    }
    connection_ = &connection;
    width_ = width;
    height_ = height;
    if (shared && XShmQueryExtension(dpy) == True) {
        image_ = XShmCreateImage(dpy, visual, static_cast<unsigned>(depth), ZPixmap, nullptr, &shm_,
                                 static_cast<unsigned>(width), static_cast<unsigned>(height));
        // The canvas assumes 4 bytes per pixel. A server layout with a different bits_per_pixel
        // drops to the plain image, which is checked again and refused.
        if (image_ != nullptr && image_->bits_per_pixel == 32) {
            // Example: 640×480 with bytes_per_line 2560 gives a segment of 1,228,800 bytes.
            const size_t bytes = static_cast<size_t>(image_->bytes_per_line) * height;
            shm_.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
            if (shm_.shmid >= 0) {
                void* address = shmat(shm_.shmid, nullptr, 0);
                // NOLINTNEXTLINE(performance-no-int-to-ptr): shmat's failure value
                if (address != reinterpret_cast<void*>(-1)) {
                    shm_.shmaddr = image_->data = static_cast<char*>(address);
                    shm_.readOnly = False;
                    // Earlier errors are drained first, so the sync after XShmAttach judges only
                    // the attach.
                    connection.SyncErrors();
                    const Status ok = XShmAttach(dpy, &shm_);
                    attached_ = ok != 0 && connection.SyncErrors() == 0;
                }
                // Marked for removal now; it goes when both sides have detached.
                shmctl(shm_.shmid, IPC_RMID, nullptr);
            }
            // attached_ stays false if shmget, shmat or the attach failed.
            if (attached_) {
                shared_ = true;
                return true;
            }
            TV_LOG(2, "XImageBuffer::Create: shared memory image refused; using plain images");
        }
        // This releases the half-built shared image and any mapped segment, and it also clears
        // connection_ and the sizes. They are set again for the plain image.
        Destroy();
        connection_ = &connection;
        width_ = width;
        height_ = height;
    }
    // With bytes_per_line 0, Xlib computes the stride itself from the width and the 32-bit
    // padding.
    image_ = XCreateImage(dpy, visual, static_cast<unsigned>(depth), ZPixmap, 0, nullptr,
                          static_cast<unsigned>(width), static_cast<unsigned>(height), 32, 0);
    if (image_ == nullptr || image_->bits_per_pixel != 32) {
        Destroy();
        return false;
    }
    // plainData_ owns the pixels and starts zeroed.
    plainData_.assign(static_cast<size_t>(image_->bytes_per_line) * height, 0);
    image_->data = plainData_.data();
    return true;
}

void XImageBuffer::Destroy() {
    if (image_ != nullptr) {
        // A set shmaddr also covers a segment that was mapped but never attached, which still
        // needs shmdt.
        if (shared_ || shm_.shmaddr != nullptr) {
            if (attached_ && connection_ != nullptr && connection_->Get() != nullptr) {
                XShmDetach(connection_->Get(), &shm_);
                connection_->SyncErrors();
            }
            if (shm_.shmaddr != nullptr) {
                shmdt(shm_.shmaddr);
            }
        }
        // The pixels belong to the segment or to plainData_, not to the image.
        image_->data = nullptr;
        XDestroyImage(image_);
    } else if (shm_.shmaddr != nullptr) {
        shmdt(shm_.shmaddr);
    }
    image_ = nullptr;
    // Swapping with an empty vector frees the capacity, not just the size.
    std::vector<char>().swap(plainData_);
    shm_ = XShmSegmentInfo{};
    shared_ = false;
    attached_ = false;
    width_ = height_ = 0;
}

BgraCanvas XImageBuffer::Canvas() {
    BgraCanvas canvas;
    // Without an image, the canvas keeps its default-constructed fields.
    if (image_ != nullptr) {
        canvas.pixels = reinterpret_cast<uint8_t*>(image_->data);
        canvas.width = width_;
        canvas.height = height_;
        canvas.stride = image_->bytes_per_line;
    }
    return canvas;
}

bool XImageBuffer::Put(Window window, GC gc, int width, int height) {
    if (image_ == nullptr || connection_ == nullptr || connection_->Get() == nullptr ||
        window == 0) {
        return false;
    }
    Display* dpy = connection_->Get();
    // The request is clamped to the image size. Example: 800×600 asked of a 640×480 image sends
    // 640×480.
    const unsigned w = static_cast<unsigned>(width < width_ ? width : width_);
    const unsigned h = static_cast<unsigned>(height < height_ ? height : height_);
    if (shared_) {
        // No completion event is requested. The sync below waits for the server instead.
        XShmPutImage(dpy, window, gc, image_, 0, 0, 0, 0, w, h, False);
    } else {
        XPutImage(dpy, window, gc, image_, 0, 0, 0, 0, w, h);
    }
    return connection_->SyncErrors() == 0;
}

}  // namespace tv
