#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "wintypes.h"

namespace tarnctl {

// How tarnctl shows times: the recorder's clock, taken as UTC.
class TimeFormat {
  public:
    // "YYYY-MM-DD hh:mm:ss.uuuuuu"
    static std::string Micros(uint64_t micros);
    // "YYYY-MM-DD hh:mm:ss"
    static std::string Calendar(const SYSTEMTIME& time);
    // A length as "H:MM:SS.d", tenths rounded down: 3600000 is "1:00:00.0".
    static std::string Duration(uint64_t ms);
    // A position as "H:MM:SS.mmm".
    static std::string Position(int64_t ms);
    // A position given by a user: whole milliseconds ("1500"), or [[HH:]MM:]SS[.mmm]
    // ("1.000", "0:01:30.250"); none when it is neither or negative.
    static std::optional<int64_t> ParseMs(const std::string& text);
};

}  // namespace tarnctl
