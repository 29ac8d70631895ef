#pragma once

#include <vector>

#include "player/models/Recording.h"

namespace tv {

// One row of the file list: a period and the slot of the file the row shows. Every row of a
// period shares the period.
struct ListRow {
    RecordingPtr recording;
    int slot = 0;

    const PeriodFile& File() const { return recording->files.at(slot); }
    int Channel() const { return File().channel; }
};

// The rows of a period, one per file, in slot order.
std::vector<ListRow> RowsOf(const RecordingPtr& recording);

}  // namespace tv
