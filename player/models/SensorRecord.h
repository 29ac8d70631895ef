#pragma once

#include <QtGlobal>

namespace tv {

// One acceleration sample of an information frame: counts, and the counts per g.
struct SensorRecord {
    qint16 x = 0;
    qint16 y = 0;
    qint16 z = 0;
    quint16 divisor = 0;

    bool operator==(const SensorRecord&) const = default;
};

}  // namespace tv
