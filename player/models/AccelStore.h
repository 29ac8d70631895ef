#pragma once

#include <QtGlobal>

#include <mutex>
#include <vector>

#include "player/models/SensorRecord.h"

namespace tv {

// Acceleration samples in 1/1024 g, in time order. Filled from the file list's reading thread
// and read by the acceleration curve on the GUI thread.
class AccelStore {
  public:
    struct Sample {
        quint64 timeUs = 0;
        int x = 0;
        int y = 0;
        int z = 0;
    };

    // Scales the record's counts by 1024 / divisor; a record without a divisor is not a sample
    // and is dropped (false).
    bool Add(quint64 timeUs, const SensorRecord& record);
    void Clear();

    std::vector<Sample> Samples() const;
    size_t Size() const;

  private:
    mutable std::mutex mutex_;
    std::vector<Sample> samples_;
};

}  // namespace tv
