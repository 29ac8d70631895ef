#pragma once

#include <QColor>
#include <QPainter>

#include "map/MapViewport.h"
#include "map/Track.h"

namespace tv::carto {

// Draws a track as a polyline, handing the painter only the runs of segments that touch the window.
class TrackPainter {
  public:
    static constexpr int kWidth = 4;

    static void Paint(QPainter& painter, const MapViewport& view, Track& track,
                      const QColor& color = QColor(0x1e, 0x5a, 0xd8));
};

}  // namespace tv::carto
