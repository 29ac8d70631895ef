/*
 * Groups acceleration samples by day start (a multiple of 86 400 s), keeps each day's list sorted
 * by second, and holds one current sample tied to the day set by SetDisplayedDay. Every method
 * that reads or changes state locks mutex_, and the readers return copies.
 */
#include "player/models/SensorDays.h"

#include <algorithm>

namespace tv {

namespace {
constexpr qint64 kDay = 86400;
}

qint64 SensorDays::DayStart(qint64 time) {
    // Division truncates toward zero, so a time before 0 that is not on a boundary steps down one
    // more day: -1 gives q = -1 and a start of -86 400.
    const qint64 q = time / kDay - ((time % kDay != 0 && time < 0) ? 1 : 0);
    return q * kDay;
}

void SensorDays::Add(qint64 time, int x, int y, int z) {
    const std::lock_guard lock(mutex_);
    const qint64 day = DayStart(time);
    // Checked before the operator[] below, because that call creates the day's entry.
    const bool opened = days_.find(day) == days_.end();
    std::vector<Sample>& samples = days_[day];
    const Sample sample{static_cast<int>(time - day), x, y, z};
    // Periods arrive in search order, not time order.
    const auto at = std::upper_bound(samples.begin(), samples.end(), sample.second,
                                     [](int s, const Sample& kept) { return s < kept.second; });
    samples.insert(at, sample);
    // Only a sample that creates a day other than the displayed one clears the current sample. A
    // sample added to a day that already exists becomes current, whichever day it is.
    if (opened && day != displayedDay_) {
        current_.reset();
    } else {
        current_ = sample;
    }
}

void SensorDays::SetCurrent(qint64 time, int x, int y, int z) {
    const std::lock_guard lock(mutex_);
    const qint64 day = DayStart(time);
    if (day == displayedDay_) {
        current_ = Sample{static_cast<int>(time - day), x, y, z};
    } else {
        current_.reset();
    }
}

void SensorDays::SetDisplayedDay(qint64 dayStart) {
    const std::lock_guard lock(mutex_);
    displayedDay_ = DayStart(dayStart);
}

void SensorDays::Clear() {
    const std::lock_guard lock(mutex_);
    days_.clear();
    current_.reset();
}

qint64 SensorDays::DisplayedDay() const {
    const std::lock_guard lock(mutex_);
    return displayedDay_;
}

std::vector<SensorDays::Sample> SensorDays::SamplesOf(qint64 dayStart) const {
    const std::lock_guard lock(mutex_);
    const auto it = days_.find(dayStart);
    return it == days_.end() ? std::vector<Sample>{} : it->second;
}

std::optional<SensorDays::Sample> SensorDays::Current() const {
    const std::lock_guard lock(mutex_);
    return current_;
}

std::optional<SensorDays::Sample> SensorDays::SampleAt(qint64 time) const {
    const std::lock_guard lock(mutex_);
    const auto it = days_.find(DayStart(time));
    if (it == days_.end()) {
        return std::nullopt;
    }
    const int second = static_cast<int>(time - it->first);
    const auto after = std::upper_bound(it->second.begin(), it->second.end(), second,
                                        [](int s, const Sample& kept) { return s < kept.second; });
    // Every stored day holds at least one sample, so reaching begin means the first sample is
    // later than the time. Earlier days are not searched.
    if (after == it->second.begin()) {
        return std::nullopt;
    }
    return *(after - 1);
}

}  // namespace tv
