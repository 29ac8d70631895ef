#pragma once

#include <cstdint>

namespace tv::brio {

// The composite byte of the record header of the most recent open in this process. Opens on
// several threads may write it at once, hence atomic.
class CompositeFlag {
  public:
    static void Set(uint8_t value);
    static uint8_t Get();
};

}  // namespace tv::brio
