#pragma once

#include <cstdint>
#include <vector>

namespace tv {

// A rectangle in thousandths of the picture (0..1000 on both axes).
struct MosaicRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

// A rectangle in picture pixels; right and bottom are exclusive.
struct PixelRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    bool Empty() const { return right <= left || bottom <= top; }
};

// Zoom, drag, mosaics and split screen of one display port. Points from the caller are in
// thousandths of the shown area; they are mapped into thousandths of the picture through the
// current zoom and mirror mode.
class ViewGeometry {
  public:
    static constexpr int kMaxFactor = 8;

    // Mapping of a shown-area point into the picture. Zoom mapping is unclamped and passes
    // unknown mirror modes through; the other mapping clamps to 0..1000 and fails on them.
    void MapForZoom(int mirror, int x, int y, int& px, int& py) const;
    bool MapClamped(int mirror, int x, int y, int& px, int& py) const;

    void SetZoom(int mirror, int x, int y, int factor);
    // True when a drag started or ended, false when it could not start (no zoom).
    bool SetOffsetStart(int mirror, bool start, int x, int y);
    void SetOffsetEnd(int mirror, int x, int y);

    // True when x1 < x2 and y1 < y2 (the pending rectangle is valid).
    bool SetMosaics(int mirror, int x1, int y1, int x2, int y2);
    void UpdateMosaics(bool commit);
    // True when a committed rectangle lies under the point (it becomes selected).
    bool SelectAt(int mirror, int x, int y);

    void SetSplit(int flags) { split_ = flags; }

    int Factor() const { return factor_; }
    int OriginX() const { return originX_; }
    int OriginY() const { return originY_; }
    // The origin used for drawing: moved by the drag while one is active and zoom is above 1.
    void DrawOrigin(int& x, int& y) const;
    int Split() const { return split_; }
    bool DragActive() const { return dragActive_; }
    int Selected() const { return selected_; }
    bool PendingValid() const { return pendingValid_; }
    const MosaicRect& Pending() const { return pending_; }
    const std::vector<MosaicRect>& Mosaics() const { return mosaics_; }
    bool HasMosaics() const { return pendingValid_ || !mosaics_.empty(); }

    // The source rectangle in picture pixels shown for a picture of this size.
    PixelRect SourceRect(int width, int height) const;
    // A mosaic rectangle in surface pixels of a width x height surface; empty when it lies
    // outside the shown part.
    PixelRect MosaicOnSurface(const MosaicRect& rect, int mirror, int width, int height) const;

  private:
    void EndDrag();

    int factor_ = 1;
    int originX_ = 0;
    int originY_ = 0;

    bool dragActive_ = false;
    int startX_ = 0;
    int startY_ = 0;
    int currentX_ = 0;
    int currentY_ = 0;

    MosaicRect pending_;
    bool pendingValid_ = false;
    std::vector<MosaicRect> mosaics_;
    int clickX_ = 0;
    int clickY_ = 0;
    int selected_ = -1;

    int split_ = 0;
};

}  // namespace tv
