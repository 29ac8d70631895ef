/*
 * Orders event records by the date and time in their first bytes. Start reads those little-endian
 * words, and Insert puts a new event after every event with an equal or earlier start.
 */
#include "player/models/EventList.h"

#include <algorithm>

namespace tv {

std::array<uint16_t, 7> EventRecord::Start() const {
    enum : size_t { kYear, kMonth, kWeekday, kDay, kHour, kMinute, kSecond, kMillisecond };
    std::array<uint16_t, 7> start{};
    size_t out = 0;
    for (const size_t field : {kYear, kMonth, kDay, kHour, kMinute, kSecond, kMillisecond}) {
        // Word i lies at bytes 2i and 2i+1, low byte first. Skipping the weekday word lets array
        // comparison order events purely by time.
        start[out++] = static_cast<uint16_t>(bytes[2 * field] | (bytes[2 * field + 1] << 8));
    }
    return start;
}

void EventList::Insert(const EventRecord& event) {
    const auto start = event.Start();
    const auto later = std::find_if(events_.begin(), events_.end(),
                                    [&start](const EventRecord& e) { return e.Start() > start; });
    events_.insert(later, event);
}

}  // namespace tv
