#pragma once

#include <QtGlobal>

#include <array>

namespace tv {

// One GPS position of a recording's information frame, as the recorder wrote it.
struct GpsBlock {
    qint32 valid = 0;      // non-zero when the position is valid
    qint32 speedUnit = 0;  // 2 = miles per hour, otherwise km/h
    quint16 course = 0;    // whole degrees
    quint16 speed = 0;     // 1/100 of the speed unit
    double longitude = 0;  // decimal degrees, east positive
    double latitude = 0;   // decimal degrees, north positive
    std::array<quint8, 16> reserved{};

    bool operator==(const GpsBlock&) const = default;
};

}  // namespace tv
