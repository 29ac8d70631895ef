/*
 * Keeps the zoom, drag, split and mosaic state of one view in thousandths of the picture. Pointer
 * positions, given in thousandths of the shown area, are mapped into that space through the
 * current factor, origin and mirror mode. Zoom and drag move the origin of a 1000 / factor window.
 * Mosaics are held as one pending rectangle, then committed to a list, or selected and deleted.
 * SourceRect and MosaicOnSurface turn this state into surface pixels, using the drag-adjusted
 * origin while a drag runs.
 */
#include "display/ViewGeometry.h"

#include <algorithm>

namespace tv {

namespace {

int Clamp(int value, int low, int high) {
    return std::max(low, std::min(value, high));
}
int Clamp1000(int value) {
    return Clamp(value, 0, 1000);
}

}  // namespace

// With factor 2 and origin 250, x 500 maps to 500 unmirrored, and to (1000 - 500) / 2 + 250 = 500
// when mirrored.
void ViewGeometry::MapForZoom(int mirror, int x, int y, int& px, int& py) const {
    const int f = factor_;
    switch (mirror) {
        case 0:
            px = x / f + originX_;
            py = y / f + originY_;
            break;
        case 1:
            px = (1000 - x) / f + originX_;
            py = y / f + originY_;
            break;
        case 2:
            px = (1000 - x) / f + originX_;
            py = (1000 - y) / f + originY_;
            break;
        default:
            px = x;
            py = y;
            break;
    }
}

bool ViewGeometry::MapClamped(int mirror, int x, int y, int& px, int& py) const {
    const int f = factor_;
    const int w = 1000 / f;
    switch (mirror) {
        case 0:
            px = x / f + originX_;
            py = y / f + originY_;
            break;
        case 1:
            px = w - x / f + originX_;
            py = y / f + originY_;
            break;
        case 2:
            px = w - x / f + originX_;
            py = w - y / f + originY_;
            break;
        default:
            return false;
    }
    px = Clamp1000(px);
    py = Clamp1000(py);
    return true;
}

// The point is mapped through the current zoom, and the new window of 1000 / factor is centred on
// it and kept inside the picture. From factor 1, x 500 with factor 4 gives origin 375, while x 950
// would give 825, clamped to 750. Factors above kMaxFactor set the maximum but keep the origin.
void ViewGeometry::SetZoom(int mirror, int x, int y, int factor) {
    if (factor <= 1) {
        factor_ = 1;
        originX_ = 0;
        originY_ = 0;
        return;
    }
    if (factor > kMaxFactor) {
        factor_ = kMaxFactor;
        return;
    }
    if (factor == kMaxFactor && factor_ == kMaxFactor) {
        return;
    }
    int px = 0;
    int py = 0;
    MapForZoom(mirror, x, y, px, py);
    const int shown = 1000 / factor;
    const int half = shown / 2;
    originX_ = Clamp(px - half, 0, 1000 - shown);
    originY_ = Clamp(py - half, 0, 1000 - shown);
    factor_ = factor;
}

void ViewGeometry::DrawOrigin(int& x, int& y) const {
    x = originX_;
    y = originY_;
    if (dragActive_ && factor_ > 1) {
        // Moving the pointer right drags the picture with it, so the origin moves left: origin
        // 300, start 500 and current 450 give 350.
        const int limit = 1000 - 1000 / factor_;
        x = Clamp(originX_ + (startX_ - currentX_), 0, limit);
        y = Clamp(originY_ + (startY_ - currentY_), 0, limit);
    }
}

void ViewGeometry::EndDrag() {
    // Only a drag that ran moves the view; a stray end must not apply an old offset again.
    if (dragActive_) {
        int x = 0;
        int y = 0;
        DrawOrigin(x, y);
        originX_ = x;
        originY_ = y;
    }
    dragActive_ = false;
}

bool ViewGeometry::SetOffsetStart(int mirror, bool start, int x, int y) {
    if (!start) {
        EndDrag();
        return true;
    }
    // A new start drops any unfinished drag without applying its offset.
    dragActive_ = false;
    if (factor_ < 2 || factor_ > kMaxFactor) {
        EndDrag();
        return false;
    }
    int px = 0;
    int py = 0;
    if (MapClamped(mirror, x, y, px, py)) {
        startX_ = currentX_ = px;
        startY_ = currentY_ = py;
    } else {
        // When the point cannot be mapped, the drag starts at the last current point, so its
        // offset begins at zero.
        startX_ = currentX_;
        startY_ = currentY_;
    }
    dragActive_ = true;
    return true;
}

void ViewGeometry::SetOffsetEnd(int mirror, int x, int y) {
    if (!dragActive_) {
        return;
    }
    int px = 0;
    int py = 0;
    // A point that cannot be mapped leaves the last position in place.
    if (MapClamped(mirror, x, y, px, py)) {
        currentX_ = px;
        currentY_ = py;
    }
}

bool ViewGeometry::SetMosaics(int mirror, int x1, int y1, int x2, int y2) {
    const int f = factor_;
    const int w = 1000 / f;
    MosaicRect r;
    bool mapped = true;
    switch (mirror) {
        case 0:
            r = {x1 / f + originX_, y1 / f + originY_, x2 / f + originX_, y2 / f + originY_};
            break;
        // Mirroring swaps the corners so that left stays below right: with factor 2, origin 250,
        // x1 100 and x2 300, the rectangle spans 600 to 700.
        case 1:
            r = {(w - x2 / f) + originX_, y1 / f + originY_, (w - x1 / f) + originX_,
                 y2 / f + originY_};
            break;
        case 2:
            r = {(w - x2 / f) + originX_, (w - y2 / f) + originY_, (w - x1 / f) + originX_,
                 (w - y1 / f) + originY_};
            break;
        default:
            mapped = false;
            break;
    }
    if (mapped) {
        pending_ = {Clamp1000(r.left), Clamp1000(r.top), Clamp1000(r.right), Clamp1000(r.bottom)};
    }
    // Validity follows the caller's corners as given, before mapping.
    pendingValid_ = x1 < x2 && y1 < y2;
    return pendingValid_;
}

void ViewGeometry::UpdateMosaics(bool commit) {
    if (commit) {
        if (pendingValid_) {
            mosaics_.push_back(pending_);
        }
        pending_ = MosaicRect{};
        pendingValid_ = false;
        return;
    }
    // Without commit, the selected rectangle, if any, is deleted.
    if (selected_ >= 0 && selected_ < static_cast<int>(mosaics_.size())) {
        mosaics_.erase(mosaics_.begin() + selected_);
    }
    selected_ = -1;
}

bool ViewGeometry::SelectAt(int mirror, int x, int y) {
    int px = 0;
    int py = 0;
    // A point that cannot be mapped reuses the last click, and the first listed rectangle
    // containing the click wins.
    if (MapClamped(mirror, x, y, px, py)) {
        clickX_ = px;
        clickY_ = py;
    }
    for (size_t i = 0; i < mosaics_.size(); ++i) {
        const MosaicRect& m = mosaics_[i];
        if (m.left <= clickX_ && clickX_ < m.right && m.top <= clickY_ && clickY_ < m.bottom) {
            selected_ = static_cast<int>(i);
            return true;
        }
    }
    selected_ = -1;
    return false;
}

PixelRect ViewGeometry::SourceRect(int width, int height) const {
    int ox = 0;
    int oy = 0;
    DrawOrigin(ox, oy);
    PixelRect r;
    // With width 1920, factor 4 and origin 375, the source spans columns 720 to 1200.
    r.left = ox * width / 1000;
    r.top = oy * height / 1000;
    r.right = std::min(width, r.left + width / factor_);
    r.bottom = std::min(height, r.top + height / factor_);
    return r;
}

PixelRect ViewGeometry::MosaicOnSurface(const MosaicRect& rect, int mirror, int width,
                                        int height) const {
    MosaicRect r = rect;
    int ox = 0;
    int oy = 0;
    DrawOrigin(ox, oy);
    const int f = factor_;
    const int shown = 1000 / f;
    // Mirrored views flip both the rectangle and the window origin into shown-area order.
    if (mirror == 1 || mirror == 2) {
        r.left = 1000 - rect.right;
        r.right = 1000 - rect.left;
        ox = 1000 - shown - ox;
    }
    if (mirror == 2) {
        r.top = 1000 - rect.bottom;
        r.bottom = 1000 - rect.top;
        oy = 1000 - shown - oy;
    }
    if (f >= 2 && f <= kMaxFactor) {
        const int left = std::max(r.left, ox);
        const int right = std::min(r.right, ox + shown);
        const int top = std::max(r.top, oy);
        const int bottom = std::min(r.bottom, oy + shown);
        if (right <= left || bottom <= top) {
            return PixelRect{};
        }
        // The part inside the window is rescaled to thousandths of the shown area: factor 2,
        // origin 250 and a rectangle from 300 to 400 give 100 to 300.
        r = {(left - ox) * f, (top - oy) * f, (right - ox) * f, (bottom - oy) * f};
    }
    PixelRect p;
    p.left = Clamp(r.left * width / 1000, 0, width);
    p.right = Clamp(r.right * width / 1000, 0, width);
    p.top = Clamp(r.top * height / 1000, 0, height);
    p.bottom = Clamp(r.bottom * height / 1000, 0, height);
    return p;
}

}  // namespace tv
