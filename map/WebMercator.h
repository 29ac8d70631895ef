#pragma once

#include "map/GeoConvert.h"

namespace tv::carto {

// A point of the Web Mercator square, both axes 0..1 (x east, y south).
struct WorldPoint {
    double x = 0.0;
    double y = 0.0;
};

// Spherical Web Mercator with 256-pixel tiles, as used by XYZ tile servers.
class WebMercator {
  public:
    static constexpr int kTileSize = 256;
    static constexpr int kMinZoom = 0;
    static constexpr int kMaxZoom = 19;
    static constexpr double kMaxLat = 85.05112877980659;

    // Latitudes beyond the square's edge are clamped to it.
    static WorldPoint Project(LonLat p);
    static LonLat Unproject(WorldPoint w);
    // Width of the whole world in pixels at a zoom level.
    static double WorldSize(int zoom);
    // Metres on the ground per pixel at a latitude and zoom level.
    static double MetresPerPixel(double lat, int zoom);
};

}  // namespace tv::carto
