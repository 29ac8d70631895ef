#pragma once

#include <QPainter>
#include <QString>

namespace tv::carto {

// A scale bar of a round length (1, 2 or 5 times a power of ten, in m or km) no longer than a
// given number of pixels.
class ScaleBar {
  public:
    struct Choice {
        double metres = 0.0;
        double pixels = 0.0;
        QString label;
    };
    static Choice Choose(double metresPerPixel, double maxPixels);
    static void Paint(QPainter& painter, QPointF bottomLeft, const Choice& choice);
};

}  // namespace tv::carto
