#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "player/models/AccelStore.h"
#include "player/models/Recording.h"
#include "player/models/RecordingStore.h"
#include "player/models/TrackStore.h"

namespace tv {

class RecordingSource;

// Searches a location on its own thread: the days of the files lying in it, its day folders and
// those of its video/ and alarm/ folders, then the periods of the chosen day, then (for the
// recording list) the vehicle data of every period found. The store is filled under its lock;
// everything else reaches the GUI thread as queued calls, and every signal is emitted there.
// The worker owns what it walks: requests from the GUI only ask for a stop and a new search.
class SearchWorker : public QObject {
    Q_OBJECT

  public:
    SearchWorker(RecordingSource& source, RecordingStore& store, bool readInfo,
                 QObject* parent = nullptr);
    ~SearchWorker() override;
    SearchWorker(const SearchWorker&) = delete;
    SearchWorker& operator=(const SearchWorker&) = delete;

    // Searches a location (its trailing separator added), then its latest day.
    void SearchLocation(const QString& folder);
    // Searches the periods of one of the days found.
    void SearchDay(const DayDate& date);
    // Stops what runs and searches the last location again.
    void Refresh();
    // Ends the running search early; what was found stays.
    void Stop();

    // A search runs or is asked for.
    bool Searching() const;
    QString Location() const;

  signals:
    void searchStarted();
    void listEmptied();
    void locationSearched(const QString& folder);
    // The distinct dates found (ascending) and every day entry, after a location search.
    void daysFound(const QList<tv::DayDate>& dates, const QList<tv::DayEntry>& days);
    void dayChosen(const tv::DayDate& date);
    void recordingsFound(const std::vector<tv::RecordingPtr>& recordings);
    void infoPassStarted();
    void infoRead(const tv::RecordingPtr& recording, const tv::RecordingInfo& info,
                  const std::vector<tv::TrackStore::Point>& track,
                  const std::vector<tv::AccelStore::Sample>& accel);
    void infoPassEnded();
    void searchEnded();

  private:
    struct Request {
        std::optional<QString> location;
        std::optional<DayDate> day;
    };

    void Run();
    void RunLocation(const QString& folder);
    void RunDay(const DayDate& date);
    void ReadInfo(const std::vector<RecordingPtr>& found);
    // Runs f on the GUI thread, after everything handed over before it.
    template <typename F>
    void Post(F&& f);

    RecordingSource& source_;
    RecordingStore& store_;
    const bool readInfo_;

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    Request pending_;
    QString location_;
    std::optional<QByteArray> plugin_;

    std::atomic<bool> stop_{false};
    std::atomic<bool> searching_{false};
    std::atomic<bool> quit_{false};
    std::thread thread_;
};

}  // namespace tv
