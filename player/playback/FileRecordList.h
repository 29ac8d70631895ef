#pragma once

#include <QList>

#include <vector>

#include "avplay.h"
#include "player/models/PeriodFile.h"

namespace tv {

// The files of a period as the playback library takes them: 260-byte records and channel
// numbers side by side.
struct FileRecordList {
    std::vector<FileRecord> records;
    std::vector<int32_t> channels;

    // Nothing (empty lists) when a path does not fit in front of the kind byte or a channel is
    // outside 0..9.
    static FileRecordList From(const QList<PeriodFile>& files);
    bool Empty() const { return records.empty(); }
    int Count() const { return static_cast<int>(records.size()); }
};

}  // namespace tv
