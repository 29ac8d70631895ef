// The display side of the exported interface: library start-up and display ports.
#include <exception>
#include <new>

#include "avshow.h"
#include "common/DiagLog.h"
#include "display/DisplayPort.h"
#include "display/EglWindow.h"
#include "display/GlDisplayer.h"
#include "display/LibraryState.h"
#include "display/Rgb13Converter.h"
#include "display/XImageDisplayer.h"

using tv::DisplayPort;
using tv::LibraryState;

namespace {

// No exception may leave the library: a failed allocation fails the call.
template <typename Op>
int32_t NoThrow(const char* call, int32_t failure, Op op) {
    // Only std::exception and its subclasses, std::bad_alloc among them, are caught. The caller
    // chooses what a caught exception turns into: 0 in AVSHOW_DWInitDraw and 1 in
    // AVSHOW_DWUpdateMosaics.
    try {
        return op();
    } catch (const std::exception& e) {
        TV_LOG(4, "%s: %s", call, e.what());
        return failure;
    }
}

// A geometry operation's answer as the exports give it: 0 taken, 1 refused.
int32_t Taken(bool taken) {
    // Inverts the displayer's bool because the exports report success as 0: a zoom the displayer
    // accepts gives 0, and one it refuses gives 1.
    return taken ? 0 : 1;
}

tv::IDisplayerF* Displayer(AVSHOW_HANDLE handle) {
    // A handle is taken to be a DisplayPort made by AVSHOW_DWOpenDraw. A null handle, or a port
    // whose displayer is empty, yields nullptr.
    auto* port = static_cast<DisplayPort*>(handle);
    return port == nullptr ? nullptr : port->displayer.get();
}

// Runs op on the port's displayer; 1 for a handle without one.
template <typename Op>
int32_t OnPort(AVSHOW_HANDLE handle, Op op) {
    // Every per-port display export goes through here. A null handle answers 1 without calling
    // anything, and op's own return value becomes the export's result.
    tv::IDisplayerF* displayer = Displayer(handle);
    if (displayer == nullptr) {
        return 1;
    }
    return op(*displayer);
}

}  // namespace

TV_API int32_t AVSHOW_Initialize(void) {
    // The environment override wins before any probing: accelerated ports are marked unusable and
    // no EGL display is opened at all.
    if (LibraryState::EnvironmentForcesSoftware()) {
        LibraryState::AcceleratedUnusable() = 1;
        TV_LOG(2, "AVSHOW_Initialize: software display ports forced by the environment");
        return 0;
    }
    // Probe works on a temporary connection of its own. kNone means no OpenGL ES 2 context could
    // be made.
    const auto renderer = tv::EglWindow::Probe();
    const bool usable = renderer != tv::EglWindow::Renderer::kNone;
    LibraryState::AcceleratedUnusable() = usable ? 0 : 1;
    // A software rasteriser still counts as usable, but it presents through X images unless the
    // environment forces GL. The flag is set to 0 in every other case.
    LibraryState::AcceleratedInSoftware() =
        renderer == tv::EglWindow::Renderer::kSoftware && !LibraryState::EnvironmentForcesGl() ? 1
                                                                                               : 0;
    TV_LOG(2, "AVSHOW_Initialize: OpenGL ES display ports %s%s", usable ? "usable" : "unusable",
           LibraryState::AcceleratedInSoftware() != 0 ? ", presenting through X images" : "");
    return 0;
}

TV_API int32_t AVSHOW_UnInitialize(void) {
    return 1;
}

TV_API int32_t AVSHOW_IsSupport(void) {
    // Reads the flag AVSHOW_Initialize set: 1 when the OpenGL ES path is usable, 0 when it is not
    // or was forced off by the environment.
    return LibraryState::AcceleratedUnusable() == 0 ? 1 : 0;
}

TV_API int32_t AVSHOW_SetDdrawMode(int32_t mode) {
    // Any nonzero mode forces software ports, but only for ports opened afterwards, since the
    // choice is made once in AVSHOW_DWOpenDraw.
    LibraryState::SoftwareForced() = mode;
    return 0;
}

