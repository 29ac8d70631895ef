#pragma once

#include "player/models/RecordingSource.h"

namespace tv {

// The playback library's search services for the file list: folder check, day and file searches
// and the reading of a period's vehicle data. Records from the plug-in are checked before use.
class CRecordSearch : public RecordingSource {
  public:
    std::optional<QByteArray> CheckFolder(const QString& folder) override;
    void SearchDays(const QString& folder, const QByteArray& plugin,
                    const DayVisitor& visit) override;
    void SearchFiles(const QString& folder, const RecordingVisitor& visit) override;
    void SearchEvents(const QString& folder, const EventVisitor& visit) override;
    std::optional<RecordingInfo> ReadInfo(const Recording& recording, TrackStore& track,
                                          AccelStore& accel) override;
};

}  // namespace tv
