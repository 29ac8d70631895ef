#pragma once

#include <cstdint>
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
};

}  // namespace tarnctl
