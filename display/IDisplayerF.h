#pragma once

#include <cstdint>

#include "avshow.h"

namespace tv {

// What a display port does with the displayer it owns: one window, pictures drawn into it with
// overlays and geometry. Each kind answers the operations it has no use for as the exported
// call has always answered them for that kind.
class IDisplayerF {
  public:
    virtual ~IDisplayerF() = default;

    virtual void SetWindow(HWND window) = 0;
    virtual void SetWindowEx(HWND window, const RECT* rect, int enable) = 0;
    virtual void SetIndex(int index) = 0;
    virtual void SetDisplayCallback(void* user, AVSHOW_DisplayCallback callback) = 0;
    virtual void SetDecodeCallback(void* user, AVSHOW_DecodeCallback callback) = 0;
    // Prepares pictures of this size; a failure shows at the next draw.
    virtual int Init(int width, int height, int gdiOnly) = 0;
    virtual void Free() = 0;
    virtual void AdjustedWnd() = 0;
    // 0 when drawn; no exception leaves it.
    virtual int Draw(const uint8_t* y, int yStride, const uint8_t* u, const uint8_t* v,
                     int uvStride, int frameA, int frameB) = 0;

    virtual void SetOsdText(int index, const char* text, int x, int y, int anchor,
                            COLORREF colour) = 0;
    virtual void SetPlayRect(const RECT* rect) = 0;
    virtual void SetMirrorMode(int mode) = 0;
    // The geometry: true when the operation was taken.
    virtual bool SetZoom(int x, int y, int factor) = 0;
    virtual bool SetSplitScreen(int flags) = 0;
    virtual bool SetMosaics(int x1, int y1, int x2, int y2) = 0;
    virtual bool SelectMosaicAt(int x, int y) = 0;
    virtual bool UpdateMosaics(bool commit) = 0;
    virtual bool SetOffsetStart(bool start, int x, int y) = 0;
    virtual bool SetOffsetEnd(int x, int y) = 0;

  protected:
    IDisplayerF() = default;
    IDisplayerF(const IDisplayerF&) = default;
    IDisplayerF& operator=(const IDisplayerF&) = default;
};

}  // namespace tv
