/*
 * Keeps the view in world coordinates: a unit square with x across and y downward, which scales to
 * WorldSize pixels at the current zoom. The class converts between that square, screen pixels and
 * tile indices. Every conversion goes through Origin, the rounded world pixel at the window's
 * top-left, so each layer lands on the same pixels. The size must be set before converting,
 * because Origin uses it.
 */
#include "map/MapViewport.h"

#include <algorithm>
#include <cmath>

namespace tv::carto {

void MapViewport::SetCenter(WorldPoint center) {
    // Longitude wraps, latitude stops at the square's edge.
    center.x -= std::floor(center.x);
    center.y = std::clamp(center.y, 0.0, 1.0);
    // The wrap above maps 1.25 to 0.25 and -0.1 to 0.9. A NaN or infinite result keeps the old
    // centre.
    if (std::isfinite(center.x) && std::isfinite(center.y)) {
        center_ = center;
    }
}

void MapViewport::SetZoom(int zoom) {
    // Out-of-range levels are pinned to the WebMercator limits instead of being rejected.
    zoom_ = std::clamp(zoom, WebMercator::kMinZoom, WebMercator::kMaxZoom);
}

QPoint MapViewport::Origin() const {
    // Example: centre x 0.5, world 1024 px and width 800 give 512 - 400 = 112.
    const double world = WorldSize();
    return {static_cast<int>(std::lround(center_.x * world - size_.width() / 2.0)),
            static_cast<int>(std::lround(center_.y * world - size_.height() / 2.0))};
}

QPointF MapViewport::ToScreen(WorldPoint w) const {
    const double world = WorldSize();
    const QPoint origin = Origin();
    double x = w.x * world - origin.x();
    // Draw a point on the copy of the world nearest to the centre.
    const double centerX = center_.x * world - origin.x();
    // Moves x by whole world widths toward the centre. With world 1024, centreX 400 and x 1300,
    // round(0.879) is 1, so x becomes 276, beside the centre instead of a world away.
    x -= std::round((x - centerX) / world) * world;
    return {x, w.y * world - origin.y()};
}

WorldPoint MapViewport::FromScreen(QPointF screen) const {
    const double world = WorldSize();
    const QPoint origin = Origin();
    // Not wrapped or clamped: beyond the world's edge the result lies outside the unit square.
    return {(screen.x() + origin.x()) / world, (screen.y() + origin.y()) / world};
}

void MapViewport::PanBy(QPointF delta) {
    const double world = WorldSize();
    // Content follows the cursor: a drag to the right moves the centre left.
    SetCenter(WorldPoint{center_.x - delta.x() / world, center_.y - delta.y() / world});
}

void MapViewport::ZoomAround(int zoom, QPointF screen) {
    // From the exact centre, not the whole-pixel origin: its rounding would grow with each level.
    const QPointF fromCenter(screen.x() - size_.width() / 2.0, screen.y() - size_.height() / 2.0);
    // The anchor is the world point under the cursor before zooming. The new centre is placed at
    // the same screen offset from it at the new scale; clamping of y at the poles can break this
    // exactly.
    const WorldPoint anchor{center_.x + fromCenter.x() / WorldSize(),
                            center_.y + fromCenter.y() / WorldSize()};
    SetZoom(zoom);
    const double world = WorldSize();
    SetCenter(WorldPoint{anchor.x - fromCenter.x() / world, anchor.y - fromCenter.y() / world});
}

QRect MapViewport::VisibleTiles() const {
    const QPoint origin = Origin();
    const int t = WebMercator::kTileSize;
    const int x0 = static_cast<int>(std::floor(origin.x() / static_cast<double>(t)));
    const int y0 = static_cast<int>(std::floor(origin.y() / static_cast<double>(t)));
    // The last visible pixel is width - 1, so a window one tile wide at origin 0 covers column 0
    // only. floor keeps negative origins right: -10 falls in column -1.
    const int x1 =
        static_cast<int>(std::floor((origin.x() + size_.width() - 1) / static_cast<double>(t)));
    const int y1 =
        static_cast<int>(std::floor((origin.y() + size_.height() - 1) / static_cast<double>(t)));
    return QRect(QPoint(x0, y0), QPoint(x1, y1));
}

}  // namespace tv::carto
