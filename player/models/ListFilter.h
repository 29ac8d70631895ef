#pragma once

#include <QTime>

#include <vector>

#include "player/models/ListRow.h"

namespace tv {

// The filter of the file list: the periods starting within a time window of one date, of one
// kind, and the file of one camera.
struct ListFilter {
    static constexpr int kAllKinds = 2;
    static constexpr int kAllCameras = -1;

    DayDate date;
    QTime begin{0, 0, 0};
    QTime end{23, 59, 59};
    int kind = kAllKinds;  // ignored in the converted-file list
    int camera = kAllCameras;
    bool convertedList = false;

    // Both ends of the window are inclusive; milliseconds of the pickers are not counted. With a
    // camera chosen a period lists only that channel's file, moved to slot 0, or nothing.
    std::vector<ListRow> Apply(const std::vector<RecordingPtr>& recordings) const;
};

}  // namespace tv
