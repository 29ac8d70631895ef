/*
 * Reads recording file names. Base cuts a path to its last component, and Test accepts names of
 * the recorders' shape. Channels, TypeDigit, Time and FrameRate read fields at fixed positions,
 * choosing form A or form B by whether index 10 holds '-' or index 12 holds '_'. Seconds turns a
 * parsed time into seconds since 1970.
 */
#include "RecordFileName.h"

#include <cctype>
#include <cstdio>
#include <string>

namespace tv::brio {

namespace {

// Form A names such as "1_20150109-104929_1030h.avi" have 27 characters.
constexpr size_t kMinNameLength = 23;

}  // namespace

std::string_view RecordFileName::Base(std::string_view path) {
    size_t slash = path.rfind('/');
    if (slash == std::string_view::npos) {
        slash = path.rfind('\\');
    }
    // A path with neither separator gives an empty name, so every field reader below fails on a
    // bare file name.
    return slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
}

bool RecordFileName::EndsWithAvi(std::string_view path) {
    if (path.size() < 4) {
        return false;
    }
    std::string_view tail = path.substr(path.size() - 4);
    return tail[0] == '.' && std::tolower(static_cast<unsigned char>(tail[1])) == 'a' &&
           std::tolower(static_cast<unsigned char>(tail[2])) == 'v' &&
           std::tolower(static_cast<unsigned char>(tail[3])) == 'i';
}

std::optional<std::string_view> RecordFileName::Test(std::string_view path) {
    if (path.find('/') == std::string_view::npos && path.find('\\') == std::string_view::npos) {
        return std::nullopt;
    }
    std::string_view name = Base(path);
    // name[1] is read only after the length check has passed.
    if (name.size() < kMinNameLength || name[1] != '_' || !EndsWithAvi(path)) {
        return std::nullopt;
    }
    return name;
}

std::vector<int> RecordFileName::Channels(std::string_view path) {
    std::string_view name = Base(path);
    if (name.empty() || name[0] < '1' || name[0] > '8') {
        return {};
    }
    // '1' gives channel 0 and '8' gives channel 7; the vector holds at most one channel.
    return {name[0] - '1'};
}

int RecordFileName::TypeDigit(std::string_view path) {
    std::string_view name = Base(path);
    if (FormA(name) && name.size() > 19) {
        // In "1_20150109-104929_1030h.avi", index 19 holds '0', giving 0. The character is not
        // checked to be a digit.
        return name[19] - '0';
    }
    return 0;
}

std::optional<SYSTEMTIME> RecordFileName::Time(std::string_view path) {
    // Copied into a string, so sscanf gets a terminated buffer.
    std::string name(Base(path));
    int f[6] = {};
    int parsed = 0;
    if (FormA(name)) {
        // Starting at index 2, "20150109-104929" gives 2015, 1, 9, 10, 49 and 29.
        parsed = std::sscanf(name.c_str() + 2, "%4d%2d%2d-%2d%2d%2d", &f[0], &f[1], &f[2], &f[3],
                             &f[4], &f[5]);
    } else if (FormB(name)) {
        // Any run of non-digits between fields is skipped, so "2015-01-09_10-49-29" gives the same
        // six values.
        parsed = std::sscanf(name.c_str() + 2,
                             "%4d%*[^0-9]%2d%*[^0-9]%2d%*[^0-9]%2d%*[^0-9]%2d%*[^0-9]%2d", &f[0],
                             &f[1], &f[2], &f[3], &f[4], &f[5]);
    }
    // All six fields must be read; their values are not range-checked.
    if (parsed != 6) {
        return std::nullopt;
    }
    SYSTEMTIME t{};
    t.wYear = static_cast<uint16_t>(f[0]);
    t.wMonth = static_cast<uint16_t>(f[1]);
    t.wDay = static_cast<uint16_t>(f[2]);
    t.wHour = static_cast<uint16_t>(f[3]);
    t.wMinute = static_cast<uint16_t>(f[4]);
    t.wSecond = static_cast<uint16_t>(f[5]);
    return t;
}

std::optional<int> RecordFileName::FrameRate(std::string_view path) {
    std::string_view name = Base(path);
    if (FormA(name)) {
        if (name.size() < 22) {
            return std::nullopt;
        }
        int rate = 0;
        for (size_t i = 20; i < 22; ++i) {
            if (!std::isdigit(static_cast<unsigned char>(name[i]))) {
                // A non-digit at index 20 or 21 gives 0 rather than nullopt; "1030h" gives 30.
                return 0;
            }
            rate = rate * 10 + (name[i] - '0');
        }
        return rate;
    }
    if (FormB(name)) {
        return 25;
    }
    return std::nullopt;
}

int64_t RecordFileName::Seconds(const SYSTEMTIME& t) {
    // Days from the civil calendar, valid for every field value.
    int64_t y = t.wYear;
    int64_t m = t.wMonth;
    // Counting the year from March puts the leap day at the year's end.
    y -= m <= 2 ? 1 : 0;
    int64_t era = (y >= 0 ? y : y - 399) / 400;
    int64_t yoe = y - era * 400;
    int64_t mp = (m + 9) % 12;
    int64_t doy = (153 * mp + 2) / 5 + t.wDay - 1;
    int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 719468 is the day count from 0000-03-01 to 1970-01-01, so 1970-01-01 gives 0 days.
    int64_t days = era * 146097 + doe - 719468;
    return days * 86400 + int64_t{t.wHour} * 3600 + int64_t{t.wMinute} * 60 + t.wSecond;
}

}  // namespace tv::brio
