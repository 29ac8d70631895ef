/*
 * Formats recording file names and day folder names from a time in seconds since 1970, which Utc
 * always converts as UTC.
 */
#include "RecordingName.h"

#include <cstdio>
#include <ctime>

namespace mkcard {

namespace {
std::tm Utc(int64_t time) {
    const std::time_t t = static_cast<std::time_t>(time);
    std::tm utc{};
    gmtime_r(&t, &utc);
    return utc;
}
}  // namespace

std::string RecordingName::FormA(int channel, int64_t time, int type, int fps) {
    const std::tm t = Utc(time);
    char name[64];
    // The channel is written 1-based, and type % 10 and fps % 100 keep type and rate to one and
    // two digits. Channel 0, type 2 and 25 fps give a name ending in "_1225h.avi".
    std::snprintf(name, sizeof name, "%d_%04d%02d%02d-%02d%02d%02d_1%d%02dh.avi", channel + 1,
                  t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec,
                  type % 10, fps % 100);
    return name;
}

std::string RecordingName::FormB(int channel, int64_t time) {
    const std::tm t = Utc(time);
    char name[64];
    std::snprintf(name, sizeof name, "%d_%04d-%02d-%02d_%02d-%02d-%02d.avi", channel + 1,
                  t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
    return name;
}

std::string RecordingName::DashedDay(int64_t time) {
    const std::tm t = Utc(time);
    char name[32];
    std::snprintf(name, sizeof name, "%04d-%02d-%02d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday);
    return name;
}

std::string RecordingName::CompactDay(int64_t time, const std::string& suffix) {
    const std::tm t = Utc(time);
    char name[32];
    std::snprintf(name, sizeof name, "%04d%02d%02d_", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday);
    // The suffix follows the underscore unchanged.
    return name + suffix;
}

}  // namespace mkcard
