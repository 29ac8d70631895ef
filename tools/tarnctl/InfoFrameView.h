#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "avfile_records.h"

namespace tarnctl {

// The records inside an information frame's payload, taken apart with every length checked.
class InfoFrameView {
  public:
    static InfoFrameView Parse(const uint8_t* data, uint32_t length);

    bool valid() const { return valid_; }
    uint16_t flags() const { return flags_; }
    const std::optional<_tagAVFILEGPSInfo_S>& gps() const { return gps_; }
    const std::vector<AccelSample>& accel() const { return accel_; }

  private:
    bool valid_ = false;
    uint16_t flags_ = 0;
    std::optional<_tagAVFILEGPSInfo_S> gps_;
    std::vector<AccelSample> accel_;
};

}  // namespace tarnctl
