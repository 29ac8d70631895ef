#pragma once

#include <cstdint>

namespace tv {

// How far the group clock moves in elapsed wall-clock time at a rate code: 0 normal speed,
// 1-10 and 20 up (r + 1) times, 11-19 r / 10 times, negative 1 / (1 - r) times.
class RateTable {
  public:
    static uint64_t AdvanceMicros(int rate, uint32_t elapsedMs);
};

}  // namespace tv
