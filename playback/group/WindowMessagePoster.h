#pragma once

#include <cstdint>
#include <mutex>

#include "avshow.h"

struct _XDisplay;

namespace tv {

// Posts a window message to a native window from any thread: an X11 ClientMessage of the
// atom "TARNVIEW_WINDOW_MESSAGE" whose data words are message, wParam and lParam. The player
// turns it back into its own message with a native event filter.
class WindowMessagePoster {
  public:
    static constexpr const char* kAtomName = "TARNVIEW_WINDOW_MESSAGE";

    WindowMessagePoster() = default;
    ~WindowMessagePoster();
    WindowMessagePoster(const WindowMessagePoster&) = delete;
    WindowMessagePoster& operator=(const WindowMessagePoster&) = delete;

    // False when there is no window, no X display, or the window is gone.
    bool Post(HWND window, uint32_t message, long wParam, long lParam);

  private:
    std::mutex mutex_;
    _XDisplay* display_ = nullptr;
    unsigned long atom_ = 0;
    bool failed_ = false;
};

}  // namespace tv
