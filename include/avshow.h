// The display and sound output interface: display ports (DW family) that draw planar YUV 4:2:0
// pictures into X11 windows with overlays, and sound ports (WV family) that play PCM through a
// fill callback.
//
// Results: 0 success, 1 failure or a null handle; display results are listed with each call.
#pragma once

#include <stdint.h>

#include "tv_export.h"
#include "wintypes.h"

#ifdef __cplusplus
extern "C" {
#endif

// A native X11 window id; 0 means no window.
typedef uintptr_t HWND;

typedef void* AVSHOW_HANDLE;

// The picture about to be shown, in 32-bit BGRA (byte order blue, green, red, unused), on which
// a display callback may draw. Rows are stride bytes apart; valid only during the callback.
typedef struct AVSHOW_DrawContext {
    uint8_t* pixels;
    int32_t width;
    int32_t height;
    int32_t stride;
} AVSHOW_DrawContext;

// Called once per drawn frame on software ports, after the picture is converted and before it is
// shown: on the shared-image path before the overlay text is drawn, on the plain path after it.
typedef void (*AVSHOW_DisplayCallback)(int32_t index, AVSHOW_DrawContext* context, int32_t width,
                                       int32_t height, int32_t frameA, int32_t frameB,
                                       int32_t clientWidth, int32_t clientHeight,
                                       int32_t mirrorMode, void* user);

// Pixel formats handed to the decode callback.
enum {
    AVSHOW_PIXEL_RGB565 = 2,
    AVSHOW_PIXEL_YUV = 3, /* YV12: Y rows, then V rows, then U rows */
};

// Called once per drawn frame on software ports whose picture surface was written.
typedef void (*AVSHOW_DecodeCallback)(uint8_t* pixels, int32_t bytes, int32_t width, int32_t height,
                                      int32_t frameA, int32_t format, void* user);

// Fills buffer with up to size bytes of PCM; returns the number of bytes written.
typedef int32_t (*AVSHOW_WriteWaveCallback)(uint8_t* buffer, int32_t size, void* user);

// Results of the displayers.
enum {
    AVSHOW_OK = 0,
    AVSHOW_ERR_NOT_READY = 0x2001,
    AVSHOW_ERR_FILE_NAME = 0x2002,
    AVSHOW_ERR_CREATE = 0x2004,
    AVSHOW_ERR_NOT_SUPPORTED = 0x2FFE,
    AVSHOW_ERR_DEVICE = 0x2FFF,
    AVSHOW_ERR_NO_WINDOW = -1,
    AVSHOW_ERR_SETUP = -2,
    AVSHOW_ERR_PRIMARY = -3,
    AVSHOW_ERR_SURFACE = -4,
    AVSHOW_ERR_TEST_BLIT = -5,
    AVSHOW_ERR_RELEASED = -9,
    AVSHOW_ERR_CAPS = -20,
};

// Split-screen flags.
enum {
    AVSHOW_SPLIT_LEFT = 1,
    AVSHOW_SPLIT_RIGHT = 2,
    AVSHOW_SPLIT_TOP = 4,
    AVSHOW_SPLIT_BOTTOM = 8,
};

TV_EXPORT int32_t AVSHOW_Initialize(void);
TV_EXPORT int32_t AVSHOW_UnInitialize(void);
TV_EXPORT int32_t AVSHOW_IsSupport(void);
TV_EXPORT int32_t AVSHOW_SetDdrawMode(int32_t mode);

TV_EXPORT int32_t AVSHOW_DWOpenDraw(AVSHOW_HANDLE* out);
TV_EXPORT int32_t AVSHOW_DWCloseDraw(AVSHOW_HANDLE port);
TV_EXPORT int32_t AVSHOW_DWSetHwnd(AVSHOW_HANDLE port, HWND window);
TV_EXPORT int32_t AVSHOW_DWSetHwndEx(AVSHOW_HANDLE port, HWND window, const RECT* rect,
                                     int32_t enable);
TV_EXPORT int32_t AVSHOW_DWSetIndex(AVSHOW_HANDLE port, int32_t index);
TV_EXPORT int32_t AVSHOW_DWSetDisplayCB(AVSHOW_HANDLE port, void* user,
                                        AVSHOW_DisplayCallback callback);
TV_EXPORT int32_t AVSHOW_DWSetDecCB(AVSHOW_HANDLE port, void* user, AVSHOW_DecodeCallback callback);
TV_EXPORT int32_t AVSHOW_DWInitDraw(AVSHOW_HANDLE port, int32_t width, int32_t height,
                                    int32_t gdiOnly);
TV_EXPORT int32_t AVSHOW_DWFreeDraw(AVSHOW_HANDLE port);
TV_EXPORT int32_t AVSHOW_DWAdjustedWnd(AVSHOW_HANDLE port);
TV_EXPORT int32_t AVSHOW_DWDrawYUV420(AVSHOW_HANDLE port, const uint8_t* y, int32_t yStride,
                                      const uint8_t* u, const uint8_t* v, int32_t uvStride,
                                      int32_t reserved, int32_t frameA, int32_t frameB);
TV_EXPORT int32_t AVSHOW_DWSetOSDText(AVSHOW_HANDLE port, int32_t index, const char* text,
                                      int32_t x, int32_t y, int32_t anchor, COLORREF colour);
TV_EXPORT int32_t AVSHOW_DWSetPlayRect(AVSHOW_HANDLE port, const RECT* rect);
TV_EXPORT int32_t AVSHOW_DWSetMirrorMode(AVSHOW_HANDLE port, int32_t mode);
TV_EXPORT int32_t AVSHOW_DWSetZoom(AVSHOW_HANDLE port, int32_t x, int32_t y, int32_t factor);
TV_EXPORT int32_t AVSHOW_SplitScreen(AVSHOW_HANDLE port, int32_t flags);
TV_EXPORT int32_t AVSHOW_DWSetMosaics(AVSHOW_HANDLE port, int32_t x1, int32_t y1, int32_t x2,
                                      int32_t y2);
TV_EXPORT int32_t AVSHOW_DWUpdateMosaics(AVSHOW_HANDLE port, int32_t commit);
TV_EXPORT int32_t AVSHOW_DWSetRClickPt(AVSHOW_HANDLE port, int32_t x, int32_t y);
TV_EXPORT int32_t AVSHOW_DWSetOffsetStart(AVSHOW_HANDLE port, int32_t start, int32_t x, int32_t y);
TV_EXPORT int32_t AVSHOW_DWSetOffsetEnd(AVSHOW_HANDLE port, int32_t x, int32_t y);
TV_EXPORT int32_t AVSHOW_SetColorParams(AVSHOW_HANDLE port, int32_t brightness, int32_t contrast,
                                        int32_t saturation, int32_t hue, int32_t disable);
TV_EXPORT int32_t AVSHOW_GetColorParams(AVSHOW_HANDLE port, int32_t* brightness, int32_t* contrast,
                                        int32_t* saturation, int32_t* hue);

// Planar YUV 4:2:0 to 24-bit BGR; destination rows are 3 x rowLength bytes apart. A negative
// height writes the rows upside down. Pixels go in 2 x 2 blocks: an odd last column or row is
// not written.
TV_EXPORT int32_t AVSHOW_yv12_to_rgb24_c(uint8_t* dst, int32_t rowLength, const uint8_t* y,
                                         const uint8_t* u, const uint8_t* v, int32_t yStride,
                                         int32_t uvStride, int32_t width, int32_t height);

TV_EXPORT int32_t AVSHOW_WVOpenWave(AVSHOW_HANDLE* out);
TV_EXPORT int32_t AVSHOW_WVSetWaveFormat(AVSHOW_HANDLE port, const WAVEFORMATEX* format,
                                         int32_t bufferSize);
TV_EXPORT int32_t AVSHOW_WVSetWriteWaveCB(AVSHOW_HANDLE port, void* user,
                                          AVSHOW_WriteWaveCallback callback);
TV_EXPORT int32_t AVSHOW_WVPlayWave(AVSHOW_HANDLE port);
TV_EXPORT int32_t AVSHOW_WVStopWave(AVSHOW_HANDLE port);
TV_EXPORT int32_t AVSHOW_WVPauseWave(AVSHOW_HANDLE port, int32_t pause);
TV_EXPORT int32_t AVSHOW_WVSetVolume(AVSHOW_HANDLE port, int32_t volume);
TV_EXPORT int32_t AVSHOW_WVCloseWave(AVSHOW_HANDLE port);

#ifdef __cplusplus
}  // extern "C"

#include <cstddef>
static_assert(offsetof(AVSHOW_DrawContext, width) == sizeof(void*));
static_assert(offsetof(AVSHOW_DrawContext, stride) == sizeof(void*) + 8);
#endif
