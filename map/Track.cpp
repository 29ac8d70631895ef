/*
 * Stores pushed positions projected to world coordinates and builds a thinned point list per zoom
 * level. Each call to Thinned scans only the drawn points that zoom has not yet seen.
 */
#include "map/Track.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace tv::carto {

void Track::Push(LonLat p) {
    points_.push_back(WebMercator::Project(p));
}

const std::vector<QPoint>& Track::Thinned(int zoom) {
    zoom = std::clamp(zoom, WebMercator::kMinZoom, WebMercator::kMaxZoom);
    Level& level = levels_[static_cast<size_t>(zoom)];
    // Nothing has been committed since the last call, so the stored list is returned unchanged.
    if (level.consumed == drawn_) {
        return level.kept;
    }
    const double world = WebMercator::WorldSize(zoom);
    constexpr int64_t kTolSq = int64_t{kTolerancePx} * kTolerancePx;
    // The provisional tail only ends the line at the last point; removing it lets thinning resume
    // from the last point really kept.
    if (level.tailOpen) {
        level.kept.pop_back();
        level.tailOpen = false;
    }
    QPoint last;
    for (size_t i = level.consumed; i < drawn_; ++i) {
        // World coordinates are scaled by WorldSize(zoom) and rounded to whole pixels.
        const QPoint p(static_cast<int>(std::lround(points_[i].x * world)),
                       static_cast<int>(std::lround(points_[i].y * world)));
        last = p;
        if (!level.kept.empty()) {
            const QPoint d = p - level.kept.back();
            const int64_t dx = d.x();
            const int64_t dy = d.y();
            if (dx * dx + dy * dy < kTolSq) {
                continue;
            }
        }
        level.kept.push_back(p);
    }
    level.consumed = drawn_;
    // If the last drawn point was thinned away, it is appended as a provisional tail. Example:
    // with kept ending at (10,10), a last point (11,10) is under 2 px away and dropped, then added
    // back here.
    if (level.kept.back() != last) {
        level.kept.push_back(last);
        level.tailOpen = true;
    }
    return level.kept;
}

}  // namespace tv::carto
