#pragma once

#include <QString>
#include <QtGlobal>

namespace tv {

// One channel file of a recording period: its path, the channel it plays as, and the kind byte
// that the plug-in interprets (4 and 2: the recorder's own 4- or 2-picture split).
struct PeriodFile {
    QString path;
    int channel = 0;
    quint8 kind = 0;

    bool operator==(const PeriodFile&) const = default;
};

}  // namespace tv
