#pragma once

#include <X11/Xlib.h>

#include <cstdint>
#include <vector>

#include "avshow.h"

namespace tv::test {

// A mapped top-level window on the test's own X connection, read back with XGetImage.
class TestWindow {
  public:
    TestWindow(int width, int height, uint32_t background = 0xFF00FF);
    ~TestWindow();
    TestWindow(const TestWindow&) = delete;
    TestWindow& operator=(const TestWindow&) = delete;

    bool Valid() const { return window_ != 0; }
    HWND Id() const { return window_; }
    void Destroy();
    // 0x00RRGGBB of one pixel; all pixels of the window in rows.
    uint32_t Pixel(int x, int y);
    std::vector<uint32_t> Grab();
    int Width() const { return width_; }
    int Height() const { return height_; }

  private:
    Display* display_ = nullptr;
    Window window_ = 0;
    int width_;
    int height_;
};

// Channel distance of two 0x00RRGGBB colours: the largest difference of one channel.
int ColourDistance(uint32_t a, uint32_t b);
// True when an X server is reachable (tests that need one skip otherwise).
bool HaveDisplay();

}  // namespace tv::test
