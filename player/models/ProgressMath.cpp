/*
 * Converts a play position in milliseconds to the slider's thousandths and back to seconds, and
 * formats the hh:mm:ss labels for a file's start, its end and the playback clock.
 */
#include "player/models/ProgressMath.h"

#include <algorithm>

namespace tv {

int ProgressMath::Permille(qint64 playMs, qint64 lengthMs) {
    if (lengthMs <= 0) {
        return 0;
    }
    // A negative position counts as 0, but there is no upper clamp. For example, 30000 of 120000
    // ms gives 250, and a position past the length gives more than 1000.
    return static_cast<int>(std::max<qint64>(playMs, 0) * kRange / lengthMs);
}

int ProgressMath::SeekSeconds(int permille, qint64 lengthMs) {
    if (lengthMs <= 0) {
        return 0;
    }
    // Truncating: 250 thousandths of 120000 ms gives 250*120000/1000/1000 = 30 seconds.
    return static_cast<int>(qint64{permille} * lengthMs / kRange / 1000);
}

QString ProgressMath::Clock(int hour, int minute, int second) {
    return QString::asprintf("%02d:%02d:%02d", hour % 24, minute, second);
}

QString ProgressMath::StartLabel(const FileInfo& info) {
    const QTime time = info.start.time();
    return Clock(time.hour(), time.minute(), time.second());
}

QString ProgressMath::EndLabel(const FileInfo& info) {
    const QTime time = info.start.time();
    // The end wraps past midnight. For example, a start of 23:59:30 plus 45000 ms gives 86415 s,
    // which is shown as 00:00:15.
    const qint64 seconds =
        time.hour() * 3600 + time.minute() * 60 + time.second() + info.lengthMs / 1000;
    return Clock(static_cast<int>(seconds / 3600 % 24), static_cast<int>(seconds / 60 % 60),
                 static_cast<int>(seconds % 60));
}

QString ProgressMath::ClockLabel(quint64 clockUs) {
    // Only the time of day is kept, since the clock is taken modulo one day.
    const quint64 seconds = clockUs / 1000000 % 86400;
    return QStringLiteral("/ ") + Clock(static_cast<int>(seconds / 3600),
                                        static_cast<int>(seconds / 60 % 60),
                                        static_cast<int>(seconds % 60));
}

}  // namespace tv
