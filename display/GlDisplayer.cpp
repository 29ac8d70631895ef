/*
 * Shows YUV 4:2:0 pictures in an X window, along one of three paths chosen in Initialise. Without
 * a window the port is only marked ready. Where OpenGL runs on the processor, XImagePresenter
 * shows the picture. Otherwise EglWindow and GL objects carry it. On the GL path DrawPlanes
 * uploads three luminance textures, converts them to RGB in a fragment shader over a full-window
 * quad, and blends a premultiplied text texture on top. Geometry setters only change ViewGeometry,
 * which PlaneComposer applies while drawing. The context is current only inside CreateGlObjects,
 * ReleaseAll and DrawPlanes, and each of these releases it before returning.
 */
#include "display/GlDisplayer.h"

#include <cstring>
#include <exception>

#include "common/CAutoLock.h"
#include "common/DiagLog.h"
#include "display/LibraryState.h"
#include "display/PlaneComposer.h"

namespace tv {

namespace {

constexpr int kNoPictureSide = 16;

// Maps quad corners in -1..1 to texture coordinates 0..1 with y flipped, so corner (-1, 1) samples
// (0, 0), the picture's first row, at the top of the window.
const char* const kVertexShader = R"(
attribute vec2 position;
varying vec2 tc;
void main() {
    tc = vec2(position.x * 0.5 + 0.5, 0.5 - position.y * 0.5);
    gl_Position = vec4(position, 0.0, 1.0);
}
)";

// Limited-range BT.601 with the coefficients of the 13-bit software converter.
const char* const kYuvShader = R"(
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#else
precision mediump float;
#endif
varying vec2 tc;
uniform sampler2D planeY;
uniform sampler2D planeU;
uniform sampler2D planeV;
void main() {
    float y = floor(texture2D(planeY, tc).r * 255.0 + 0.5) - 16.0;
    float u = floor(texture2D(planeU, tc).r * 255.0 + 0.5) - 128.0;
    float v = floor(texture2D(planeV, tc).r * 255.0 + 0.5) - 128.0;
    float yt = 9535.0 * y;
    vec3 rgb = vec3(yt + 13074.0 * v, yt - (3203.0 * u + 6660.0 * v), yt + 16531.0 * u);
    gl_FragColor = vec4(clamp(floor(rgb / 8192.0) / 255.0, 0.0, 1.0), 1.0);
}
)";

// The text layer is premultiplied BGRA.
const char* const kTextShader = R"(
precision mediump float;
varying vec2 tc;
uniform sampler2D layer;
void main() {
    gl_FragColor = texture2D(layer, tc).bgra;
}
)";

// Corners ordered bottom-left, bottom-right, top-left, top-right, which a four-vertex triangle
// strip turns into one rectangle.
constexpr GLfloat kQuad[] = {-1.0F, -1.0F, 1.0F, -1.0F, -1.0F, 1.0F, 1.0F, 1.0F};

// Allocates storage for the whole size with no data, to be filled by later sub-image uploads; edge
// clamping keeps filtering from wrapping across borders.
GLuint MakeTexture(GLenum format, int width, int height, GLint filter) {
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format), width, height, 0, format,
                 GL_UNSIGNED_BYTE, nullptr);
    return texture;
}

}  // namespace

GlDisplayer::GlDisplayer() = default;

GlDisplayer::~GlDisplayer() {
    ReleaseAll();
}

