#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "display/BgraCanvas.h"
#include "display/OsdEntry.h"
#include "wintypes.h"

namespace tv {

// Draws text with a FreeType face found through fontconfig. A renderer without a face (no font
// found) draws nothing.
class FontRenderer {
  public:
    // pattern is a fontconfig pattern such as "DejaVu Sans"; sizes in pixels, 0 = default.
    FontRenderer(const std::string& pattern, int pixelHeight, int pixelWidth);
    ~FontRenderer();
    FontRenderer(const FontRenderer&) = delete;
    FontRenderer& operator=(const FontRenderer&) = delete;

    bool Valid() const;
    int LineHeight() const;
    // Draws one line with its top edge at top; returns the advance width in pixels.
    int DrawLine(BgraCanvas& canvas, int x, int top, std::string_view text, COLORREF colour);
    // Draws an overlay entry: lines split at line feeds, the first starting at y (anchor 0) or
    // canvas height - y (anchor 1), each following one line height lower.
    void DrawEntry(BgraCanvas& canvas, const OsdEntry& entry);

    static constexpr int kDefaultPixelHeight = 16;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace tv
