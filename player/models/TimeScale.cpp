/*
 * Models the visible part of one day's axis as [start_, end_] seconds plus an index into a fixed
 * zoom table. Zooming recentres on the current time when it lies inside the window, and otherwise
 * on the window's centre. Place then shifts the window back inside 0-86 400 while keeping its
 * length, and reports whether anything changed. The tick and label methods read the steps of the
 * current level.
 */
#include "player/models/TimeScale.h"

#include <cmath>
#include <vector>

namespace tv {

namespace {
constexpr double kEpsilon = 0.000001;
}

const std::array<TimeScale::Level, TimeScale::kLevels>& TimeScale::Levels() {
    // MajorStep is span / majors, and MinorStep divides that by minors. For 3H this gives 10 800 /
    // 9 = 1 200 s and 120 s.
    static const std::array<Level, kLevels> levels{{
        {300, 5, 6, "5M", false},
        {600, 10, 6, "10M", false},
        {1800, 10, 6, "30M", false},
        {3600, 10, 6, "1H", false},
        {10800, 9, 10, "3H", false},
        {21600, 6, 6, "6H", true},
        {43200, 12, 6, "12H", true},
        {86400, 12, 2, "24H", true},
    }};
    return levels;
}

bool TimeScale::ZoomIn() {
    return Zoom(level_ > 0 ? level_ - 1 : 0);
}

bool TimeScale::ZoomOut() {
    return Zoom(level_ < kLevels - 1 ? level_ + 1 : kLevels - 1);
}

bool TimeScale::Zoom(int level) {
    level_ = level;
    const double half = Levels()[static_cast<size_t>(level)].span / 2.0;
    double start = 0;
    if (current_ >= start_ && current_ <= end_) {
        start = current_ < half ? 0 : current_ - half;
    } else {
        start = (start_ + end_) / 2 - half;
    }
    return Place(start, start + 2 * half);
}

bool TimeScale::Place(double start, double end) {
    const double length = end - start;
    // For example, 12H around 86 000 gives 64 400-107 600, which is pulled back to 43 200-86 400.
    if (end > kDay) {
        end = kDay;
        start = kDay - length;
    }
    if (start < 0) {
        start = 0;
        end = length;
    }
    const bool changed = std::abs(start - start_) >= kEpsilon || std::abs(end - end_) >= kEpsilon;
    start_ = start;
    end_ = end;
    return changed;
}

bool TimeScale::Slide(double position) {
    // Positions at or beyond 85 536 s snap to the day's end, so 85 600 puts the end at 86 400.
    if (position / kDay >= 0.99) {
        position = kDay;
    }
    const double shift = position - end_;
    if (std::abs(shift) < kEpsilon) {
        return false;
    }
    const double length = end_ - start_;
    double start = start_ + shift;
    if (start < kEpsilon) {
        start = 0;
    }
    return Place(start, start + length);
}

bool TimeScale::SetWindow(double start, double end) {
    // Written as a negated test so that NaN bounds are also rejected.
    if (!(start < end)) {
        return false;
    }
    return Place(start, end);
}

double TimeScale::XOf(double second, double width) const {
    if (start_ >= end_) {
        return 0;
    }
    return (second - start_) / (end_ - start_) * width;
}

double TimeScale::SecondAt(double x, double width) const {
    if (width <= 0) {
        return 0;
    }
    return start_ + (end_ - start_) * x / width;
}

std::vector<int> TimeScale::MajorTicks() const {
    const int step = CurrentLevel().MajorStep();
    std::vector<int> ticks;
    // Starts at the first multiple of step at or after start_, and includes a tick that falls
    // exactly on end_.
    for (int t = static_cast<int>(std::ceil(start_ / step)) * step; t <= end_; t += step) {
        ticks.push_back(t);
    }
    return ticks;
}

std::vector<int> TimeScale::MinorTicks() const {
    const int step = CurrentLevel().MinorStep();
    const int major = CurrentLevel().MajorStep();
    std::vector<int> ticks;
    for (int t = static_cast<int>(std::ceil(start_ / step)) * step; t <= end_; t += step) {
        // Minor positions that fall on a major tick are left out.
        if (t % major != 0) {
            ticks.push_back(t);
        }
    }
    return ticks;
}

QString TimeScale::Label(int second) const {
    // A tick at 86 400 reads 24:00, or just 24 on hours-only levels.
    const int hours = second / 3600;
    const int minutes = second % 3600 / 60;
    if (CurrentLevel().hoursOnly) {
        return QStringLiteral("%1").arg(hours, 2, 10, QLatin1Char('0'));
    }
    return QStringLiteral("%1:%2")
        .arg(hours, 2, 10, QLatin1Char('0'))
        .arg(minutes, 2, 10, QLatin1Char('0'));
}

}  // namespace tv
