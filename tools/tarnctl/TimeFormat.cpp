#include "TimeFormat.h"

#include <cstdio>

#include "common/TimeConv.h"
#include "common/Utils.h"

namespace tarnctl {

std::string TimeFormat::Micros(uint64_t micros) {
    char fraction[16];
    std::snprintf(fraction, sizeof fraction, ".%06u", static_cast<unsigned>(micros % 1000000));
    return tv::TimeText(tv::MicrosToSystemTime(micros)) + fraction;
}

std::string TimeFormat::Calendar(const SYSTEMTIME& time) {
    return tv::TimeText(time);
}

}  // namespace tarnctl
