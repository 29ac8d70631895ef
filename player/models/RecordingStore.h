#pragma once

#include <QList>

#include <mutex>
#include <vector>

#include "player/models/Recording.h"

namespace tv {

// Everything the last search found: the periods sorted by start and the days. Written by the
// search worker and read by the GUI thread; one lock guards both.
class RecordingStore {
  public:
    // A period goes behind every stored period that does not start later, so equal starts keep
    // their arrival order.
    void Insert(RecordingPtr recording);
    void ClearRecordings();
    void ClearAll();

    // False when a day of that date is already known; the entry is kept all the same, since a
    // date can have a folder in the location and in its video/ and alarm/ folders.
    bool AddDay(const DayEntry& day);
    bool HasDate(const DayDate& date) const;

    std::vector<RecordingPtr> Recordings() const;
    QList<DayEntry> Days() const;
    // The distinct dates, ascending.
    QList<DayDate> Dates() const;
    size_t Size() const;

  private:
    mutable std::mutex mutex_;
    std::vector<RecordingPtr> recordings_;
    QList<DayEntry> days_;
};

}  // namespace tv
