#pragma once

#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QSize>

#include "map/WebMercator.h"

namespace tv::carto {

// What the map window shows: a centre, a zoom level and a size in pixels. Every layer places
// itself through the same whole-pixel origin, so tiles, track and vehicle never drift apart.
class MapViewport {
  public:
    void SetCenter(WorldPoint center);
    void SetCenter(LonLat center) { SetCenter(WebMercator::Project(center)); }
    void SetZoom(int zoom);
    void SetSize(QSize size) { size_ = size; }

    WorldPoint Center() const { return center_; }
    LonLat CenterLonLat() const { return WebMercator::Unproject(center_); }
    int Zoom() const { return zoom_; }
    QSize Size() const { return size_; }
    double WorldSize() const { return WebMercator::WorldSize(zoom_); }

    // World pixel (at the current zoom) shown at the window's top-left corner.
    QPoint Origin() const;
    QPointF ToScreen(WorldPoint w) const;
    QPointF ToScreen(LonLat p) const { return ToScreen(WebMercator::Project(p)); }
    WorldPoint FromScreen(QPointF screen) const;

    // Moves the map by a screen distance (drag).
    void PanBy(QPointF delta);
    // Changes the zoom keeping the world point under the screen position where it is.
    void ZoomAround(int zoom, QPointF screen);
    // Tiles touching the window, in tile coordinates (columns may run past the world's edge).
    QRect VisibleTiles() const;

  private:
    WorldPoint center_{0.5, 0.5};
    int zoom_ = 3;
    QSize size_;
};

}  // namespace tv::carto
