#pragma once

#include <QPainter>

#include "map/MapViewport.h"

namespace tv::carto {

// The background shown where no tile is at hand: a plain field with lines of longitude and
// latitude at a spacing that suits the zoom level, labelled in degrees.
class GraticulePainter {
  public:
    static QColor Background() { return {0xee, 0xeb, 0xe3}; }
    // Spacing of the lines in degrees for a zoom level.
    static double Step(int zoom);
    static void Paint(QPainter& painter, const MapViewport& view, const QRect& area);
};

}  // namespace tv::carto
