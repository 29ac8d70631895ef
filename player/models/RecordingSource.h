#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

#include "player/models/EventList.h"
#include "player/models/Recording.h"

namespace tv {

class AccelStore;
class TrackStore;

// Where the search worker finds days and periods and reads their vehicle data: the playback
// library's search services. Every call blocks and may run on a worker thread; a visitor
// returning false ends its search.
class RecordingSource {
  public:
    using DayVisitor = std::function<bool(const DayEntry&)>;
    using RecordingVisitor = std::function<bool(const Recording&)>;
    using EventVisitor = std::function<bool(const EventRecord&)>;

    RecordingSource() = default;
    RecordingSource(const RecordingSource&) = delete;
    RecordingSource& operator=(const RecordingSource&) = delete;
    virtual ~RecordingSource() = default;

    // The plug-in that reads the folder's recordings, or nothing when none does.
    virtual std::optional<QByteArray> CheckFolder(const QString& folder) = 0;
    virtual void SearchDays(const QString& folder, const QByteArray& plugin,
                            const DayVisitor& visit) = 0;
    // The periods of a folder and of its video/ and alarm/ folders.
    virtual void SearchFiles(const QString& folder, const RecordingVisitor& visit) = 0;
    // The events the recorder listed for a folder.
    virtual void SearchEvents(const QString& folder, const EventVisitor& visit) = 0;
    // Reads every information frame of the period without showing it.
    virtual std::optional<RecordingInfo> ReadInfo(const Recording& recording, TrackStore& track,
                                                  AccelStore& accel) = 0;
};

}  // namespace tv