TV_API int32_t AVSHOW_DWOpenDraw(AVSHOW_HANDLE* out) {
    if (out == nullptr) {
        return 1;
    }
    // nothrow new turns an allocation failure into a null check. The unique_ptr frees the port if
    // the displayer allocation below throws.
    auto port = std::unique_ptr<DisplayPort>(new (std::nothrow) DisplayPort);
    if (!port) {
        return 1;
    }
    try {
        // Three conditions lead to the X-image displayer: no usable accelerated path,
        // AVSHOW_SetDdrawMode called with a nonzero mode, or the environment override. The
        // override is read again here, so it holds even when AVSHOW_Initialize was never called.
        if (LibraryState::AcceleratedUnusable() != 0 || LibraryState::SoftwareForced() != 0 ||
            LibraryState::EnvironmentForcesSoftware()) {
            port->displayer = std::make_unique<tv::XImageDisplayer>();
        } else {
            port->displayer = std::make_unique<tv::GlDisplayer>();
        }
    } catch (const std::bad_alloc&) {
        return 1;
    }
    *out = port.release();
    return 0;
}

TV_API int32_t AVSHOW_DWCloseDraw(AVSHOW_HANDLE handle) {
    if (Displayer(handle) == nullptr) {
        return 1;
    }
    // Taking ownership deletes the port, and through it the displayer, when this scope ends. The
    // handle must not be used afterwards.
    std::unique_ptr<DisplayPort> owned(static_cast<DisplayPort*>(handle));
    return 0;
}

TV_API int32_t AVSHOW_DWSetHwnd(AVSHOW_HANDLE handle, HWND window) {
    return OnPort(handle, [&](tv::IDisplayerF& d) {
        d.SetWindow(window);
        return 0;
    });
}

TV_API int32_t AVSHOW_DWSetHwndEx(AVSHOW_HANDLE handle, HWND window, const RECT* rect,
                                  int32_t enable) {
    return OnPort(handle, [&](tv::IDisplayerF& d) {
        d.SetWindowEx(window, rect, enable);
        return 0;
    });
}

TV_API int32_t AVSHOW_DWSetIndex(AVSHOW_HANDLE handle, int32_t index) {
    return OnPort(handle, [&](tv::IDisplayerF& d) {
        d.SetIndex(index);
        return 0;
    });
}

TV_API int32_t AVSHOW_DWSetDisplayCB(AVSHOW_HANDLE handle, void* user,
                                     AVSHOW_DisplayCallback callback) {
    return OnPort(handle, [&](tv::IDisplayerF& d) {
        d.SetDisplayCallback(user, callback);
        return 0;
    });
}

TV_API int32_t AVSHOW_DWSetDecCB(AVSHOW_HANDLE handle, void* user, AVSHOW_DecodeCallback callback) {
    return OnPort(handle, [&](tv::IDisplayerF& d) {
        d.SetDecodeCallback(user, callback);
        return 0;
    });
}

TV_API int32_t AVSHOW_DWInitDraw(AVSHOW_HANDLE handle, int32_t width, int32_t height,
                                 int32_t gdiOnly) {
    return OnPort(handle, [&](tv::IDisplayerF& d) {
        // Failures show at the next draw, not here.
        NoThrow("AVSHOW_DWInitDraw", 0, [&] { return d.Init(width, height, gdiOnly); });
        return 0;
    });
}

TV_API int32_t AVSHOW_DWFreeDraw(AVSHOW_HANDLE handle) {
    return OnPort(handle, [](tv::IDisplayerF& d) {
        d.Free();
        return 0;
    });
}

TV_API int32_t AVSHOW_DWAdjustedWnd(AVSHOW_HANDLE handle) {
    return OnPort(handle, [](tv::IDisplayerF& d) {
        d.AdjustedWnd();
        return 0;
    });
}

TV_API int32_t AVSHOW_DWDrawYUV420(AVSHOW_HANDLE handle, const uint8_t* y, int32_t yStride,
                                   const uint8_t* u, const uint8_t* v, int32_t uvStride,
                                   int32_t reserved, int32_t frameA, int32_t frameB) {
    (void)reserved;
    return OnPort(handle, [&](tv::IDisplayerF& d) {
        // Unlike the setters above, which always answer 0 for a valid handle, the draw passes the
        // displayer's own return value straight back.
        return d.Draw(y, yStride, u, v, uvStride, frameA, frameB);
    });
}

TV_API int32_t AVSHOW_DWSetOSDText(AVSHOW_HANDLE handle, int32_t index, const char* text, int32_t x,
                                   int32_t y, int32_t anchor, COLORREF colour) {
    return OnPort(handle, [&](tv::IDisplayerF& d) {
        d.SetOsdText(index, text, x, y, anchor, colour);
        return 0;
    });
}

