/*
 * Draws a track's thinned points for the viewport's zoom as polylines in window coordinates. A
 * segment that misses the widened window is skipped, and the current run is ended there, so the
 * line breaks rather than joining across the gap. A segment with an end far outside is first
 * clipped to a wider margin.
 */
#include "map/TrackPainter.h"

#include <QPen>
#include <QPolygon>
#include <algorithm>

namespace tv::carto {
namespace {

// Bounding-box overlap test: cheap and conservative, so a diagonal segment passing near a corner
// may still count as touching.
bool SegmentTouches(const QPoint& a, const QPoint& b, const QRect& r) {
    return std::max(a.x(), b.x()) >= r.left() && std::min(a.x(), b.x()) <= r.right() &&
           std::max(a.y(), b.y()) >= r.top() && std::min(a.y(), b.y()) <= r.bottom();
}

// The raster engine works in fixed point: a segment reaching far outside the window (a jump in
// the data, seen at a high zoom) is cut to a margin around it first.
constexpr int kFar = 4096;

bool IsFar(const QPoint& p, const QRect& r) {
    return p.x() < r.left() - kFar || p.x() > r.right() + kFar || p.y() < r.top() - kFar ||
           p.y() > r.bottom() + kFar;
}

// Liang-Barsky clipping of a to b against r; false when nothing is left.
bool Clip(QPoint& a, QPoint& b, const QRect& r) {
    const double x0 = a.x();
    const double y0 = a.y();
    const double dx = b.x() - x0;
    const double dy = b.y() - y0;
    double t0 = 0.0;
    double t1 = 1.0;
    // t0 and t1 bound the part of a to b inside r. Each edge raises t0 where the segment enters
    // and lowers t1 where it leaves. A segment parallel to an edge (p = 0) is wholly outside when
    // q < 0.
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {x0 - r.left(), r.right() - x0, y0 - r.top(), r.bottom() - y0};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0.0) {
            if (q[i] < 0.0) {
                return false;
            }
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0.0) {
            t0 = std::max(t0, t);
        } else {
            t1 = std::min(t1, t);
        }
        if (t0 > t1) {
            return false;
        }
    }
    b = QPoint(static_cast<int>(x0 + t1 * dx), static_cast<int>(y0 + t1 * dy));
    a = QPoint(static_cast<int>(x0 + t0 * dx), static_cast<int>(y0 + t0 * dy));
    return true;
}

}  // namespace

void TrackPainter::Paint(QPainter& painter, const MapViewport& view, Track& track,
                         const QColor& color) {
    if (track.DrawnCount() == 0) {
        return;
    }
    const std::vector<QPoint>& points = track.Thinned(view.Zoom());
    const QPoint origin = view.Origin();
    // The window in world pixels, widened by the pen.
    const QRect window = QRect(origin, view.Size()).adjusted(-kWidth, -kWidth, kWidth, kWidth);

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    QPen pen(color, kWidth);
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::BevelJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);

    // A single point still shows as a dot of pen width.
    if (points.size() == 1) {
        painter.drawPoint(points.front() - origin);
        painter.restore();
        return;
    }
    // The margin, kFar / 2 around the window, keeps clipped ends within the fixed-point range yet
    // off screen.
    const QRect margin = window.adjusted(-kFar / 2, -kFar / 2, kFar / 2, kFar / 2);
    QPolygon run;
    auto flush = [&] {
        if (!run.isEmpty()) {
            painter.drawPolyline(run);
            run.clear();
        }
    };
    for (size_t i = 1; i < points.size(); ++i) {
        QPoint a = points[i - 1];
        QPoint b = points[i];
        if (!SegmentTouches(a, b, window)) {
            flush();
            continue;
        }
        const bool farStart = IsFar(a, window);
        const bool farEnd = IsFar(b, window);
        if ((farStart || farEnd) && !Clip(a, b, margin)) {
            flush();
            continue;
        }
        // A clipped start is not where the previous segment ended, so the run is cut to avoid a
        // false join.
        if (farStart) {
            flush();
        }
        // A new run begins with the segment's start; later segments add only their end, since each
        // starts where the last one ended.
        if (run.isEmpty()) {
            run << a - origin;
        }
        run << b - origin;
        // Likewise a clipped end does not meet the next segment's start, so the run ends here.
        if (farEnd) {
            flush();
        }
    }
    flush();
    painter.restore();
}

}  // namespace tv::carto
