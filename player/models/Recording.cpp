/*
 * Converts wall-clock seconds since 1970 to calendar days and back, using floor division so that
 * seconds before 1970 fall on the earlier day.
 */
#include "player/models/Recording.h"

namespace tv {

namespace {
constexpr qint64 kDay = 86400;

qint64 FloorDiv(qint64 a, qint64 b) {
    // This rounds toward minus infinity. FloorDiv(-1, 86400) is -1, so second -1 lies on
    // 1969-12-31 at second of day 86399.
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0);
}
}  // namespace

QString DayDate::Text() const {
    return QStringLiteral("%1-%2-%3")
        .arg(year, 4, 10, QLatin1Char('0'))
        .arg(month, 2, 10, QLatin1Char('0'))
        .arg(day, 2, 10, QLatin1Char('0'));
}

DayDate DayDate::FromQDate(const QDate& date) {
    return {date.year(), date.month(), date.day()};
}

DayDate Recording::Day() const {
    return DayOfSeconds(start);
}

int Recording::SecondOfDay() const {
    return static_cast<int>(start - FloorDiv(start, kDay) * kDay);
}

qint64 WallSeconds(const QDate& date, int secondOfDay) {
    static const QDate epoch(1970, 1, 1);
    return epoch.daysTo(date) * kDay + secondOfDay;
}

DayDate DayOfSeconds(qint64 seconds) {
    static const QDate epoch(1970, 1, 1);
    return DayDate::FromQDate(epoch.addDays(FloorDiv(seconds, kDay)));
}

}  // namespace tv
