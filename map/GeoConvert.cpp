/*
 * Shifts WGS-84 positions to GCJ-02 and GCJ-02 positions to BD-09. WgsToGcj first evaluates two
 * trigonometric series in degree offsets from longitude 105, latitude 35, which gives offsets in
 * metres. It then turns them into degrees with the ellipsoid's radii of curvature at the point's
 * latitude.
 */
#include "map/GeoConvert.h"

#include <cmath>
#include <numbers>

namespace tv::carto {
namespace {

// Krasovsky 1940 ellipsoid, as used by the GCJ-02 offset.
constexpr double kSemiMajor = 6378245.0;
constexpr double kEccentricitySq = 0.00669342162296594323;
constexpr double kPi = std::numbers::pi;
constexpr double kXPi = kPi * 3000.0 / 180.0;

// x and y are degree offsets from the reference point; fabs keeps the square root defined when x
// is negative.
double OffsetLat(double x, double y) {
    double r =
        -100.0 + 2.0 * x + 3.0 * y + 0.2 * y * y + 0.1 * x * y + 0.2 * std::sqrt(std::fabs(x));
    r += (20.0 * std::sin(6.0 * x * kPi) + 20.0 * std::sin(2.0 * x * kPi)) * 2.0 / 3.0;
    r += (20.0 * std::sin(y * kPi) + 40.0 * std::sin(y / 3.0 * kPi)) * 2.0 / 3.0;
    r += (160.0 * std::sin(y / 12.0 * kPi) + 320.0 * std::sin(y * kPi / 30.0)) * 2.0 / 3.0;
    return r;
}

double OffsetLon(double x, double y) {
    double r = 300.0 + x + 2.0 * y + 0.1 * x * x + 0.1 * x * y + 0.1 * std::sqrt(std::fabs(x));
    r += (20.0 * std::sin(6.0 * x * kPi) + 20.0 * std::sin(2.0 * x * kPi)) * 2.0 / 3.0;
    r += (20.0 * std::sin(x * kPi) + 40.0 * std::sin(x / 3.0 * kPi)) * 2.0 / 3.0;
    r += (150.0 * std::sin(x / 12.0 * kPi) + 300.0 * std::sin(x / 30.0 * kPi)) * 2.0 / 3.0;
    return r;
}

}  // namespace

bool GeoConvert::OutOfChina(LonLat p) {
    return p.lon < 72.004 || p.lon > 137.8347 || p.lat < 0.8293 || p.lat > 55.8271 ||
           !std::isfinite(p.lon) || !std::isfinite(p.lat);
}

LonLat GeoConvert::WgsToGcj(LonLat p) {
    if (OutOfChina(p)) {
        return p;
    }
    double dLat = OffsetLat(p.lon - 105.0, p.lat - 35.0);
    double dLon = OffsetLon(p.lon - 105.0, p.lat - 35.0);
    const double radLat = p.lat / 180.0 * kPi;
    double magic = std::sin(radLat);
    magic = 1.0 - kEccentricitySq * magic * magic;
    const double sqrtMagic = std::sqrt(magic);
    // Divides by the meridian radius of curvature, a(1-e²)/(1-e²sin²φ)^1.5, to turn north-south
    // metres into degrees of latitude.
    dLat = (dLat * 180.0) / ((kSemiMajor * (1.0 - kEccentricitySq)) / (magic * sqrtMagic) * kPi);
    // Divides by the radius of the parallel, a·cosφ/sqrt(1-e²sin²φ), to turn east-west metres into
    // degrees of longitude.
    dLon = (dLon * 180.0) / (kSemiMajor / sqrtMagic * std::cos(radLat) * kPi);
    return {p.lon + dLon, p.lat + dLat};
}

LonLat GeoConvert::GcjToBd(LonLat p) {
    // Works in polar form: the distance and angle from the origin each get a small perturbation,
    // and fixed shifts are added afterwards.
    const double z = std::sqrt(p.lon * p.lon + p.lat * p.lat) + 0.00002 * std::sin(p.lat * kXPi);
    const double theta = std::atan2(p.lat, p.lon) + 0.000003 * std::cos(p.lon * kXPi);
    return {z * std::cos(theta) + 0.0065, z * std::sin(theta) + 0.006};
}

LonLat GeoConvert::WgsToBd(LonLat p) {
    if (OutOfChina(p)) {
        return p;
    }
    // The China test is made on the WGS-84 input, because GcjToBd has none of its own.
    return GcjToBd(WgsToGcj(p));
}

}  // namespace tv::carto
