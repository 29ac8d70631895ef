#pragma once

#include <cstdint>

#include "avshow.h"

namespace tv {

// One display port of the display library, opened for the lifetime of this object. Every
// display call of the playback library goes through here with the port as first argument.
class CDraw {
  public:
    CDraw();
    ~CDraw();
    CDraw(const CDraw&) = delete;
    CDraw& operator=(const CDraw&) = delete;

    // False when the display library could not open a port; every call then fails.
    bool IsOpen() const { return port_ != nullptr; }
    AVSHOW_HANDLE Port() const { return port_; }

    int SetHwnd(HWND window);
    // The channel's position in the split screen.
    int SetIndex(int index);
    int InitDraw(int width, int height, int gdiOnly);
    int FreeDraw();
    int DrawYUV420(const uint8_t* y, int yStride, const uint8_t* u, const uint8_t* v, int uvStride,
                   int reserved, int32_t frameA, int32_t frameB);
    int SetOSDText(int index, const char* text, int x, int y, int anchor, COLORREF colour);

  private:
    AVSHOW_HANDLE port_ = nullptr;
};

}  // namespace tv
