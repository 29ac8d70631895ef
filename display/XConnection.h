#pragma once

#include <X11/Xlib.h>

#include <cstdint>

namespace tv {

// A display port's own connection to the X server. Protocol errors on it (a window destroyed
// behind the port's back, a refused shared-memory attach) are counted here instead of ending
// the process; errors on other connections go to whichever handler was installed before.
class XConnection {
  public:
    XConnection() = default;
    ~XConnection();
    XConnection(const XConnection&) = delete;
    XConnection& operator=(const XConnection&) = delete;

    // Opens the default display ($DISPLAY) once; false without an X server.
    bool Open();
    bool IsOpen() const { return display_ != nullptr; }
    Display* Get() const { return display_; }

    // Round trip; returns the number of errors reported on this connection since the last call.
    int SyncErrors();
    // Errors so far without a round trip.
    int ErrorCount() const;

    // Size of a window; false when it does not exist (any more).
    bool WindowSize(Window window, int& width, int& height);

  private:
    Display* display_ = nullptr;
    int seen_ = 0;
};

}  // namespace tv