// Needs a context that can be made current; both programs must build before any texture is made.
// On any failure, everything made so far is freed, and the context is released on every path after
// it was made current.
bool GlDisplayer::CreateGlObjects() {
    EGLint error = EGL_SUCCESS;
    if (!egl_.MakeCurrent(error)) {
        return false;
    }
    bool ok = yuvProgram_.Build(kVertexShader, kYuvShader) &&
              textProgram_.Build(kVertexShader, kTextShader);
    if (ok) {
        textures_[0] = MakeTexture(GL_LUMINANCE, width_, height_, GL_NEAREST);
        // Chroma planes are half size with truncation, so a 721 × 481 picture gets 360 × 240
        // chroma textures.
        textures_[1] = MakeTexture(GL_LUMINANCE, width_ / 2, height_ / 2, GL_NEAREST);
        textures_[2] = MakeTexture(GL_LUMINANCE, width_ / 2, height_ / 2, GL_NEAREST);
        textTexture_ = MakeTexture(GL_RGBA, width_, height_, GL_LINEAR);
        glGenBuffers(1, &quad_);
        glBindBuffer(GL_ARRAY_BUFFER, quad_);
        glBufferData(GL_ARRAY_BUFFER, sizeof kQuad, kQuad, GL_STATIC_DRAW);
        // Sampler uniforms are program state, so binding each plane to its texture unit once here
        // holds for every later draw.
        glUseProgram(yuvProgram_.Id());
        glUniform1i(yuvProgram_.Uniform("planeY"), 0);
        glUniform1i(yuvProgram_.Uniform("planeU"), 1);
        glUniform1i(yuvProgram_.Uniform("planeV"), 2);
        glUseProgram(textProgram_.Id());
        glUniform1i(textProgram_.Uniform("layer"), 0);
        // Luminance rows of odd width are not 4-byte aligned, so uploads read rows packed one byte
        // apart.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        ok = glGetError() == GL_NO_ERROR;
    }
    if (!ok) {
        FreeGlObjects();
    }
    egl_.ReleaseCurrent();
    return ok;
}

void GlDisplayer::FreeGlObjects() {
    // Deleting the name 0 does nothing in GL, so this is also correct after a partial
    // CreateGlObjects.
    glDeleteTextures(3, textures_);
    glDeleteTextures(1, &textTexture_);
    glDeleteBuffers(1, &quad_);
    textures_[0] = textures_[1] = textures_[2] = 0;
    textTexture_ = 0;
    quad_ = 0;
    yuvProgram_.Free();
    textProgram_.Free();
}

// The window is stored before any early return. Invalid sizes, a side equal to kNoPictureSide, an
// unchanged size and sides above kMaxSide all return AVSHOW_OK and leave the current state. Any
// other size resets the composed surface, the font and the text cache before the drawing path is
// chosen.
int GlDisplayer::Initialise(HWND window, int width, int height) {
    SetWindow(window);
    if (width <= 0 || height <= 0 || width == kNoPictureSide || height == kNoPictureSide ||
        (width == width_ && height == height_) || width > kMaxSide || height > kMaxSide) {
        return AVSHOW_OK;
    }
    ready_ = false;
    width_ = width;
    height_ = height;
    surface_.Resize(width, height);
    surfaceValid_ = false;
    font_.reset();
    textDirty_ = true;
    if (window_ == 0) {
        ready_ = true;  // nowhere to draw, but the port works
        return AVSHOW_OK;
    }
    // This check comes before EGL creation, so a port in this mode never makes a context.
    if (LibraryState::AcceleratedInSoftware() != 0) {
        if (!presenter_.Attach(static_cast<::Window>(window_), width, height)) {
            TV_LOG(3, "GlDisplayer::Initialise: window 0x%lx cannot show X images",
                   static_cast<unsigned long>(window_));
            return AVSHOW_ERR_CREATE;
        }
        ready_ = true;
        return AVSHOW_OK;
    }
    if (!egl_.Create(static_cast<::Window>(window_))) {
        TV_LOG(3, "GlDisplayer::Initialise: no OpenGL ES context on window 0x%lx",
               static_cast<unsigned long>(window_));
        return AVSHOW_ERR_CREATE;
    }
    // A context without its GL objects is torn down, so egl_.Valid() stays false after this
    // failure.
    if (!CreateGlObjects()) {
        egl_.Destroy();
        return AVSHOW_ERR_CREATE;
    }
    ready_ = true;
    return AVSHOW_OK;
}

int GlDisplayer::Init(int width, int height, int) {
    return Initialise(window_, width, height);
}

// GL objects are freed only when the context can be made current; the context and surface are
// destroyed either way.
void GlDisplayer::ReleaseAll() {
    presenter_.Detach();
    if (egl_.Valid()) {
        EGLint error = EGL_SUCCESS;
        if (egl_.MakeCurrent(error)) {
            FreeGlObjects();
            egl_.ReleaseCurrent();
        }
    }
    egl_.Destroy();
    font_.reset();
    ready_ = false;
}

