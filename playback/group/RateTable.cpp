#include "playback/group/RateTable.h"

namespace tv {

uint64_t RateTable::AdvanceMicros(int rate, uint32_t elapsedMs) {
    const uint64_t micros = uint64_t{elapsedMs} * 1000;
    if (rate == 0) {
        return micros;
    }
    if (rate >= 11 && rate <= 19) {
        return micros * static_cast<uint64_t>(rate) / 10;
    }
    if (rate > 0) {
        return micros * static_cast<uint64_t>(rate + 1);
    }
    // Divided in microseconds: 10 ms ticks divided in milliseconds would run 1/7x at 1/10x.
    return micros / static_cast<uint64_t>(1 - static_cast<int64_t>(rate));
}

}  // namespace tv
