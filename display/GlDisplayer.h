#pragma once

#include <GLES2/gl2.h>

#include <memory>
#include <vector>

#include "display/BaseDisplayer.h"
#include "display/EglWindow.h"
#include "display/FontRenderer.h"
#include "display/GlProgram.h"
#include "display/ViewGeometry.h"
#include "display/XImagePresenter.h"
#include "display/YuvPlanes.h"

namespace tv {

// The accelerated displayer: the picture goes to the GPU as three 8-bit planes, and a shader
// converts it to RGB and stretches it over the window. Zoom, mirror, split screen and mosaics
// are applied while the planes are copied for upload; overlay text is a picture-sized texture
// blended on top. A displayer without a window is ready after initialisation but draws nowhere.
// Where OpenGL itself runs on the processor, the composed picture is shown through an X image
// instead: the same features at a fraction of the rasteriser's cost.
class GlDisplayer : public BaseDisplayer {
  public:
    static constexpr int kMaxSide = 8192;

    GlDisplayer();
    ~GlDisplayer() override;
    GlDisplayer(const GlDisplayer&) = delete;
    GlDisplayer& operator=(const GlDisplayer&) = delete;

    int Initialise(HWND window, int width, int height);
    int DrawPlanes(const uint8_t* y, int yStride, const uint8_t* u, int uStride, const uint8_t* v,
                   int vStride);

    int Init(int width, int height, int gdiOnly) override;
    // A failed draw marks the accelerated kind unusable for the ports opened after it.
    int Draw(const uint8_t* y, int yStride, const uint8_t* u, const uint8_t* v, int uvStride,
             int frameA, int frameB) override;
    // The software kind's window rectangle, index, callbacks, free, resize notice and play
    // rectangle mean nothing here.
    void SetWindowEx(HWND, const RECT*, int) override {}
    void SetIndex(int) override {}
    void SetDisplayCallback(void*, AVSHOW_DisplayCallback) override {}
    void SetDecodeCallback(void*, AVSHOW_DecodeCallback) override {}
    void Free() override {}
    void AdjustedWnd() override {}
    void SetPlayRect(const RECT*) override {}
    bool SetZoom(int x, int y, int factor) override;
    bool SetMosaics(int x1, int y1, int x2, int y2) override;
    bool SelectMosaicAt(int x, int y) override;
    bool UpdateMosaics(bool commit) override;
    bool SetSplitScreen(int flags) override;
    bool SetOffsetStart(bool start, int x, int y) override;
    bool SetOffsetEnd(int x, int y) override;

    const ViewGeometry& Geometry() const { return geometry_; }

  private:
    void ReleaseAll();
    bool CreateGlObjects();
    void FreeGlObjects();
    void Upload(GLuint texture, const uint8_t* plane, int stride, int width, int height);
    void UpdateTextTexture();
    void DrawQuad(GlProgram& program);
    void DrawTexts(BgraCanvas& canvas);
    FontRenderer& Font();

    EglWindow egl_;
    XImagePresenter presenter_;
    GlProgram yuvProgram_;
    GlProgram textProgram_;
    GLuint textures_[3] = {0, 0, 0};
    GLuint textTexture_ = 0;
    GLuint quad_ = 0;

    ViewGeometry geometry_;
    YuvPlanes surface_;
    bool surfaceValid_ = false;

    std::unique_ptr<FontRenderer> font_;
    std::vector<uint8_t> textPixels_;
    uint32_t textVersion_ = 0;
    bool textDirty_ = true;
    bool textVisible_ = false;
};

}  // namespace tv
