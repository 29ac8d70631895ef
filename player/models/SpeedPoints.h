#pragma once

#include <QtGlobal>

#include <mutex>
#include <optional>
#include <vector>

namespace tv {

// The speed curve's data: the points of every period read, in whole units of the unit they were
// recorded in, the current point, and the value range. Points are added from the search worker's
// hand-over and from playback; painting reads them. Units are converted only for drawing.
class SpeedPoints {
  public:
    enum Unit { Kmh = 1, Mph = 2 };

    struct Point {
        qint64 time = 0;  // seconds (wall clock, see Recording)
        int value = 0;
        int unit = Kmh;
    };

    // Speeds above 100 set the range to the next multiple of 50 at or above them. The point is
    // put in time order; a point at the time of a stored one becomes only the current point.
    void Add(qint64 time, int value, int unit);
    void SetCurrent(qint64 time, int value, int unit);
    void Clear();

    std::vector<Point> Points() const;
    std::optional<Point> Current() const;
    int RangeMax() const;
    // The stored value nearest before or at the time, in the unit asked for.
    std::optional<int> ValueAt(qint64 time, int unit) const;

    // A value in whole units of another unit, truncated.
    static int Convert(int value, int from, int to);

  private:
    mutable std::mutex mutex_;
    std::vector<Point> points_;
    std::optional<Point> current_;
    int rangeMax_ = 100;
};

}  // namespace tv
