/*
 * Implements the store. Every method takes the single mutex and returns its results by value, so
 * callers on other threads hold no references into the containers.
 */
#include "player/models/RecordingStore.h"

#include <algorithm>

namespace tv {

void RecordingStore::Insert(RecordingPtr recording) {
    const std::lock_guard lock(mutex_);
    // upper_bound puts the new period after all equal starts. For example, with starts 10, 20, 20
    // and 30, a new 20 goes in just before 30.
    const auto at = std::upper_bound(
        recordings_.begin(), recordings_.end(), recording->start,
        [](qint64 start, const RecordingPtr& stored) { return start < stored->start; });
    recordings_.insert(at, std::move(recording));
}

void RecordingStore::ClearRecordings() {
    const std::lock_guard lock(mutex_);
    recordings_.clear();
}

void RecordingStore::ClearAll() {
    const std::lock_guard lock(mutex_);
    recordings_.clear();
    days_.clear();
}

bool RecordingStore::AddDay(const DayEntry& day) {
    const std::lock_guard lock(mutex_);
    // The check runs before the append, so the result reflects only the days stored earlier.
    const bool known = std::any_of(days_.begin(), days_.end(),
                                   [&](const DayEntry& kept) { return kept.date == day.date; });
    days_.append(day);
    return !known;
}

bool RecordingStore::HasDate(const DayDate& date) const {
    const std::lock_guard lock(mutex_);
    return std::any_of(days_.begin(), days_.end(),
                       [&](const DayEntry& kept) { return kept.date == date; });
}

std::vector<RecordingPtr> RecordingStore::Recordings() const {
    const std::lock_guard lock(mutex_);
    return recordings_;
}

QList<DayEntry> RecordingStore::Days() const {
    const std::lock_guard lock(mutex_);
    return days_;
}

QList<DayDate> RecordingStore::Dates() const {
    QList<DayDate> dates;
    {
        const std::lock_guard lock(mutex_);
        // Only the copy is made under the lock; the sort and deduplication run after it is
        // released.
        for (const DayEntry& day : days_) {
            dates.append(day.date);
        }
    }
    // unique removes only adjacent duplicates, so the sort must come first. The defaulted
    // comparison orders by year, then month, then day.
    std::sort(dates.begin(), dates.end());
    dates.erase(std::unique(dates.begin(), dates.end()), dates.end());
    return dates;
}

size_t RecordingStore::Size() const {
    const std::lock_guard lock(mutex_);
    return recordings_.size();
}

}  // namespace tv
