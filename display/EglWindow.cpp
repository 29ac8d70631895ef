/*
 * Wraps an X window in an OpenGL ES 2 EGL context and surface, and can probe once, without a
 * window, whether such a context exists and whether its renderer is software. Create builds the
 * display, config, context and surface in that order on the member X connection, and tears
 * everything down through Destroy on any failure. MakeCurrent, Swap and Size then work on what
 * Create left. Destroy releases in reverse order and runs both at the start of Create and in the
 * destructor, so a window can be created again.
 */
#include "display/EglWindow.h"

#include <EGL/eglext.h>
#include <GLES2/gl2.h>

#include <array>
#include <cstring>
#include <vector>

#include "common/DiagLog.h"

namespace tv {

namespace {

EGLDisplay PlatformDisplay(Display* x11) {
    // The platform display of this very connection; plain eglGetDisplay guesses the platform
    // and picks the wrong one when EGL_PLATFORM names another.
    static const auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
        eglGetProcAddress("eglGetPlatformDisplayEXT"));
    // The extension entry point is looked up once and kept in a static. Without it, or without a
    // connection, no display is made.
    if (getPlatformDisplay == nullptr || x11 == nullptr) {
        return EGL_NO_DISPLAY;
    }
    return getPlatformDisplay(EGL_PLATFORM_X11_EXT, x11, nullptr);
}

constexpr EGLint kConfigAttributes[] = {EGL_RENDERABLE_TYPE,
                                        EGL_OPENGL_ES2_BIT,
                                        EGL_SURFACE_TYPE,
                                        EGL_WINDOW_BIT,
                                        EGL_RED_SIZE,
                                        8,
                                        EGL_GREEN_SIZE,
                                        8,
                                        EGL_BLUE_SIZE,
                                        8,
                                        EGL_NONE};
constexpr EGLint kContextAttributes[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};

}  // namespace

EglWindow::~EglWindow() {
    Destroy();
}

bool EglWindow::Create(Window window) {
    Destroy();
    // Destroy runs first so a second Create releases the previous surface, context and display.
    if (window == 0 || !connection_.Open()) {
        return false;
    }
    XWindowAttributes attributes{};
    // The window is checked before any EGL work. An X error caught by the sync counts as failure
    // even when the call itself returned nonzero.
    if (XGetWindowAttributes(connection_.Get(), window, &attributes) == 0 ||
        connection_.SyncErrors() > 0) {
        return false;
    }
    display_ = PlatformDisplay(connection_.Get());
    EGLint major = 0;
    EGLint minor = 0;
    if (display_ == EGL_NO_DISPLAY || eglInitialize(display_, &major, &minor) == EGL_FALSE) {
        display_ = EGL_NO_DISPLAY;
        return false;
    }
    EGLint count = 0;
    // The first call only counts the matching configs; the second fills a vector of that size.
    eglChooseConfig(display_, kConfigAttributes, nullptr, 0, &count);
    std::vector<EGLConfig> configs(static_cast<size_t>(count > 0 ? count : 0));
    if (count <= 0 ||
        eglChooseConfig(display_, kConfigAttributes, configs.data(), count, &count) == EGL_FALSE) {
        Destroy();
        return false;
    }
    // The config that renders in the window's own visual, if there is one.
    const VisualID wanted = XVisualIDFromVisual(attributes.visual);
    // configs[0] is the fallback when no config's native visual matches the window's.
    EGLConfig config = configs[0];
    for (EGLint i = 0; i < count; ++i) {
        EGLint visual = 0;
        if (eglGetConfigAttrib(display_, configs[i], EGL_NATIVE_VISUAL_ID, &visual) == EGL_TRUE &&
            static_cast<VisualID>(visual) == wanted) {
            config = configs[i];
            break;
        }
    }
    eglBindAPI(EGL_OPENGL_ES_API);
    context_ = eglCreateContext(display_, config, EGL_NO_CONTEXT, kContextAttributes);
    if (context_ == EGL_NO_CONTEXT) {
        Destroy();
        return false;
    }
    surface_ = eglCreateWindowSurface(display_, config, window, nullptr);
    // X errors raised while creating the surface count as failure even when EGL returned a
    // surface.
    if (surface_ == EGL_NO_SURFACE || connection_.SyncErrors() > 0) {
        TV_LOG(3, "EglWindow::Create: no EGL window surface on window 0x%lx", window);
        Destroy();
        return false;
    }
    return true;
}

