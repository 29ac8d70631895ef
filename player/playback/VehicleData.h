#pragma once

#include <optional>
#include <vector>

#include "player/models/Block28.h"
#include "player/models/GpsBlock.h"
#include "player/models/SensorRecord.h"

namespace tv {

// The parts of one information frame: a flag word, then the GPS block (bit 0), ten sensor
// records (bit 1) and the 28-byte block (bit 2), each only when its bit is set and only when
// the frame is long enough to hold it.
struct VehicleData {
    static constexpr int kGpsSize = 44;
    static constexpr int kSensorSize = 24;
    static constexpr int kSensorCount = 10;
    static constexpr int kBlock28Size = 28;
    static constexpr int kHeaderSize = 4;

    quint16 flags = 0;
    std::optional<GpsBlock> gps;        // present with bit 0 and a non-zero first word
    std::vector<SensorRecord> sensors;  // the records with a divisor above 0
    std::optional<Block28> block28;
    bool truncated = false;  // a flagged part did not fit in the frame

    // Every offset and length checked against the frame's length.
    static VehicleData Parse(const char* data, int length);
};

}  // namespace tv
