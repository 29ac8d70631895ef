#pragma once

#include <QtGlobal>

#include <map>
#include <mutex>
#include <optional>
#include <vector>

namespace tv {

// The acceleration curve's data: samples in 1/1024 g kept per day, and the current sample.
// Filled from the search worker's hand-over and from playback; painting reads them.
class SensorDays {
  public:
    struct Sample {
        int second = 0;  // of its day
        int x = 0;
        int y = 0;
        int z = 0;
    };

    // time in wall-clock seconds. The sample becomes the current one, unless it opened a new
    // day that is not the displayed day.
    void Add(qint64 time, int x, int y, int z);
    // From playback: the current sample when it belongs to the displayed day, else none.
    void SetCurrent(qint64 time, int x, int y, int z);
    void SetDisplayedDay(qint64 dayStart);
    void Clear();

    qint64 DisplayedDay() const;
    std::vector<Sample> SamplesOf(qint64 dayStart) const;
    std::optional<Sample> Current() const;
    std::optional<Sample> SampleAt(qint64 time) const;

    static qint64 DayStart(qint64 time);

  private:
    mutable std::mutex mutex_;
    std::map<qint64, std::vector<Sample>> days_;
    std::optional<Sample> current_;
    qint64 displayedDay_ = 0;
};

}  // namespace tv