void EglWindow::Destroy() {
    if (display_ != EGL_NO_DISPLAY) {
        // The context is unbound before the surface and context are destroyed, and the display is
        // terminated last. The X error count is then read and discarded.
        eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        if (surface_ != EGL_NO_SURFACE) {
            eglDestroySurface(display_, surface_);
        }
        if (context_ != EGL_NO_CONTEXT) {
            eglDestroyContext(display_, context_);
        }
        eglTerminate(display_);
        connection_.SyncErrors();
    }
    display_ = EGL_NO_DISPLAY;
    context_ = EGL_NO_CONTEXT;
    surface_ = EGL_NO_SURFACE;
}

bool EglWindow::MakeCurrent(EGLint& error) {
    error = EGL_SUCCESS;
    if (surface_ == EGL_NO_SURFACE) {
        error = EGL_BAD_SURFACE;
        return false;
    }
    if (eglMakeCurrent(display_, surface_, surface_, context_) == EGL_FALSE) {
        error = eglGetError();
        return false;
    }
    // A swap interval of 0 keeps eglSwapBuffers from waiting for vertical blank.
    eglSwapInterval(display_, 0);
    return true;
}

void EglWindow::ReleaseCurrent() {
    if (display_ != EGL_NO_DISPLAY) {
        eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    }
}

bool EglWindow::Swap() {
    // The swap result is taken first so the X sync still runs after a failed swap. Either failure
    // makes Swap false.
    const bool ok = eglSwapBuffers(display_, surface_) == EGL_TRUE;
    return connection_.SyncErrors() == 0 && ok;
}

bool EglWindow::Size(int& width, int& height) {
    EGLint w = 0;
    EGLint h = 0;
    if (eglQuerySurface(display_, surface_, EGL_WIDTH, &w) == EGL_FALSE ||
        eglQuerySurface(display_, surface_, EGL_HEIGHT, &h) == EGL_FALSE) {
        // On failure, width and height keep their previous values.
        return false;
    }
    width = w;
    height = h;
    return true;
}

EglWindow::Renderer EglWindow::Probe() {
    XConnection connection;
    if (!connection.Open()) {
        return Renderer::kNone;
    }
    EGLDisplay display = PlatformDisplay(connection.Get());
    EGLint major = 0;
    EGLint minor = 0;
    if (display == EGL_NO_DISPLAY || eglInitialize(display, &major, &minor) == EGL_FALSE) {
        return Renderer::kNone;
    }
    EGLint count = 0;
    EGLConfig config = nullptr;
    Renderer renderer = Renderer::kNone;
    // Only one matching config is requested. kNone stays the answer when no config matches or no
    // context can be created.
    if (eglChooseConfig(display, kConfigAttributes, &config, 1, &count) == EGL_TRUE && count > 0) {
        eglBindAPI(EGL_OPENGL_ES_API);
        EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, kContextAttributes);
        if (context != EGL_NO_CONTEXT) {
            renderer = Renderer::kHardware;
            // Without a surface where the driver allows it; a driver that does not is taken
            // for a hardware one.
            if (eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context) == EGL_TRUE) {
                const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
                if (name != nullptr && IsSoftwareRenderer(name)) {
                    renderer = Renderer::kSoftware;
                }
                TV_LOG(2, "EglWindow::Probe: OpenGL ES renderer %s",
                       name != nullptr ? name : "(unnamed)");
                eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
            }
            eglDestroyContext(display, context);
        }
    }
    // Reached on every path after a successful eglInitialize, so the probe leaves no initialised
    // EGL display behind.
    eglTerminate(display);
    return renderer;
}

bool EglWindow::IsSoftwareRenderer(const char* name) {
    static constexpr std::array<const char*, 4> kSoftware = {"llvmpipe", "softpipe", "swrast",
                                                             "SwiftShader"};
    for (const char* word : kSoftware) {
        // This is a case-sensitive substring match: any renderer name containing one of the four
        // words counts as software.
        if (std::strstr(name, word) != nullptr) {
            return true;
        }
    }
    return false;
}

}  // namespace tv
