#pragma once

namespace tv::carto {

struct LonLat {
    double lon = 0.0;
    double lat = 0.0;
};

// The offsets that Chinese map providers apply to WGS-84 positions. Positions outside the
// bounding box of China are never shifted.
class GeoConvert {
  public:
    static bool OutOfChina(LonLat p);
    // WGS-84 to GCJ-02.
    static LonLat WgsToGcj(LonLat p);
    // GCJ-02 to BD-09 (no China test: callers decide).
    static LonLat GcjToBd(LonLat p);
    // WGS-84 to BD-09 through GCJ-02; unchanged outside China.
    static LonLat WgsToBd(LonLat p);
};

}  // namespace tv::carto