// When rows are padded beyond the width, each row is sent on its own, because OpenGL ES 2 has no
// unpack row length to skip the padding.
void GlDisplayer::Upload(GLuint texture, const uint8_t* plane, int stride, int width, int height) {
    glBindTexture(GL_TEXTURE_2D, texture);
    if (stride == width) {
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, GL_LUMINANCE, GL_UNSIGNED_BYTE,
                        plane);
        return;
    }
    for (int row = 0; row < height; ++row) {
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, row, width, 1, GL_LUMINANCE, GL_UNSIGNED_BYTE,
                        plane + static_cast<long>(row) * stride);
    }
}

// Takes a snapshot of the entries under the text set's lock and redraws only when their version
// changed or Initialise set textDirty_. With every entry empty, the texture is left as it was and
// textVisible_ is false, so DrawPlanes skips the text pass.
void GlDisplayer::UpdateTextTexture() {
    std::array<OsdEntry, OsdTextSet::kEntries> entries;
    CAutoLock guard(&texts_.Lock());
    const uint32_t version = texts_.Snapshot(entries);
    if (!textDirty_ && version == textVersion_) {
        return;
    }
    textVersion_ = version;
    textDirty_ = false;
    textVisible_ = false;
    for (const OsdEntry& e : entries) {
        textVisible_ = textVisible_ || e.text[0] != '\0';
    }
    if (!textVisible_) {
        return;
    }
    // Starts from zeroed bytes: fully transparent black, so glyph blending leaves premultiplied
    // colour.
    textPixels_.assign(static_cast<size_t>(width_) * height_ * 4, 0);
    BgraCanvas canvas{textPixels_.data(), width_, height_, width_ * 4, true};
    for (const OsdEntry& e : entries) {
        Font().DrawEntry(canvas, e);
    }
    glBindTexture(GL_TEXTURE_2D, textTexture_);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE,
                    textPixels_.data());
}

// Created lazily at the current picture size. Width 1280 gives 4 * fontHeightFactor_ as the
// height; widths under 320 give 0, which means FontRenderer's default height.
FontRenderer& GlDisplayer::Font() {
    if (!font_) {
        font_ = std::make_unique<FontRenderer>(fontFace_, (width_ / 320) * fontHeightFactor_,
                                               (height_ / 240) * fontWidthFactor_);
    }
    return *font_;
}

// Presenter path only: draws the visible entries straight onto the presenter's canvas instead of
// into a texture.
void GlDisplayer::DrawTexts(BgraCanvas& canvas) {
    std::array<OsdEntry, OsdTextSet::kEntries> entries;
    CAutoLock guard(&texts_.Lock());
    texts_.Snapshot(entries);
    for (const OsdEntry& e : entries) {
        if (e.text[0] != '\0') {
            Font().DrawEntry(canvas, e);
        }
    }
}

