/*
 * Keeps speed points sorted by time with at most one per time, the last point given as current,
 * and a range maximum for the curve. Every method except Convert locks mutex_, and the readers
 * return copies.
 */
#include "player/models/SpeedPoints.h"

#include <algorithm>

namespace tv {

namespace {
constexpr double kKmPerMile = 1.609;
}

void SpeedPoints::Add(qint64 time, int value, int unit) {
    const std::lock_guard lock(mutex_);
    if (value > 100) {
        // Each speed above 100 sets the range from its own value alone. 101 gives 50 / 50 * 50 +
        // 100 = 150 and 151 gives 200, while a later 120 brings it back to 150. Speeds of 100 or
        // less leave the range unchanged.
        rangeMax_ = ((value - 51) / 50) * 50 + 100;
    }
    const Point point{time, value, unit};
    // Set before the duplicate check, so a point at an already stored time still becomes current.
    current_ = point;
    const auto at = std::lower_bound(points_.begin(), points_.end(), time,
                                     [](const Point& p, qint64 t) { return p.time < t; });
    if (at != points_.end() && at->time == time) {
        return;
    }
    points_.insert(at, point);
}

void SpeedPoints::SetCurrent(qint64 time, int value, int unit) {
    const std::lock_guard lock(mutex_);
    current_ = Point{time, value, unit};
}

void SpeedPoints::Clear() {
    const std::lock_guard lock(mutex_);
    points_.clear();
    current_.reset();
    rangeMax_ = 100;
}

std::vector<SpeedPoints::Point> SpeedPoints::Points() const {
    const std::lock_guard lock(mutex_);
    return points_;
}

std::optional<SpeedPoints::Point> SpeedPoints::Current() const {
    const std::lock_guard lock(mutex_);
    return current_;
}

int SpeedPoints::RangeMax() const {
    const std::lock_guard lock(mutex_);
    return rangeMax_;
}

std::optional<int> SpeedPoints::ValueAt(qint64 time, int unit) const {
    const std::lock_guard lock(mutex_);
    const auto after = std::upper_bound(points_.begin(), points_.end(), time,
                                        [](qint64 t, const Point& p) { return t < p.time; });
    if (after == points_.begin()) {
        return std::nullopt;
    }
    const Point& point = *(after - 1);
    return Convert(point.value, point.unit, unit);
}

int SpeedPoints::Convert(int value, int from, int to) {
    const bool fromMph = from == Mph;
    const bool toMph = to == Mph;
    if (fromMph == toMph) {
        return value;
    }
    // The result is truncated: 100 km/h becomes 62 mph, and 62 mph converted back is 99 km/h. Any
    // unit other than Mph counts as km/h.
    return static_cast<int>(fromMph ? value * kKmPerMile : value / kKmPerMile);
}

}  // namespace tv
