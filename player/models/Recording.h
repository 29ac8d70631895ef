#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QtGlobal>

#include <array>
#include <compare>
#include <memory>
#include <optional>

#include "player/models/PeriodFile.h"

namespace tv {

// A calendar day as the searches report it.
struct DayDate {
    int year = 0;
    int month = 0;
    int day = 0;

    // The check sees the 0 of the generated comparison.
    auto operator<=>(const DayDate&) const = default;  // NOLINT(modernize-use-nullptr)
    int Code() const { return year * 10000 + month * 100 + day; }
    QString Text() const;  // "YYYY-MM-DD"
    QDate ToQDate() const { return {year, month, day}; }
    static DayDate FromQDate(const QDate& date);
};

// A day found by a search: its date and the folder holding its files.
struct DayEntry {
    DayDate date;
    QString folder;     // with a trailing separator
    bool root = false;  // taken from files lying directly in the searched location
};

// One recording period: the files of its channels, recorded together. Times are the recorder's
// wall clock counted in seconds since 1970 as if it were UTC, the scale of the playback clock,
// so that no time-zone or daylight-saving conversion can move a period.
struct Recording {
    QList<PeriodFile> files;
    qint64 start = 0;
    quint32 lengthMs = 0;
    int kind = 0;

    // The last second the period covers: its length rounded up to whole seconds, minus one.
    qint64 End() const { return start + (static_cast<qint64>(lengthMs) + 999) / 1000 - 1; }
    DayDate Day() const;
    int SecondOfDay() const;
};

using RecordingPtr = std::shared_ptr<const Recording>;

// What the file-information pass learned about a period.
struct RecordingInfo {
    bool hasGps = false;
    std::array<qint32, 5> terminalWords{};
};

// Wall-clock seconds as if UTC, and back.
qint64 WallSeconds(const QDate& date, int secondOfDay = 0);
DayDate DayOfSeconds(qint64 seconds);

}  // namespace tv
