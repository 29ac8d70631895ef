/*
 * Sends messages to X11 windows as ClientMessage events over one display connection, opened on
 * first use and shared under mutex_.
 */
#include "playback/group/WindowMessagePoster.h"

#include <X11/Xlib.h>

#include "common/DiagLog.h"

namespace tv {

namespace {

// A window that vanished between the choice and the post must not end the process.
int IgnoreXError(Display* /*display*/, XErrorEvent* /*error*/) {
    return 0;
}

}  // namespace

WindowMessagePoster::~WindowMessagePoster() {
    if (display_ != nullptr) {
        XCloseDisplay(display_);
    }
}

bool WindowMessagePoster::Post(HWND window, uint32_t message, long wParam, long lParam) {
    if (window == 0) {
        return false;
    }
    std::lock_guard lock(mutex_);
    if (display_ == nullptr) {
        // A failed open is remembered, so later posts return at once instead of retrying the
        // connection.
        if (failed_) {
            return false;
        }
        display_ = XOpenDisplay(nullptr);
        if (display_ == nullptr) {
            failed_ = true;
            TV_LOG(3, "WindowMessagePoster: no X display; window messages are not posted");
            return false;
        }
        atom_ = XInternAtom(display_, kAtomName, False);
    }
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = atom_;
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(message);
    event.xclient.data.l[1] = wParam;
    event.xclient.data.l[2] = lParam;
    // The error handler is process-wide and is swapped only around the send. XSync makes the
    // server report errors, such as one for a destroyed window, before the previous handler is
    // restored.
    XErrorHandler previous = XSetErrorHandler(IgnoreXError);
    const Status sent = XSendEvent(display_, window, False, NoEventMask, &event);
    XSync(display_, False);
    XSetErrorHandler(previous);
    return sent != 0;
}

}  // namespace tv
