#pragma once

#include <QColor>
#include <QString>

#include <array>
#include <vector>

#include "player/models/Recording.h"

namespace tv {

// The rows of the channel timeline for one day: a combined row of every period and one row per
// channel (0-15; periods on other channels get no row), and how many channel rows are shown.
class ChannelTimeline {
  public:
    static constexpr int kRows = 16;

    struct Segment {
        int start = 0;  // seconds of the day
        int end = 0;
        QColor colour;
    };

    static inline const QColor kNormal{0x7B, 0xC9, 0x42};
    static inline const QColor kAlarm{0xFB, 0x14, 0x0A};

    // Rebuilds the rows from the periods of the day (the others are left out).
    void Rebuild(const DayDate& day, const std::vector<RecordingPtr>& recordings);
    void Clear();

    const DayDate& Day() const { return day_; }
    const std::vector<Segment>& Combined() const { return combined_; }
    const std::vector<Segment>& Row(int channel) const;
    bool Empty() const { return combined_.empty(); }

    int ShownRows() const { return shownRows_; }
    void SetShownRows(int rows) { shownRows_ = rows == 8 ? 8 : 4; }
    // The rows the timeline must show once a period's channels are known: 8 as soon as a channel
    // of 4 or more appears, else 4; never fewer than shown already.
    static int ShownRowsFor(int current, const Recording& recording);

  private:
    DayDate day_;
    std::vector<Segment> combined_;
    std::array<std::vector<Segment>, kRows> rows_;
    int shownRows_ = 4;
};

}  // namespace tv
