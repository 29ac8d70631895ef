#pragma once

#include <cstdint>
#include <ctime>

#include "wintypes.h"

namespace tv {

// Conversions between the calendar and count forms of time. All of them are UTC: the recorders'
// clocks carry no zone, so no shift is applied unless a caller asks for local time.

// Microseconds since 1970-01-01 00:00:00.
uint64_t SystemTimeToMicros(const SYSTEMTIME& time);
SYSTEMTIME MicrosToSystemTime(uint64_t micros);

// 100-nanosecond intervals since 1601-01-01 00:00:00.
FILETIME SystemTimeToFileTime(const SYSTEMTIME& time);
SYSTEMTIME FileTimeToSystemTime(const FILETIME& time);
uint64_t FileTimeToMicros(const FILETIME& time);
FILETIME MicrosToFileTime(uint64_t micros);

// A calendar time is valid when every field is in range (year 1601-30827).
bool IsValidSystemTime(const SYSTEMTIME& time);

// The machine's local time now, with milliseconds.
SYSTEMTIME LocalTimeNow();
// A time_t shown in local time.
SYSTEMTIME LocalSystemTime(std::time_t time);

}  // namespace tv
