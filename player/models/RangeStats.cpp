/*
 * Sums a GPS track between two wall-clock seconds. It adds the great-circle distance between
 * consecutive valid points in range and keeps the highest reported speed. The average is the
 * distance over the whole requested interval, not over the time covered by the points.
 */
#include "player/models/RangeStats.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tv {

namespace {
constexpr double kEarthKm = 6371.0088;
constexpr double kKmPerMile = 1.609;
constexpr quint64 kMicro = 1000000;

// The speed is stored in hundredths; unit 2 is then scaled by kKmPerMile. For example, 5000 gives
// 50.0, or 80.45 with unit 2.
double Kmh(const GpsBlock& block) {
    const double value = block.speed / 100.0;
    return block.speedUnit == 2 ? value * kKmPerMile : value;
}
}  // namespace

double RangeStats::Distance(double lat1, double lon1, double lat2, double lon2) {
    const double toRad = std::numbers::pi / 180.0;
    const double dLat = (lat2 - lat1) * toRad;
    const double dLon = (lon2 - lon1) * toRad;
    const double a =
        std::sin(dLat / 2) * std::sin(dLat / 2) +
        std::cos(lat1 * toRad) * std::cos(lat2 * toRad) * std::sin(dLon / 2) * std::sin(dLon / 2);
    // Rounding can push sqrt(a) slightly above 1, and the clamp keeps asin inside its domain.
    return 2 * kEarthKm * std::asin(std::min(1.0, std::sqrt(a)));
}

RangeStats RangeStats::Of(const std::vector<TrackStore::Point>& points, qint64 from, qint64 to) {
    RangeStats stats;
    if (to < from) {
        std::swap(from, to);
    }
    stats.seconds = to - from;
    const TrackStore::Point* last = nullptr;
    for (const TrackStore::Point& point : points) {
        const auto second = static_cast<qint64>(point.timeUs / kMicro);
        // Both bounds are inclusive. An invalid or out-of-range point is skipped without resetting
        // last, so the distance joins the previous valid point across the gap.
        if (second < from || second > to || point.block.valid == 0) {
            continue;
        }
        ++stats.positions;
        stats.maximumKmh = std::max(stats.maximumKmh, Kmh(point.block));
        if (last != nullptr) {
            stats.kilometres += Distance(last->block.latitude, last->block.longitude,
                                         point.block.latitude, point.block.longitude);
        }
        last = &point;
    }
    // For example, 12 km over 1800 s gives 24 km/h. A zero-length interval leaves the average at
    // 0.
    if (stats.seconds > 0) {
        stats.averageKmh = stats.kilometres / (static_cast<double>(stats.seconds) / 3600.0);
    }
    return stats;
}

}  // namespace tv
