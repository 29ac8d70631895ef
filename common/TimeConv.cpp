/*
 * Converts between SYSTEMTIME calendar fields, FILETIME 100-nanosecond ticks since 1601 and
 * microseconds since 1970, always by way of a signed Unix microsecond count and the std::chrono
 * civil calendar. A time before 1970 entering the microsecond form, or before 1601 entering a
 * FILETIME, is clamped to 0. Every conversion into a SYSTEMTIME keeps only whole milliseconds.
 */
#include "common/TimeConv.h"

#include <chrono>

namespace tv {

namespace {

using namespace std::chrono;

constexpr int64_t kMicrosPerDay = 86400LL * 1000000;
// Microseconds from 1601-01-01 to 1970-01-01.
constexpr uint64_t kFileTimeEpochMicros = 11644473600ULL * 1000000;

SYSTEMTIME FromDaysAndMicros(sys_days days, int64_t microsOfDay) {
    year_month_day ymd(days);
    weekday wd(days);
    SYSTEMTIME t{};
    t.wYear = static_cast<uint16_t>(static_cast<int>(ymd.year()));
    t.wMonth = static_cast<uint16_t>(static_cast<unsigned>(ymd.month()));
    t.wDay = static_cast<uint16_t>(static_cast<unsigned>(ymd.day()));
    t.wDayOfWeek = static_cast<uint16_t>(wd.c_encoding());
    // microsOfDay lies in one day, so the hour is 0 to 23.
    t.wHour = static_cast<uint16_t>(microsOfDay / 3600000000LL);
    t.wMinute = static_cast<uint16_t>(microsOfDay / 60000000LL % 60);
    t.wSecond = static_cast<uint16_t>(microsOfDay / 1000000 % 60);
    t.wMilliseconds = static_cast<uint16_t>(microsOfDay / 1000 % 1000);
    return t;
}

// Signed microseconds since 1970 of a calendar time.
int64_t ToUnixMicros(const SYSTEMTIME& t) {
    // The fields are not checked here; IsValidSystemTime is the separate check.
    sys_days days = year(t.wYear) / month(t.wMonth) / day(t.wDay);
    int64_t micros = static_cast<int64_t>(days.time_since_epoch().count()) * kMicrosPerDay;
    micros += ((t.wHour * 60LL + t.wMinute) * 60 + t.wSecond) * 1000000LL;
    return micros + t.wMilliseconds * 1000LL;
}

SYSTEMTIME FromUnixMicros(int64_t micros) {
    // Floor division: -1 gives a remainder of -1 that becomes 86399999999 of day -1, that is
    // 1969-12-31 23:59:59.999.
    int64_t dayCount = micros / kMicrosPerDay;
    int64_t rest = micros % kMicrosPerDay;
    if (rest < 0) {
        rest += kMicrosPerDay;
        --dayCount;
    }
    return FromDaysAndMicros(sys_days(days(dayCount)), rest);
}

}  // namespace

uint64_t SystemTimeToMicros(const SYSTEMTIME& time) {
    int64_t micros = ToUnixMicros(time);
    return micros < 0 ? 0 : static_cast<uint64_t>(micros);
}

SYSTEMTIME MicrosToSystemTime(uint64_t micros) {
    return FromUnixMicros(static_cast<int64_t>(micros / 1000 * 1000));
}

FILETIME MicrosToFileTime(uint64_t micros) {
    // e.g. micros 0 gives 116444736000000000 ticks.
    uint64_t ticks = (micros + kFileTimeEpochMicros) * 10;
    return FILETIME{static_cast<uint32_t>(ticks), static_cast<uint32_t>(ticks >> 32)};
}

uint64_t FileTimeToMicros(const FILETIME& time) {
    uint64_t ticks = (static_cast<uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
    uint64_t micros = ticks / 10;
    return micros < kFileTimeEpochMicros ? 0 : micros - kFileTimeEpochMicros;
}

FILETIME SystemTimeToFileTime(const SYSTEMTIME& time) {
    int64_t micros = ToUnixMicros(time) + static_cast<int64_t>(kFileTimeEpochMicros);
    // A negative sum means a time before 1601.
    uint64_t ticks = micros < 0 ? 0 : static_cast<uint64_t>(micros) * 10;
    return FILETIME{static_cast<uint32_t>(ticks), static_cast<uint32_t>(ticks >> 32)};
}

SYSTEMTIME FileTimeToSystemTime(const FILETIME& time) {
    uint64_t ticks = (static_cast<uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
    // For a time before 1970 the count is negative and the division truncates toward zero, so
    // -1500 microseconds becomes -1000.
    int64_t micros = static_cast<int64_t>(ticks / 10) - static_cast<int64_t>(kFileTimeEpochMicros);
    return FromUnixMicros(micros / 1000 * 1000);
}

bool IsValidSystemTime(const SYSTEMTIME& t) {
    // ok() covers the month range and the day within that month, leap years included; wDayOfWeek
    // is not checked.
    if (t.wYear < 1601 || t.wYear > 30827 || t.wHour > 23 || t.wMinute > 59 || t.wSecond > 59 ||
        t.wMilliseconds > 999) {
        return false;
    }
    return (year(t.wYear) / month(t.wMonth) / day(t.wDay)).ok();
}

SYSTEMTIME LocalSystemTime(std::time_t time) {
    std::tm tm{};
    localtime_r(&time, &tm);
    SYSTEMTIME t{};
    t.wYear = static_cast<uint16_t>(tm.tm_year + 1900);
    t.wMonth = static_cast<uint16_t>(tm.tm_mon + 1);
    t.wDay = static_cast<uint16_t>(tm.tm_mday);
    t.wDayOfWeek = static_cast<uint16_t>(tm.tm_wday);
    t.wHour = static_cast<uint16_t>(tm.tm_hour);
    t.wMinute = static_cast<uint16_t>(tm.tm_min);
    t.wSecond = static_cast<uint16_t>(tm.tm_sec);
    return t;
}

SYSTEMTIME LocalTimeNow() {
    auto now = system_clock::now();
    // Milliseconds come from the same clock reading as the seconds.
    SYSTEMTIME t = LocalSystemTime(system_clock::to_time_t(now));
    t.wMilliseconds =
        static_cast<uint16_t>(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000);
    return t;
}

}  // namespace tv