// Attribute 0 is the "position" attribute, bound there by GlProgram::Build before linking.
void GlDisplayer::DrawQuad(GlProgram& program) {
    glUseProgram(program.Id());
    glBindBuffer(GL_ARRAY_BUFFER, quad_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

int GlDisplayer::DrawPlanes(const uint8_t* y, int yStride, const uint8_t* u, int uStride,
                            const uint8_t* v, int vStride) {
    if (!ready_) {
        return AVSHOW_ERR_NOT_READY;
    }
    if (y == nullptr || u == nullptr || v == nullptr) {
        return AVSHOW_ERR_DEVICE;
    }
    const YuvView src{y, u, v, width_, height_, yStride, uStride, vStride};
    // The caller's planes go out as they are only when the geometry is plain and both chroma
    // strides match; otherwise they are composed into surface_ with tight strides.
    if (presenter_.Attached()) {
        YuvView shown = src;
        if (!PlaneComposer::IsPlain(geometry_, mirror_) || uStride != vStride) {
            if (!PlaneComposer::Compose(src, geometry_, mirror_, surface_)) {
                // A picture that cannot be composed is skipped and still counts as drawn.
                return AVSHOW_OK;
            }
            const int chroma = surface_.ChromaWidth();
            shown = YuvView{surface_.Y(), surface_.U(), surface_.V(), width_,
                            height_,      width_,       chroma,       chroma};
        }
        const bool ok = presenter_.Present(shown, [this](BgraCanvas& c) { DrawTexts(c); });
        return ok ? AVSHOW_OK : AVSHOW_ERR_DEVICE;
    }
    if (!egl_.Valid()) {
        return AVSHOW_OK;  // no window
    }
    EGLint error = EGL_SUCCESS;
    if (!egl_.MakeCurrent(error)) {
        if (error != EGL_CONTEXT_LOST) {
            return AVSHOW_ERR_DEVICE;
        }
        // A lost context is rebuilt once with the same window and size.
        const int w = width_;
        const int h = height_;
        ReleaseAll();
        width_ = height_ = 0;
        const int result = Initialise(window_, w, h);
        if (result != AVSHOW_OK) {
            return result;
        }
        if (!egl_.MakeCurrent(error)) {
            return AVSHOW_ERR_DEVICE;
        }
    }

    const int cw = width_ / 2;
    const int ch = height_ / 2;
    // When composing fails on this path, no texture is updated, so the previous picture is drawn
    // again.
    if (PlaneComposer::IsPlain(geometry_, mirror_)) {
        Upload(textures_[0], y, yStride, width_, height_);
        Upload(textures_[1], u, uStride, cw, ch);
        Upload(textures_[2], v, vStride, cw, ch);
    } else if (PlaneComposer::Compose(src, geometry_, mirror_, surface_)) {
        Upload(textures_[0], surface_.Y(), width_, width_, height_);
        Upload(textures_[1], surface_.U(), cw, cw, ch);
        Upload(textures_[2], surface_.V(), cw, cw, ch);
    }

    int ww = 0;
    int wh = 0;
    egl_.Size(ww, wh);
    // The viewport follows the window's current size, so the quad stretches the picture over the
    // whole window.
    glViewport(0, 0, ww, wh);
    glDisable(GL_BLEND);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, textures_[0]);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, textures_[1]);
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_2D, textures_[2]);
    DrawQuad(yuvProgram_);

    // UpdateTextTexture binds to the active unit, so unit 0 must be active, matching the text
    // program's sampler.
    glActiveTexture(GL_TEXTURE0);
    UpdateTextTexture();
    if (textVisible_) {
        glBindTexture(GL_TEXTURE_2D, textTexture_);
        glEnable(GL_BLEND);
        // Source factor ONE matches the premultiplied colour in the text layer.
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        DrawQuad(textProgram_);
    }
    const bool shown = egl_.Swap();
    // The context is released after the swap so that another thread can make it current.
    egl_.ReleaseCurrent();
    return shown ? AVSHOW_OK : AVSHOW_ERR_DEVICE;
}

int GlDisplayer::Draw(const uint8_t* y, int yStride, const uint8_t* u, const uint8_t* v,
                      int uvStride, int, int) {
    int result = AVSHOW_ERR_DEVICE;
    try {
        // Only std::exception is caught here; result keeps AVSHOW_ERR_DEVICE in that case.
        result = DrawPlanes(y, yStride, u, uvStride, v, uvStride);
    } catch (const std::exception& e) {
        TV_LOG(4, "GlDisplayer::Draw failed: %s", e.what());
    }
    if (result != AVSHOW_OK) {
        // Ports opened from now on draw in software; this one keeps its kind.
        LibraryState::AcceleratedUnusable() = 1;
    }
    return result;
}

bool GlDisplayer::SetZoom(int x, int y, int factor) {
    // Geometry operations get mirror_ so that window coordinates are read with the current
    // mirroring.
    geometry_.SetZoom(mirror_, x, y, factor);
    return true;
}

bool GlDisplayer::SetMosaics(int x1, int y1, int x2, int y2) {
    return geometry_.SetMosaics(mirror_, x1, y1, x2, y2);
}

bool GlDisplayer::SelectMosaicAt(int x, int y) {
    return geometry_.SelectAt(mirror_, x, y);
}

bool GlDisplayer::UpdateMosaics(bool commit) {
    geometry_.UpdateMosaics(commit);
    return true;
}

bool GlDisplayer::SetSplitScreen(int flags) {
    geometry_.SetSplit(flags);
    return true;
}

bool GlDisplayer::SetOffsetStart(bool start, int x, int y) {
    return geometry_.SetOffsetStart(mirror_, start, x, y);
}

bool GlDisplayer::SetOffsetEnd(int x, int y) {
    geometry_.SetOffsetEnd(mirror_, x, y);
    return true;
}

}  // namespace tv
