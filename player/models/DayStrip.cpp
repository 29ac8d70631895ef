/*
 * Calendar state for the day strip. Year and month steps wrap around, and each step reselects a
 * day through AfterMove. Clicks may only select marked days of the shown month. Static helpers
 * give month lengths, weekdays and weekday names.
 */
#include "player/models/DayStrip.h"

#include <algorithm>
#include <array>

namespace tv {

void DayStrip::YearUp() {
    // Past 2200 wraps to 1900, and YearDown wraps the other way.
    year_ = year_ >= kLastYear ? kFirstYear : year_ + 1;
    AfterMove();
}

void DayStrip::YearDown() {
    year_ = year_ <= kFirstYear ? kLastYear : year_ - 1;
    AfterMove();
}

void DayStrip::MonthUp() {
    month_ = month_ >= 12 ? 1 : month_ + 1;
    AfterMove();
}

void DayStrip::MonthDown() {
    month_ = month_ <= 1 ? 12 : month_ - 1;
    AfterMove();
}

void DayStrip::AfterMove() {
    selected_ = 1;
    // marks_ is not sorted, so the first matching mark in list order wins, not the earliest day.
    const auto first = std::find_if(marks_.begin(), marks_.end(), [this](const DayDate& d) {
        return d.year == year_ && d.month == month_;
    });
    if (first != marks_.end()) {
        selected_ = first->day;
    }
}

void DayStrip::MoveTo(const DayDate& date) {
    year_ = date.year;
    month_ = date.month;
    selected_ = date.day;
    Mark(date);
}

bool DayStrip::Click(int day) {
    // Checked against the shown month, so day 31 of a 30-day month is refused.
    if (day < 1 || day > DaysInMonth() || !IsMarked(day)) {
        return false;
    }
    selected_ = day;
    return true;
}

void DayStrip::Mark(const DayDate& date) {
    if (!marks_.contains(date)) {
        marks_.append(date);
    }
}

bool DayStrip::IsMarked(int day) const {
    return marks_.contains(DayDate{year_, month_, day});
}

int DayStrip::DaysIn(int year, int month) {
    static constexpr std::array<int, 12> kDays{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) {
        return 0;
    }
    // Gregorian rule: 2000 is a leap year, 1900 is not.
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return kDays[static_cast<size_t>(month - 1)] + (month == 2 && leap ? 1 : 0);
}

int DayStrip::Weekday(int year, int month, int day) {
    if (month < 3) {
        month += 12;
        year -= 1;
    }
    // January and February count as months 13 and 14 of the previous year, which the formula
    // needs. The sum taken modulo 7 gives 0 for Monday.
    return (day + 2 * month + 3 * (month + 1) / 5 + year + year / 4 - year / 100 + year / 400) % 7;
}

QString DayStrip::WeekdayText(int weekday) {
    static const std::array<const char*, 7> kNames{"Mo", "Tu", "We", "Th", "Fr", "Sa", "Su"};
    // The double modulo also maps negative input into 0-6; -1 gives "Su".
    return QString::fromLatin1(kNames[static_cast<size_t>(((weekday % 7) + 7) % 7)]);
}

}  // namespace tv
