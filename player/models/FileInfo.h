#pragma once

#include <QDateTime>
#include <QtGlobal>

namespace tv {

// What the playback library reports about one open recording file.
struct FileInfo {
    QDateTime start;  // the recorder's clock, taken as UTC
    quint32 lengthMs = 0;
    qint32 channel = 0;
    qint32 alarm = 0;
    quint64 startUs = 0;  // first frame, microseconds since 1970
    quint64 stopUs = 0;   // last frame
    qint32 fps = 0;
};

}  // namespace tv
