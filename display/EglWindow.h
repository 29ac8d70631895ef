#pragma once

#include <EGL/egl.h>
#include <X11/Xlib.h>

#include "display/XConnection.h"

namespace tv {

// An OpenGL ES 2 context with a window surface on an X11 window, over its own X connection.
// The context is made current only around each use, so that any one thread at a time may draw
// and another may tear it down.
class EglWindow {
  public:
    EglWindow() = default;
    ~EglWindow();
    EglWindow(const EglWindow&) = delete;
    EglWindow& operator=(const EglWindow&) = delete;

    // False when no context or surface can be created on this window.
    bool Create(Window window);
    void Destroy();
    bool Valid() const { return surface_ != EGL_NO_SURFACE; }

    // On failure error receives the EGL error.
    bool MakeCurrent(EGLint& error);
    void ReleaseCurrent();
    bool Swap();
    // The surface size in pixels (the window's current size).
    bool Size(int& width, int& height);
    XConnection& Connection() { return connection_; }

    enum class Renderer { kNone, kHardware, kSoftware };
    // Whether an OpenGL ES 2 context can be created on the default X display at all, and
    // whether it renders on the processor.
    static Renderer Probe();
    // Whether a GL_RENDERER string names a rasteriser that runs on the processor.
    static bool IsSoftwareRenderer(const char* name);

  private:
    XConnection connection_;
    EGLDisplay display_ = EGL_NO_DISPLAY;
    EGLContext context_ = EGL_NO_CONTEXT;
    EGLSurface surface_ = EGL_NO_SURFACE;
};

}  // namespace tv
