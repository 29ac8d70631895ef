/*
 * Converts between longitude/latitude and the unit Web Mercator square in both directions and
 * gives the pixel scale for a zoom level. Every function is a closed formula with no shared state.
 */
#include "map/WebMercator.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tv::carto {
namespace {
constexpr double kPi = std::numbers::pi;
constexpr double kEarthRadius = 6378137.0;
}  // namespace

WorldPoint WebMercator::Project(LonLat p) {
    // Clamping keeps s away from ±1, where the log would be infinite. At ±kMaxLat, y comes out at
    // about 0 or 1, the square's edges.
    const double lat = std::clamp(p.lat, -kMaxLat, kMaxLat);
    const double s = std::sin(lat * kPi / 180.0);
    // Example: lon 0, lat 0 gives s = 0 and log 1 = 0, so the point is (0.5, 0.5), the square's
    // middle.
    return {(p.lon + 180.0) / 360.0, 0.5 - std::log((1.0 + s) / (1.0 - s)) / (4.0 * kPi)};
}

LonLat WebMercator::Unproject(WorldPoint w) {
    // n runs from π at the top edge (y = 0) to −π at the bottom, and atan(sinh(n)) undoes the log
    // formula of Project.
    const double n = kPi - 2.0 * kPi * w.y;
    return {w.x * 360.0 - 180.0, 180.0 / kPi * std::atan(std::sinh(n))};
}

double WebMercator::WorldSize(int zoom) {
    // ldexp yields exactly 256·2^zoom, e.g. 1,048,576 pixels at zoom 12.
    return std::ldexp(static_cast<double>(kTileSize), zoom);
}

double WebMercator::MetresPerPixel(double lat, int zoom) {
    // The equator's circumference is shrunk by cos(lat) and spread over the world width. At lat 0,
    // zoom 0 this is about 156543 m per pixel.
    return 2.0 * kPi * kEarthRadius * std::cos(lat * kPi / 180.0) / WorldSize(zoom);
}

}  // namespace tv::carto