TV_API int32_t AVSHOW_DWSetPlayRect(AVSHOW_HANDLE handle, const RECT* rect) {
    return OnPort(handle, [&](tv::IDisplayerF& d) {
        d.SetPlayRect(rect);
        return 0;
    });
}

TV_API int32_t AVSHOW_DWSetMirrorMode(AVSHOW_HANDLE handle, int32_t mode) {
    return OnPort(handle, [&](tv::IDisplayerF& d) {
        d.SetMirrorMode(mode);
        return 0;
    });
}

TV_API int32_t AVSHOW_DWSetZoom(AVSHOW_HANDLE handle, int32_t x, int32_t y, int32_t factor) {
    return OnPort(handle, [&](tv::IDisplayerF& d) { return Taken(d.SetZoom(x, y, factor)); });
}

TV_API int32_t AVSHOW_SplitScreen(AVSHOW_HANDLE handle, int32_t flags) {
    return OnPort(handle, [&](tv::IDisplayerF& d) { return Taken(d.SetSplitScreen(flags)); });
}

TV_API int32_t AVSHOW_DWSetMosaics(AVSHOW_HANDLE handle, int32_t x1, int32_t y1, int32_t x2,
                                   int32_t y2) {
    return OnPort(handle, [&](tv::IDisplayerF& d) { return Taken(d.SetMosaics(x1, y1, x2, y2)); });
}

TV_API int32_t AVSHOW_DWUpdateMosaics(AVSHOW_HANDLE handle, int32_t commit) {
    return OnPort(handle, [&](tv::IDisplayerF& d) {
        // commit arrives as an int and is reduced to a bool. An exception from the displayer
        // answers 1, the same as a refusal.
        return NoThrow("AVSHOW_DWUpdateMosaics", 1,
                       [&] { return Taken(d.UpdateMosaics(commit != 0)); });
    });
}

TV_API int32_t AVSHOW_DWSetRClickPt(AVSHOW_HANDLE handle, int32_t x, int32_t y) {
    // Answers 0 or 1 by the same Taken rule as the other mosaic calls.
    return OnPort(handle, [&](tv::IDisplayerF& d) { return Taken(d.SelectMosaicAt(x, y)); });
}

TV_API int32_t AVSHOW_DWSetOffsetStart(AVSHOW_HANDLE handle, int32_t start, int32_t x, int32_t y) {
    return OnPort(handle,
                  [&](tv::IDisplayerF& d) { return Taken(d.SetOffsetStart(start != 0, x, y)); });
}

TV_API int32_t AVSHOW_DWSetOffsetEnd(AVSHOW_HANDLE handle, int32_t x, int32_t y) {
    return OnPort(handle, [&](tv::IDisplayerF& d) { return Taken(d.SetOffsetEnd(x, y)); });
}

// X11 offers no colour controls for plain windows: the settings are refused.
TV_API int32_t AVSHOW_SetColorParams(AVSHOW_HANDLE handle, int32_t, int32_t, int32_t, int32_t,
                                     int32_t) {
    // A valid handle still answers 1, the same as a missing one, so callers cannot tell the two
    // apart here.
    return OnPort(handle, [](tv::IDisplayerF&) { return 1; });
}

TV_API int32_t AVSHOW_GetColorParams(AVSHOW_HANDLE handle, int32_t* brightness, int32_t* contrast,
                                     int32_t* saturation, int32_t* hue) {
    (void)brightness;
    (void)contrast;
    (void)saturation;
    (void)hue;
    // The output pointers are never written, so callers keep whatever values they held before the
    // call.
    return OnPort(handle, [](tv::IDisplayerF&) { return 1; });
}

TV_API int32_t AVSHOW_yv12_to_rgb24_c(uint8_t* dst, int32_t rowLength, const uint8_t* y,
                                      const uint8_t* u, const uint8_t* v, int32_t yStride,
                                      int32_t uvStride, int32_t width, int32_t height) {
    // Needs no handle: it uses the shared converter instance and always answers 0, whatever the
    // pointers or sizes.
    tv::Rgb13Converter::Instance().ToBgr24(dst, rowLength, y, u, v, yStride, uvStride, width,
                                           height);
    return 0;
}
