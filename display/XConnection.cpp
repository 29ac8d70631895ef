/*
 * Routes Xlib protocol errors per connection. A single process-wide handler, installed once,
 * counts errors for displays registered by Open and passes errors on any other display to the
 * handler that was installed before it. XConnection reads its own counter. SyncErrors forces a
 * round trip so that pending errors arrive, then reports only the increase since its last call.
 * WindowSize wraps its query between two syncs, so only errors from that query make it fail. The
 * destructor syncs before unregistering, so errors still in flight are counted under the
 * connection's own entry.
 */
#include "display/XConnection.h"

#include <map>
#include <mutex>

#include "common/DiagLog.h"

namespace tv {

namespace {

// Xlib's error handler is process-wide: one handler routes errors by connection.
struct ErrorRoute {
    std::mutex mutex;
    std::map<Display*, int> counts;
    XErrorHandler previous = nullptr;
};

ErrorRoute& Route() {
    // A function-local static is built on first use, and its construction is thread-safe.
    static ErrorRoute route;
    return route;
}

int OnXError(Display* display, XErrorEvent* event) {
    ErrorRoute& route = Route();
    XErrorHandler previous = nullptr;
    {
        // The lock covers only the lookup. The earlier handler is called after the lock is
        // released, so the route's lock is never held while foreign code runs.
        std::lock_guard lock(route.mutex);
        auto it = route.counts.find(display);
        if (it != route.counts.end()) {
            ++it->second;
            // A registered display's error is counted here and does not reach the earlier handler.
            return 0;
        }
        previous = route.previous;
    }
    if (previous != nullptr) {
        return previous(display, event);
    }
    (void)event;
    return 0;
}

void InstallHandler() {
    static std::once_flag once;
    std::call_once(once, [] {
        ErrorRoute& route = Route();
        std::lock_guard lock(route.mutex);
        route.previous = XSetErrorHandler(OnXError);
        // This stops the router from chaining to itself, which would recurse without end for
        // unregistered displays.
        if (route.previous == OnXError) {
            route.previous = nullptr;
        }
    });
}

}  // namespace

XConnection::~XConnection() {
    if (display_ == nullptr) {
        return;
    }
    // The round trip first lets errors still pending on this connection be counted. Once the entry
    // is erased, they would go to the earlier handler instead.
    XSync(display_, False);
    {
        std::lock_guard lock(Route().mutex);
        Route().counts.erase(display_);
    }
    XCloseDisplay(display_);
}

bool XConnection::Open() {
    if (display_ != nullptr) {
        return true;
    }
    InstallHandler();
    display_ = XOpenDisplay(nullptr);
    if (display_ == nullptr) {
        return false;
    }
    std::lock_guard lock(Route().mutex);
    Route().counts[display_] = 0;
    return true;
}

int XConnection::ErrorCount() const {
    if (display_ == nullptr) {
        return 0;
    }
    std::lock_guard lock(Route().mutex);
    auto it = Route().counts.find(display_);
    return it == Route().counts.end() ? 0 : it->second;
}

int XConnection::SyncErrors() {
    if (display_ == nullptr) {
        return 0;
    }
    XSync(display_, False);
    const int total = ErrorCount();
    // Example: total 5 and seen_ 3 give fresh 2, and seen_ becomes 5, so the next call counts only
    // newer errors.
    const int fresh = total - seen_;
    seen_ = total;
    if (fresh > 0) {
        TV_LOG(3, "XConnection::SyncErrors: X errors on the display connection: %d", fresh);
    }
    return fresh;
}

bool XConnection::WindowSize(Window window, int& width, int& height) {
    if (display_ == nullptr || window == 0) {
        return false;
    }
    // The first sync drains older errors, so the second sync reports only errors from
    // XGetWindowAttributes.
    SyncErrors();
    XWindowAttributes attributes{};
    const Status ok = XGetWindowAttributes(display_, window, &attributes);
    if (SyncErrors() > 0 || ok == 0) {
        return false;
    }
    width = attributes.width;
    height = attributes.height;
    return true;
}

}  // namespace tv
