#pragma once

#include <QPoint>
#include <array>
#include <cstddef>
#include <vector>

#include "map/WebMercator.h"

namespace tv::carto {

// A GPS track: the points pushed so far, the part of them that is drawn, and per zoom level a
// thinned copy in whole world pixels, extended as points arrive, so that a long track costs
// about as many segments as the window can show.
class Track {
  public:
    // Points closer than this to the last kept point (in pixels) are dropped at that zoom.
    static constexpr int kTolerancePx = 2;

    void Push(LonLat p);
    // Makes every pushed point part of the drawn line.
    void Commit() { drawn_ = points_.size(); }
    size_t PushedCount() const { return points_.size(); }
    size_t DrawnCount() const { return drawn_; }

    // The drawn points thinned for a zoom level, in world pixels; the last drawn point is always
    // the last element.
    const std::vector<QPoint>& Thinned(int zoom);

  private:
    struct Level {
        std::vector<QPoint> kept;
        size_t consumed = 0;
        bool tailOpen = false;  // kept.back() is the provisional last point
    };

    std::vector<WorldPoint> points_;
    size_t drawn_ = 0;
    std::array<Level, WebMercator::kMaxZoom + 1> levels_;
};

}  // namespace tv::carto
