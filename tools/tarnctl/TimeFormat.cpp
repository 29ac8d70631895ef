/*
 * Formats microsecond stamps, calendar times, lengths and positions for output, and parses
 * positions typed by a user. Parsing accepts only digits, colons and one dot, so a sign or a space
 * makes the text invalid.
 */
#include "TimeFormat.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

#include "common/TimeConv.h"
#include "common/Utils.h"

namespace tarnctl {

std::string TimeFormat::Micros(uint64_t micros) {
    char fraction[16];
    // The date and the time to the second come from tv::TimeText; only the six-digit microsecond
    // fraction is added here.
    std::snprintf(fraction, sizeof fraction, ".%06u", static_cast<unsigned>(micros % 1000000));
    return tv::TimeText(tv::MicrosToSystemTime(micros)) + fraction;
}

std::string TimeFormat::Calendar(const SYSTEMTIME& time) {
    return tv::TimeText(time);
}

std::string TimeFormat::Duration(uint64_t ms) {
    char text[48];
    // Hours are not wrapped at 24: 90061500 ms gives "25:01:01.5".
    std::snprintf(text, sizeof text, "%llu:%02u:%02u.%u",
                  static_cast<unsigned long long>(ms / 3600000),
                  static_cast<unsigned>(ms / 60000 % 60), static_cast<unsigned>(ms / 1000 % 60),
                  static_cast<unsigned>(ms / 100 % 10));
    return text;
}

std::string TimeFormat::Position(int64_t ms) {
    // A negative position prints as 0:00:00.000.
    const auto value = static_cast<unsigned long long>(ms < 0 ? 0 : ms);
    char text[48];
    std::snprintf(text, sizeof text, "%llu:%02llu:%02llu.%03llu", value / 3600000,
                  value / 60000 % 60, value / 1000 % 60, value % 1000);
    return text;
}

std::optional<int64_t> TimeFormat::ParseMs(const std::string& text) {
    // Hours up to a day's worth and more are fine; this bound keeps the sums far from overflow.
    constexpr size_t kMaxDigits = 9;
    auto digits = [](std::string_view part) {
        return !part.empty() && part.size() <= kMaxDigits &&
               std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    auto number = [](std::string_view part) {
        int64_t value = 0;
        for (const char c : part) {
            value = value * 10 + (c - '0');
        }
        return value;
    };
    const std::string_view all(text);
    // Plain digits are milliseconds, so "1500" is 1500; more than 9 digits are refused.
    if (digits(all)) {
        return number(all);
    }
    const size_t dot = all.find('.');
    std::string_view clock = all.substr(0, dot);
    int64_t ms = 0;
    if (dot != std::string_view::npos) {
        const std::string_view fraction = all.substr(dot + 1);
        if (fraction.empty() || fraction.size() > 3 || !digits(fraction)) {
            return std::nullopt;
        }
        // The fraction is scaled by its length: ".5" is 500, ".25" is 250 and ".250" is 250.
        ms = number(fraction) * (fraction.size() == 1 ? 100 : fraction.size() == 2 ? 10 : 1);
    }
    // Seconds, then minutes, then hours, from the right; minutes and seconds below 60 when a
    // larger unit is given.
    const int64_t units[] = {1000, 60000, 3600000};
    // "0:01:30.250": the fraction gives 250, "30" adds 30000, "01" adds 60000 and "0" ends the
    // loop, giving 90250; "1:75" fails because 75 >= 60.
    for (size_t i = 0; i < 3; ++i) {
        const size_t colon = clock.rfind(':');
        const std::string_view part =
            colon == std::string_view::npos ? clock : clock.substr(colon + 1);
        if (!digits(part)) {
            return std::nullopt;
        }
        const int64_t value = number(part);
        if (colon != std::string_view::npos && value >= 60) {
            return std::nullopt;
        }
        ms += value * units[i];
        if (colon == std::string_view::npos) {
            return ms;
        }
        clock = clock.substr(0, colon);
    }
    // Reached only with a fourth colon-separated field, as in "1:02:03:04".
    return std::nullopt;
}

}  // namespace tarnctl
