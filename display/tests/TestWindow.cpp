/*
 * Gives tests X windows to draw into and reads their pixels back. Connections are opened with
 * retries, and HaveDisplay keeps one connection open for the whole program. Each TestWindow owns
 * its own connection and window; it waits until the window is mapped before returning, and Grab
 * syncs before reading so that drawing already sent is in the image.
 */
#include "display/tests/TestWindow.h"

#include <X11/Xutil.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace tv::test {

namespace {

Display* OpenWithRetry() {
    // An X server whose last client left resets itself and refuses connections meanwhile.
    for (int attempt = 0; attempt < 40; ++attempt) {
        // Up to 40 attempts, 50 ms apart, about two seconds in all.
        if (Display* d = XOpenDisplay(nullptr)) {
            return d;
        }
        // Without DISPLAY there is no server to wait for, so the loop stops at once.
        if (std::getenv("DISPLAY") == nullptr) {
            return nullptr;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return nullptr;
}

}  // namespace

bool HaveDisplay() {
    // One connection stays open for the whole test program, so that the server does not reset
    // between two cases while no window exists.
    static Display* keeper = OpenWithRetry();
    return keeper != nullptr;
}

TestWindow::TestWindow(int width, int height, uint32_t background)
    : width_(width), height_(height) {
    display_ = OpenWithRetry();
    if (display_ == nullptr) {
        return;
    }
    const int screen = DefaultScreen(display_);
    window_ = XCreateSimpleWindow(display_, RootWindow(display_, screen), 0, 0,
                                  static_cast<unsigned>(width), static_cast<unsigned>(height), 0, 0,
                                  background);
    XSelectInput(display_, window_, StructureNotifyMask | ExposureMask);
    XMapWindow(display_, window_);
    XEvent event;
    // Events other than MapNotify, such as Expose, are read and dropped until the window is
    // mapped.
    do {
        XNextEvent(display_, &event);
    } while (event.type != MapNotify);
    XSync(display_, False);
}

TestWindow::~TestWindow() {
    Destroy();
    if (display_ != nullptr) {
        XCloseDisplay(display_);
    }
}

void TestWindow::Destroy() {
    // A zero id marks the window as gone, so a second call and the destructor do nothing.
    if (window_ != 0) {
        XDestroyWindow(display_, window_);
        XSync(display_, False);
        window_ = 0;
    }
}

std::vector<uint32_t> TestWindow::Grab() {
    std::vector<uint32_t> pixels;
    if (window_ == 0) {
        return pixels;
    }
    // Flushes the requests of every client on this connection, so the grabbed image includes them.
    XSync(display_, False);
    XImage* image = XGetImage(display_, window_, 0, 0, static_cast<unsigned>(width_),
                              static_cast<unsigned>(height_), AllPlanes, ZPixmap);
    if (image == nullptr) {
        return pixels;
    }
    pixels.resize(static_cast<size_t>(width_) * height_);
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
            pixels[static_cast<size_t>(y) * width_ + x] =
                static_cast<uint32_t>(XGetPixel(image, x, y)) & 0xFFFFFF;
        }
    }
    XDestroyImage(image);
    return pixels;
}

uint32_t TestWindow::Pixel(int x, int y) {
    const std::vector<uint32_t> all = Grab();
    // Each call grabs the whole window; 0xFFFFFFFF, which no masked pixel can equal, reports a
    // failed grab.
    return all.empty() ? 0xFFFFFFFF : all[static_cast<size_t>(y) * width_ + x];
}

int ColourDistance(uint32_t a, uint32_t b) {
    // The distance is the largest difference of any one of the three 8-bit channels, e.g. 0x102030
    // against 0x122A30 gives 10.
    int worst = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        const int d =
            std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF));
        worst = d > worst ? d : worst;
    }
    return worst;
}

}  // namespace tv::test
