/*
 * Keeps GPS points sorted by microsecond time in a vector guarded by a mutex. Add inserts by
 * binary search, and At returns the last point at or before a time, or nothing when the time is
 * before the first point.
 */
#include "player/models/TrackStore.h"

#include <algorithm>

namespace tv {

void TrackStore::Add(quint64 timeUs, const GpsBlock& block) {
    std::lock_guard lock(mutex_);
    // upper_bound places a point after any point with the same time, so every duplicate is kept in
    // arrival order.
    const auto at = std::upper_bound(points_.begin(), points_.end(), timeUs,
                                     [](quint64 t, const Point& p) { return t < p.timeUs; });
    points_.insert(at, Point{timeUs, block});
}

void TrackStore::Clear() {
    std::lock_guard lock(mutex_);
    points_.clear();
}

std::vector<TrackStore::Point> TrackStore::Points() const {
    std::lock_guard lock(mutex_);
    return points_;
}

size_t TrackStore::Size() const {
    std::lock_guard lock(mutex_);
    return points_.size();
}

std::optional<TrackStore::Point> TrackStore::At(quint64 timeUs) const {
    std::lock_guard lock(mutex_);
    const auto after = std::upper_bound(points_.begin(), points_.end(), timeUs,
                                        [](quint64 t, const Point& p) { return t < p.timeUs; });
    if (after == points_.begin()) {
        return std::nullopt;
    }
    return *std::prev(after);
}

}  // namespace tv
