#pragma once

#include <QString>
#include <QtGlobal>

#include "player/models/FileInfo.h"

namespace tv {

// The control bar's progress arithmetic and its time labels.
class ProgressMath {
  public:
    static constexpr int kRange = 1000;

    // Position in thousandths of the file; 0 for a file without length.
    static int Permille(qint64 playMs, qint64 lengthMs);
    // Seconds from the file's start for a position in thousandths; nothing for no length.
    static int SeekSeconds(int permille, qint64 lengthMs);
    // "%02d:%02d:%02d" of a time of day; the hour is taken modulo 24.
    static QString Clock(int hour, int minute, int second);
    // The file's start and end (start plus length, the hour modulo 24).
    static QString StartLabel(const FileInfo& info);
    static QString EndLabel(const FileInfo& info);
    // "/ %02d:%02d:%02d" of the playback clock (microseconds since 1970).
    static QString ClockLabel(quint64 clockUs);
};

}  // namespace tv
