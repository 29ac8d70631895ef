#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tv {

// An event found by a recorder's event search: 32 bytes passed on as they are. They begin with
// the event's date and time as eight 16-bit little-endian words (year, month, weekday, day,
// hour, minute, second, millisecond), by which the list orders them.
struct EventRecord {
    static constexpr size_t kSize = 32;
    std::array<uint8_t, kSize> bytes{};

    // The leading date and time, year first, weekday left out: compared as the times are.
    std::array<uint16_t, 7> Start() const;
};

// The events of the searched day in time order: a new event goes before the first later one.
class EventList {
  public:
    void Insert(const EventRecord& event);
    void Clear() { events_.clear(); }
    const std::vector<EventRecord>& Events() const { return events_; }

  private:
    std::vector<EventRecord> events_;
};

}  // namespace tv
