#pragma once

#include <QList>

#include "player/models/PeriodFile.h"

namespace tv {

// Files handed to the preview to be opened together; start, length and kind are those of the
// period of the first file placed in it.
struct PlaySet {
    QList<PeriodFile> files;
    qint64 start = 0;
    quint32 lengthMs = 0;
    int kind = 0;

    bool Empty() const { return files.isEmpty(); }
};

}  // namespace tv
