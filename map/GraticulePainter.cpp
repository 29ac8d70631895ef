/*
 * Draws a grid of longitude and latitude lines with degree labels over a filled background. Step
 * picks the spacing for the zoom level. Paint unprojects the viewport's corners to find the
 * visible degree range, places each line through the view's projection, and restores the painter
 * state at the end.
 */
#include "map/GraticulePainter.h"

#include <algorithm>
#include <cmath>

namespace tv::carto {

double GraticulePainter::Step(int zoom) {
    // The round number of degrees (1, 2 or 5 times a power of ten) nearest above 200 pixels.
    const double wanted = 360.0 * 200.0 / WebMercator::WorldSize(std::clamp(zoom, 0, 19));
    // Examples: wanted 3.6 gives power 1, and 1 and 2 fall short, so the result is 5. Wanted 0.07
    // gives power 0.01, no factor reaches it, so the result is 0.1. Wanted 45 gives power 10, then
    // 50, which is capped at 30.
    const double power = std::pow(10.0, std::floor(std::log10(wanted)));
    for (double factor : {1.0, 2.0, 5.0}) {
        if (factor * power >= wanted) {
            return std::min(factor * power, 30.0);
        }
    }
    return std::min(10.0 * power, 30.0);
}

void GraticulePainter::Paint(QPainter& painter, const MapViewport& view, const QRect& area) {
    painter.save();
    painter.fillRect(area, Background());
    painter.setClipRect(area);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(QColor(0xc8, 0xc2, 0xb4), 1));

    const double step = Step(view.Zoom());
    const QSize size = view.Size();
    const LonLat topLeft = WebMercator::Unproject(view.FromScreen(QPointF(0, 0)));
    const LonLat bottomRight =
        WebMercator::Unproject(view.FromScreen(QPointF(size.width(), size.height())));
    // A step of 0.05 gives ceil(1.30) = 2 decimals; steps of 1 or more get none.
    const int decimals = step >= 1.0 ? 0 : static_cast<int>(std::ceil(-std::log10(step)));
    QFont font = painter.font();
    font.setPointSizeF(std::max(6.0, font.pointSizeF() * 0.8));
    painter.setFont(font);

    // Flooring puts the first line at or left of the left edge. The extra 2 covers partial steps
    // at both ends, and the clamp bounds the loop at 500 lines.
    const double firstLon = std::floor(topLeft.lon / step);
    const int lonLines =
        static_cast<int>(std::clamp((bottomRight.lon - topLeft.lon) / step + 2.0, 0.0, 500.0));
    for (int i = 0; i < lonLines; ++i) {
        const double lon = (firstLon + i) * step;
        // In Web Mercator, meridians are vertical, so the centre latitude serves for every line's
        // x.
        const double x = view.ToScreen(LonLat{lon, view.CenterLonLat().lat}).x();
        painter.drawLine(QPointF(x, area.top()), QPointF(x, area.bottom()));
        painter.drawText(QPointF(x + 3, area.top() + 12), QString::number(lon, 'f', decimals));
    }
    // Counts up from the bottom edge because screen y grows downward; latitudes beyond kMaxLat lie
    // outside the projection and are skipped.
    const double firstLat = std::floor(bottomRight.lat / step);
    const int latLines =
        static_cast<int>(std::clamp((topLeft.lat - bottomRight.lat) / step + 2.0, 0.0, 500.0));
    for (int i = 0; i < latLines; ++i) {
        const double lat = (firstLat + i) * step;
        if (std::fabs(lat) > WebMercator::kMaxLat) {
            continue;
        }
        const double y = view.ToScreen(LonLat{view.CenterLonLat().lon, lat}).y();
        painter.drawLine(QPointF(area.left(), y), QPointF(area.right(), y));
        painter.drawText(QPointF(area.left() + 3, y - 3), QString::number(lat, 'f', decimals));
    }
    painter.restore();
}

}  // namespace tv::carto
