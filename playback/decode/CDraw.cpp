/*
 * Holds one port of the display library: it is opened in the constructor and closed in the
 * destructor. Each forwarding method passes the port as the first argument and returns the
 * library's result code unchanged.
 */
#include "playback/decode/CDraw.h"

namespace tv {

CDraw::CDraw() {
    if (AVSHOW_DWOpenDraw(&port_) != 0) {
        // A failed open leaves the port null, so IsOpen is false and the destructor does not close
        // it.
        port_ = nullptr;
    }
}

CDraw::~CDraw() {
    if (port_ != nullptr) {
        AVSHOW_DWCloseDraw(port_);
    }
}

int CDraw::SetHwnd(HWND window) {
    return AVSHOW_DWSetHwnd(port_, window);
}

int CDraw::SetIndex(int index) {
    return AVSHOW_DWSetIndex(port_, index);
}

int CDraw::InitDraw(int width, int height, int gdiOnly) {
    return AVSHOW_DWInitDraw(port_, width, height, gdiOnly);
}

int CDraw::FreeDraw() {
    return AVSHOW_DWFreeDraw(port_);
}

int CDraw::DrawYUV420(const uint8_t* y, int yStride, const uint8_t* u, const uint8_t* v,
                      int uvStride, int reserved, int32_t frameA, int32_t frameB) {
    return AVSHOW_DWDrawYUV420(port_, y, yStride, u, v, uvStride, reserved, frameA, frameB);
}

int CDraw::SetOSDText(int index, const char* text, int x, int y, int anchor, COLORREF colour) {
    return AVSHOW_DWSetOSDText(port_, index, text, x, y, anchor, colour);
}

}  // namespace tv
