/*
 * Keeps acceleration samples in time order behind one mutex. Add scales a record and inserts it
 * under the lock, and Samples hands readers a copy, so the GUI thread works on its own vector.
 */
#include "player/models/AccelStore.h"

#include <algorithm>

namespace tv {

bool AccelStore::Add(quint64 timeUs, const SensorRecord& record) {
    if (record.divisor == 0) {
        return false;
    }
    const auto scale = [&record](qint16 value) {
        // The value is widened to 64 bits before multiplying. For example, count 512 with divisor
        // 256 gives 2048, that is 2 g.
        return static_cast<int>(int64_t{value} * 1024 / record.divisor);
    };
    const Sample sample{timeUs, scale(record.x), scale(record.y), scale(record.z)};
    std::lock_guard lock(mutex_);
    // upper_bound places a sample whose time equals existing ones after them, keeping arrival
    // order among ties.
    const auto at = std::upper_bound(samples_.begin(), samples_.end(), timeUs,
                                     [](quint64 t, const Sample& s) { return t < s.timeUs; });
    samples_.insert(at, sample);
    return true;
}

void AccelStore::Clear() {
    std::lock_guard lock(mutex_);
    samples_.clear();
}

std::vector<AccelStore::Sample> AccelStore::Samples() const {
    std::lock_guard lock(mutex_);
    return samples_;
}

size_t AccelStore::Size() const {
    std::lock_guard lock(mutex_);
    return samples_.size();
}

}  // namespace tv
