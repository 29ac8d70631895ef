#pragma once

#include <QtGlobal>

#include <mutex>
#include <optional>
#include <vector>

#include "player/models/GpsBlock.h"

namespace tv {

// The GPS positions of the periods read so far, in time order. Filled from the file list's
// reading thread and read by the map and the speed curve on the GUI thread.
class TrackStore {
  public:
    struct Point {
        quint64 timeUs = 0;
        GpsBlock block;
    };

    // Keeps the points ordered by time; a point with the time of earlier ones goes behind them.
    void Add(quint64 timeUs, const GpsBlock& block);
    void Clear();

    std::vector<Point> Points() const;
    size_t Size() const;
    // The last point at or before the time.
    std::optional<Point> At(quint64 timeUs) const;

  private:
    mutable std::mutex mutex_;
    std::vector<Point> points_;
};

}  // namespace tv
