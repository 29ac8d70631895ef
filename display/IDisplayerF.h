#pragma once

#include <cstdint>

#include "avshow.h"

namespace tv {

// A displayer that draws into one window with overlays and geometry; the accelerated kind of
// display port owns one.
class IDisplayerF {
  public:
    virtual int Initialise(HWND window, int width, int height) = 0;
    virtual void Release() = 0;
    virtual bool IsReady() const = 0;
    // Reserved operations kept for the slot layout.
    virtual int ReservedA(int value) = 0;
    virtual void ReservedB(int value) = 0;
    virtual int DrawPlanes(const uint8_t* y, int yStride, const uint8_t* u, int uStride,
                           const uint8_t* v, int vStride) = 0;
    // A buffer of the current size: Y, then V at width x height, then U at 1.5 x that.
    virtual int DrawBuffer(const uint8_t* buffer) = 0;
    virtual int SaveSnapshot(const char* file, const uint8_t* y, int yStride, const uint8_t* u,
                             int uStride, const uint8_t* v, int vStride) = 0;
    // A buffer of the current size: Y, then U at width x height, then V at 1.5 x that.
    virtual int SaveSnapshotBuffer(const char* file, const uint8_t* buffer) = 0;
    virtual void StoreReserved(int a, int b, int c) = 0;
    virtual void SetOverlayFont(int heightFactor, int widthFactor, const char* face) = 0;
    virtual ~IDisplayerF() = default;
    virtual void SetOsdText(int index, const char* text, int x, int y, int anchor,
                            COLORREF colour) = 0;
    virtual void SetMirrorMode(int mode) = 0;
    virtual int SetZoom(int x, int y, int factor) = 0;
    virtual int SetMosaics(int x1, int y1, int x2, int y2) = 0;
    virtual int SelectMosaicAt(int x, int y) = 0;
    virtual int UpdateMosaics(int commit) = 0;
    virtual int SetSplitScreen(int flags) = 0;
    virtual int SetOffsetStart(int start, int x, int y) = 0;
    virtual int SetOffsetEnd(int x, int y) = 0;
    // Stores a window for the next initialisation; a null window leaves the stored one.
    virtual void SetWindow(HWND window) = 0;

  protected:
    IDisplayerF() = default;
    IDisplayerF(const IDisplayerF&) = default;
    IDisplayerF& operator=(const IDisplayerF&) = default;
};

}  // namespace tv
