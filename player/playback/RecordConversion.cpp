#include "player/playback/RecordConversion.h"

#include <QTimeZone>

namespace tv {

FileInfo ToFileInfo(const RecordFileInfo& record) {
    FileInfo info;
    const QDate date(record.start.wYear, record.start.wMonth, record.start.wDay);
    const QTime time(record.start.wHour, record.start.wMinute, record.start.wSecond,
                     record.start.wMilliseconds);
    // Out-of-range fields from a damaged file give an invalid date time, not a wrong one.
    info.start = QDateTime(date, time, QTimeZone::utc());
    info.lengthMs = record.lengthMs;
    info.channel = record.channel;
    info.alarm = record.alarm;
    info.startUs = record.startUs;
    info.stopUs = record.stopUs;
    info.fps = static_cast<qint32>(record.fps);
    return info;
}

}  // namespace tv
