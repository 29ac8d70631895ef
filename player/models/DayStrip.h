#pragma once

#include <QList>
#include <QString>

#include "player/models/Recording.h"

namespace tv {

// The day strip's calendar: the displayed year and month, the selected day, the marked days.
class DayStrip {
  public:
    static constexpr int kFirstYear = 1900;
    static constexpr int kLastYear = 2200;

    DayStrip(int year, int month, int day) : year_(year), month_(month), selected_(day) {}

    int Year() const { return year_; }
    int Month() const { return month_; }
    int Selected() const { return selected_; }

    void YearUp();
    void YearDown();
    void MonthUp();
    void MonthDown();
    // Shows the date's month and selects it, marking it when it is not marked yet.
    void MoveTo(const DayDate& date);
    // Selects a marked day of the displayed month; false for an unmarked one.
    bool Click(int day);
    void SetSelected(int day) { selected_ = day; }

    void SetMarks(const QList<DayDate>& marks) { marks_ = marks; }
    void Mark(const DayDate& date);
    void ClearMarks() { marks_.clear(); }
    bool IsMarked(int day) const;

    int DaysInMonth() const { return DaysIn(year_, month_); }
    static int DaysIn(int year, int month);
    // 0 = Monday.
    static int Weekday(int year, int month, int day);
    static QString WeekdayText(int weekday);

  private:
    // Day 1, or the first marked day of the new month in list order.
    void AfterMove();

    int year_;
    int month_;
    int selected_;
    QList<DayDate> marks_;
};

}  // namespace tv
