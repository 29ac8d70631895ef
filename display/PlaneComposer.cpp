/*
 * Builds the displayed picture by nearest-sample copying of the Y, U and V planes from the
 * caller's picture into the surface, then pixelating mosaic rectangles in the Y plane. Compose
 * takes one of two paths. Split screen stretches one half or quarter of the picture over the whole
 * surface and stops there. Otherwise zoom and mirror come from the geometry, and every pending or
 * committed mosaic is drawn afterwards. The source is read with the surface's sizes, so it must be
 * at least that large.
 */
#include "display/PlaneComposer.h"

#include <algorithm>
#include <cstring>

namespace tv {

namespace {

int Clamp(int value, int low, int high) {
    return std::max(low, std::min(value, high));
}

}  // namespace

bool PlaneComposer::IsPlain(const ViewGeometry& geometry, int mirror) {
    return mirror == 0 && geometry.Split() == 0 && geometry.Factor() == 1 && !geometry.HasMosaics();
}

// Destination rows are packed width bytes apart. Destination pixel (x, y) reads source (left + x /
// factorX, top + y / factorY), or counts back from right and bottom when mirrored. With factorY 2
// and top 10, rows 0 and 1 read source row 10, and rows 2 and 3 read row 11.
void PlaneComposer::CopyPlane(const uint8_t* src, int srcStride, int srcWidth, int srcHeight,
                              uint8_t* dst, int width, int height, int left, int top, int right,
                              int bottom, int factorX, int factorY, bool mirrorX, bool mirrorY) {
    for (int y = 0; y < height; ++y) {
        int sy = mirrorY ? bottom - 1 - y / factorY : top + y / factorY;
        sy = Clamp(sy, 0, srcHeight - 1);
        const uint8_t* srow = src + static_cast<long>(sy) * srcStride;
        uint8_t* drow = dst + static_cast<long>(y) * width;
        // Rows that are unmirrored, unscaled and fit inside the source are copied in one block.
        if (!mirrorX && factorX == 1 && left + width <= srcWidth) {
            std::memcpy(drow, srow + left, width);
            continue;
        }
        for (int x = 0; x < width; ++x) {
            int sx = mirrorX ? right - 1 - x / factorX : left + x / factorX;
            drow[x] = srow[Clamp(sx, 0, srcWidth - 1)];
        }
    }
}

bool PlaneComposer::Compose(const YuvView& src, const ViewGeometry& geometry, int mirror,
                            YuvPlanes& surface) {
    const int w = surface.Width();
    const int h = surface.Height();
    const int cw = surface.ChromaWidth();
    const int ch = surface.ChromaHeight();
    if (w <= 0 || h <= 0) {
        return false;
    }
    const int split = geometry.Split();
    // Horizontally, value 2 without 1 shows the right half (ox = w / 2), and 1 or 3 shows the left
    // half; 8 without 4 picks the bottom half the same way. Any flag on an axis doubles the scale
    // on that axis.
    if (split != 0) {
        const int sx = (split & 3) != 0 ? 2 : 1;
        const int sy = (split & 12) != 0 ? 2 : 1;
        const int ox = ((split & 2) != 0 && (split & 1) == 0) ? w / 2 : 0;
        const int oy = ((split & 8) != 0 && (split & 4) == 0) ? h / 2 : 0;
        CopyPlane(src.y, src.YStride(), w, h, surface.Y(), w, h, ox, oy, w, h, sx, sy, false,
                  false);
        CopyPlane(src.u, src.UStride(), cw, ch, surface.U(), cw, ch, ox / 2, oy / 2, cw, ch, sx, sy,
                  false, false);
        CopyPlane(src.v, src.VStride(), cw, ch, surface.V(), cw, ch, ox / 2, oy / 2, cw, ch, sx, sy,
                  false, false);
        return true;
    }
    if (mirror < 0 || mirror > 2) {
        return false;
    }
    const bool mx = mirror != 0;
    const bool my = mirror == 2;
    const int f = geometry.Factor();
    PixelRect r{0, 0, w, h};
    int factor = 1;
    // Factors outside 2..kMaxFactor show the whole picture unscaled.
    if (f >= 2 && f <= ViewGeometry::kMaxFactor) {
        r = geometry.SourceRect(w, h);
        factor = f;
    }
    CopyPlane(src.y, src.YStride(), w, h, surface.Y(), w, h, r.left, r.top, r.right, r.bottom,
              factor, factor, mx, my);
    // Chroma planes are half size, so the rectangle is halved; for example, left 101 becomes 50.
    CopyPlane(src.u, src.UStride(), cw, ch, surface.U(), cw, ch, r.left / 2, r.top / 2, r.right / 2,
              r.bottom / 2, factor, factor, mx, my);
    CopyPlane(src.v, src.VStride(), cw, ch, surface.V(), cw, ch, r.left / 2, r.top / 2, r.right / 2,
              r.bottom / 2, factor, factor, mx, my);
    if (geometry.PendingValid()) {
        ApplyMosaic(src, geometry, mirror, geometry.Pending(), surface);
    }
    for (const MosaicRect& m : geometry.Mosaics()) {
        ApplyMosaic(src, geometry, mirror, m, surface);
    }
    return true;
}

void PlaneComposer::ApplyMosaic(const YuvView& src, const ViewGeometry& geometry, int mirror,
                                const MosaicRect& rect, YuvPlanes& surface) {
    const int w = surface.Width();
    const int h = surface.Height();
    const PixelRect p = geometry.MosaicOnSurface(rect, mirror, w, h);
    if (p.Empty()) {
        return;
    }
    const int f = geometry.Factor() >= 2 ? geometry.Factor() : 1;
    PixelRect s{0, 0, w, h};
    if (f > 1) {
        s = geometry.SourceRect(w, h);
    }
    uint8_t* y = surface.Y();
    for (int i = p.top; i < p.bottom; ++i) {
        // Each 16 x 16 block of the shown picture takes the sample at its block corner;
        // mirrored views count the blocks from the far edge of the source.
        int row = 16 * ((s.top + i / f) / 16);
        if (mirror == 2) {
            row = s.bottom - 1 - 16 * ((i / f) / 16);
        }
        row = Clamp(row, 0, h - 1);
        const uint8_t* srow = src.y + static_cast<long>(row) * src.YStride();
        uint8_t* drow = y + static_cast<long>(i) * w;
        for (int j = p.left; j < p.right; ++j) {
            // Mosaic samples come from the caller's picture, not the surface, on a 16-pixel grid
            // offset by the source rectangle: with f 2 and s.left 100, column 37 reads 96 + 16 =
            // 112.
            int col = 16 * (s.left / 16) + 16 * ((j / f) / 16);
            if (mirror == 1 || mirror == 2) {
                col = s.right - 1 - 16 * ((j / f) / 16);
            }
            drow[j] = srow[Clamp(col, 0, w - 1)];
        }
    }
}

}  // namespace tv
