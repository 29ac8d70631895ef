#pragma once

#include <QString>

#include <array>
#include <vector>

namespace tv {

// The zoomable window of a day's time axis (seconds of the day, 0-86 400): the zoom levels from
// five minutes to a day, the current time, the slider's shift and the tick positions.
class TimeScale {
  public:
    static constexpr double kDay = 86400.0;
    static constexpr int kLevels = 8;

    struct Level {
        int span;    // seconds
        int majors;  // major divisions in the span
        int minors;  // minor divisions per major division
        const char* label;
        bool hoursOnly;  // labels "%02d" instead of "%02d:%02d"
        int MajorStep() const { return span / majors; }
        int MinorStep() const { return MajorStep() / minors; }
    };

    static const std::array<Level, kLevels>& Levels();

    int LevelIndex() const { return level_; }
    const Level& CurrentLevel() const { return Levels()[static_cast<size_t>(level_)]; }
    double Start() const { return start_; }
    double End() const { return end_; }
    int Current() const { return current_; }

    void SetCurrent(int secondOfDay) { current_ = secondOfDay; }
    // Both return whether the window changed; the level stays within 0-7.
    bool ZoomIn();
    bool ZoomOut();
    // The slider's position: the window's end moves there, keeping its length.
    bool Slide(double position);
    bool SetWindow(double start, double end);

    // x of a second within a plot of the given width (0 when the window is empty).
    double XOf(double second, double width) const;
    double SecondAt(double x, double width) const;

    // Major ticks in the window, in seconds, and their labels.
    std::vector<int> MajorTicks() const;
    std::vector<int> MinorTicks() const;
    QString Label(int second) const;

  private:
    bool Zoom(int level);
    bool Place(double start, double end);

    int level_ = kLevels - 1;
    double start_ = 0;
    double end_ = kDay;
    int current_ = 0;
};

}  // namespace tv
