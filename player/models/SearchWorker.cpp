/*
 * Runs searches on one background thread. The thread waits for a request in pending_, takes it
 * under mutex_, then runs either a location search or a day search. A location search clears the
 * store, finds the plug-in, gathers day entries and then searches the latest date. A day search
 * loads the periods of one date and may follow them with an info pass. Results travel through Post
 * as queued calls on this object, in order. The stop_ flag is polled at every visitor call, and a
 * newer request replaces a pending one.
 */
#include "player/models/SearchWorker.h"

#include <QMetaObject>

#include <chrono>

#include "player/models/RecordingSource.h"

namespace tv {

namespace {

// Rows reach the list in batches, so that a large card does not queue one call per period.
constexpr size_t kBatchSize = 200;
// Batches are checked only when a row arrives: a batch goes out at 200 rows or when more than 30
// ms have passed since the last flush.
constexpr auto kBatchTime = std::chrono::milliseconds(30);

QString WithSeparator(QString folder) {
    if (!folder.endsWith(QLatin1Char('/'))) {
        folder.append(QLatin1Char('/'));
    }
    return folder;
}

// For example, "a/b/c.mp4" gives "a/b/". A path without a slash gives an empty string.
QString FolderOf(const QString& path) {
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : path.left(slash + 1);
}

}  // namespace

SearchWorker::SearchWorker(RecordingSource& source, RecordingStore& store, bool readInfo,
                           QObject* parent)
    : QObject(parent), source_(source), store_(store), readInfo_(readInfo) {
    // thread_ is declared last, so every member that Run uses is already built when the thread
    // starts.
    thread_ = std::thread([this] { Run(); });
}

SearchWorker::~SearchWorker() {
    {
        // quit_ is set under the lock so that Run's wait predicate cannot miss it. Setting stop_
        // ends the running search's walk, so join does not wait for all of it.
        const std::lock_guard lock(mutex_);
        quit_ = true;
        stop_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

template <typename F>
void SearchWorker::Post(F&& f) {
    QMetaObject::invokeMethod(this, std::forward<F>(f), Qt::QueuedConnection);
}

void SearchWorker::SearchLocation(const QString& folder) {
    {
        const std::lock_guard lock(mutex_);
        location_ = WithSeparator(folder);
        // This replaces any pending request, dropping a pending day. It does not set stop_, so a
        // running search finishes before this one starts.
        pending_ = {location_, std::nullopt};
    }
    wake_.notify_all();
}

void SearchWorker::SearchDay(const DayDate& date) {
    {
        const std::lock_guard lock(mutex_);
        if (pending_.location) {
            return;  // the location search chooses its own day
        }
        pending_.day = date;
    }
    wake_.notify_all();
}

void SearchWorker::Refresh() {
    {
        const std::lock_guard lock(mutex_);
        if (location_.isEmpty()) {
            return;
        }
        pending_ = {location_, std::nullopt};
        // Unlike SearchLocation, this cuts the running search short. Run clears stop_ again when
        // it takes this request.
        stop_ = true;
    }
    wake_.notify_all();
}

void SearchWorker::Stop() {
    // No lock is needed for the atomic flag. When nothing runs, the flag is cleared as the next
    // request is taken.
    stop_ = true;
}

bool SearchWorker::Searching() const {
    // A search asked for and not yet taken counts: it is about to walk the card.
    const std::lock_guard lock(mutex_);
    return searching_ || pending_.location.has_value() || pending_.day.has_value();
}

QString SearchWorker::Location() const {
    const std::lock_guard lock(mutex_);
    return location_;
}

void SearchWorker::Run() {
    while (!quit_) {
        Request request;
        {
            std::unique_lock lock(mutex_);
            // The 50 ms timeout makes the loop recheck quit_ even if a notification is missed.
            wake_.wait_for(lock, std::chrono::milliseconds(50), [this] {
                return quit_ || pending_.location.has_value() || pending_.day.has_value();
            });
            if (quit_) {
                break;
            }
            // Emptying pending_ lets requests made during this search queue up as the next one.
            request = std::exchange(pending_, {});
            if (!request.location && !request.day) {
                continue;
            }
            // A stop asked for before this request was taken belongs to the search before it.
            stop_ = false;
            searching_ = true;
        }
        Post([this] { emit searchStarted(); });
        if (request.location) {
            RunLocation(*request.location);
        } else {
            RunDay(*request.day);
        }
        searching_ = false;
        Post([this] { emit searchEnded(); });
    }
}

void SearchWorker::RunLocation(const QString& folder) {
    // The whole store is emptied, days included, before the new location is walked.
    store_.ClearAll();
    Post([this, folder] {
        emit listEmptied();
        emit locationSearched(folder);
    });
    plugin_ = source_.CheckFolder(folder);
    if (!plugin_) {
        Post([this] { emit daysFound({}, {}); });
        return;
    }
    // Files lying directly in the location give their dates only.
    source_.SearchFiles(folder, [this](const Recording& recording) {
        if (stop_) {
            return false;
        }
        const DayDate date = recording.Day();
        if (!recording.files.isEmpty() && !store_.HasDate(date)) {
            store_.AddDay({date, FolderOf(recording.files.front().path), true});
        }
        return true;
    });
    // The empty entry searches the location itself for day folders. Duplicate dates across the
    // three folders are kept as separate entries.
    for (const QString& sub : {QString(), QStringLiteral("video/"), QStringLiteral("alarm/")}) {
        if (stop_) {
            break;
        }
        source_.SearchDays(folder + sub, *plugin_, [this](const DayEntry& day) {
            if (stop_) {
                return false;
            }
            store_.AddDay({day.date, WithSeparator(day.folder), false});
            return true;
        });
    }
    // The latest date runs inside this same request, so searchEnded follows the day search as
    // well.
    const QList<DayDate> dates = store_.Dates();
    const QList<DayEntry> days = store_.Days();
    Post([this, dates, days] { emit daysFound(dates, days); });
    if (!dates.isEmpty() && !stop_) {
        RunDay(dates.back());
    }
}

void SearchWorker::RunDay(const DayDate& date) {
    // Only the periods are cleared: the days found by the location search stay for later day
    // requests.
    store_.ClearRecordings();
    Post([this, date] {
        emit listEmptied();
        emit dayChosen(date);
    });
    std::vector<RecordingPtr> found;
    std::vector<RecordingPtr> batch;
    auto last = std::chrono::steady_clock::now();
    auto flush = [&] {
        if (!batch.empty()) {
            Post([this, rows = std::move(batch)] { emit recordingsFound(rows); });
            // The moved-from vector is reset to a known empty state. last is renewed even when
            // nothing was sent.
            batch = {};
        }
        last = std::chrono::steady_clock::now();
    };
    // A date can have several entries, from the root, the location, video/ and alarm/, so every
    // matching folder is walked. Insert keeps their periods in start order across folders.
    for (const DayEntry& day : store_.Days()) {
        if (stop_) {
            break;
        }
        if (day.date != date) {
            continue;
        }
        const bool root = day.root;
        source_.SearchFiles(day.folder, [&](const Recording& recording) {
            if (stop_) {
                return false;
            }
            // A root day is the location itself: only files of the chosen date belong to it.
            if (root && recording.Day() != date) {
                return true;
            }
            auto shared = std::make_shared<const Recording>(recording);
            store_.Insert(shared);
            found.push_back(shared);
            batch.push_back(std::move(shared));
            if (batch.size() >= kBatchSize ||
                std::chrono::steady_clock::now() - last > kBatchTime) {
                flush();
            }
            return true;
        });
    }
    // This sends the rows left over since the last flush.
    flush();
    if (readInfo_) {
        ReadInfo(found);
    }
}

void SearchWorker::ReadInfo(const std::vector<RecordingPtr>& found) {
    Post([this] { emit infoPassStarted(); });
    for (const RecordingPtr& recording : found) {
        if (stop_) {
            break;
        }
        TrackStore track;
        AccelStore accel;
        // Each period is read into fresh stores, so no track or acceleration data leaks between
        // periods. A period that fails to read is skipped.
        const std::optional<RecordingInfo> info = source_.ReadInfo(*recording, track, accel);
        if (!info) {
            continue;
        }
        // The closure captures the info, the points and the samples by value, so it owns its data
        // after the stores are destroyed at the end of the iteration.
        Post([this, recording, info = *info, points = track.Points(), samples = accel.Samples()] {
            emit infoRead(recording, info, points, samples);
        });
    }
    // infoPassEnded is posted even when a stop cut the pass short.
    Post([this] { emit infoPassEnded(); });
}

}  // namespace tv
