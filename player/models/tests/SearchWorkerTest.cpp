// The file list's search on cards written by the card writer, through the real plug-in.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSignalSpy>

#include "ListCard.h"
#include "player/models/ChannelTimeline.h"
#include "player/models/FileListModel.h"
#include "player/models/SearchWorker.h"
#include "player/models/SpeedPoints.h"
#include "player/playback/CRecordSearch.h"
#include "player/playback/PlaybackLibrary.h"

namespace tv {
namespace {

// kDay is midnight of the 9th on the card's clock; kHour and kDaySeconds are in seconds.
constexpr qint64 kDay = ListCard::kDay;
constexpr qint64 kHour = 3600;
constexpr qint64 kDaySeconds = 86400;

// A search worker with what it hands over collected on the GUI thread.
class Search {
  public:
    // Members are built in declaration order, so source and store exist before the worker that
    // takes them. The spies are attached before any search runs, so their counts start at zero.
    explicit Search(bool readInfo = false)
        : worker(source, store, readInfo),
          model(false),
          ended(&worker, &SearchWorker::searchEnded),
          started(&worker, &SearchWorker::searchStarted) {
        QObject::connect(
            &worker, &SearchWorker::daysFound,
            [this](const QList<DayDate>& found, const QList<DayEntry>&) { dates = found; });
        QObject::connect(&worker, &SearchWorker::dayChosen,
                         [this](const DayDate& date) { chosen = date; });
        QObject::connect(&worker, &SearchWorker::listEmptied, [this] { model.Clear(); });
        QObject::connect(&worker, &SearchWorker::recordingsFound,
                         [this](const std::vector<RecordingPtr>& found) {
                             model.Append(found);
                             for (const RecordingPtr& recording : found) {
                                 // The shown row count is folded over every recording found,
                                 // starting from 4. A channel-5 file raises it to 8 in the
                                 // four-channel test.
                                 shownRows = ChannelTimeline::ShownRowsFor(shownRows, *recording);
                             }
                         });
        QObject::connect(
            &worker, &SearchWorker::infoRead,
            [this](const RecordingPtr&, const RecordingInfo& info,
                   const std::vector<TrackStore::Point>& track,
                   const std::vector<AccelStore::Sample>&) {
                // withGps counts recordings whose info has GPS. Each track point adds one speed
                // sample at its whole second: speed / 100, in mph when the unit is 2 and in km/h
                // otherwise.
                withGps += info.hasGps ? 1 : 0;
                for (const TrackStore::Point& point : track) {
                    speed.Add(static_cast<qint64>(point.timeUs / 1000000), point.block.speed / 100,
                              point.block.speedUnit == 2 ? SpeedPoints::Mph : SpeedPoints::Kmh);
                }
            });
    }

    // Waits for the n-th end of a search.
    bool WaitEnded(int n) {
        // The loop waits until n ends have been counted, since an earlier end may already be in
        // the spy. Each wait gives up after 60 seconds.
        while (ended.count() < n) {
            if (!ended.wait(60000)) {
                return false;
            }
        }
        // Gives events still queued on this thread a chance to run before the checks read the
        // collected state.
        QCoreApplication::processEvents();
        return true;
    }

    CRecordSearch source;
    RecordingStore store;
    SearchWorker worker;
    FileListModel model;
    QSignalSpy ended;
    QSignalSpy started;
    QList<DayDate> dates;
    DayDate chosen;
    int shownRows = 4;
    int withGps = 0;
    SpeedPoints speed;
};

// Each test gets a new library object and a new temporary card.
class SearchWorkerTest : public ::testing::Test {
  protected:
    PlaybackLibrary library;
    ListCard card;
};

// Four root files on two dates list each date once and choose the latest date, the 10th. The model
// then shows only that date's file. Searching the 9th gives two periods (10:00 and 11:00) and
// three rows, because the 11:00 period has two channels.
TEST_F(SearchWorkerTest, FilesInTheLocationListEachDateOnce) {
    card.Write("", 0, kDay + 10 * kHour);
    card.Write("", 0, kDay + 11 * kHour);
    card.Write("", 1, kDay + 11 * kHour);
    card.Write("", 0, kDay + kDaySeconds + 9 * kHour);
    Search search;
    search.worker.SearchLocation(card.Root());
    ASSERT_TRUE(search.WaitEnded(1));
    EXPECT_EQ(search.dates, (QList<DayDate>{{2015, 1, 9}, {2015, 1, 10}}));
    EXPECT_EQ(search.store.Days().size(), 2);
    EXPECT_EQ(search.chosen, (DayDate{2015, 1, 10}));
    // The root day keeps only the files of its date.
    ASSERT_EQ(search.model.rowCount(), 1);
    EXPECT_EQ(search.model.Rows()[0].recording->start, kDay + kDaySeconds + 9 * kHour);

    search.worker.SearchDay({2015, 1, 9});
    ASSERT_TRUE(search.WaitEnded(2));
    EXPECT_EQ(search.model.PeriodCount(), 2);
    EXPECT_EQ(search.model.rowCount(), 3);
    EXPECT_EQ(search.store.Size(), 2u);
}

// The day folder, video/<day> and alarm/<yyyymmdd>_1 all feed the date list. The folder 2015-13-01
// adds no date, and its 07:00 file is not among the 9th's rows.
TEST_F(SearchWorkerTest, DaysOfTheLocationAndItsVideoAndAlarmFoldersAppearOnce) {
    card.Write("2015-01-09", 0, kDay + 8 * kHour);
    card.Write("video/2015-01-09", 0, kDay + 9 * kHour);
    card.Write("alarm/20150111_1", 0, kDay + 2 * kDaySeconds + kHour, 1, mkcard::InfoMode::None,
               true);
    card.Write("video/2015-01-08", 0, kDay - kDaySeconds + kHour);
    card.Write("2015-13-01", 0, kDay + 7 * kHour);  // not a date
    Search search;
    search.worker.SearchLocation(card.Root());
    ASSERT_TRUE(search.WaitEnded(1));
    EXPECT_EQ(search.dates, (QList<DayDate>{{2015, 1, 8}, {2015, 1, 9}, {2015, 1, 11}}));
    EXPECT_EQ(search.chosen, (DayDate{2015, 1, 11}));
    ASSERT_EQ(search.model.rowCount(), 1);
    // The alarm recording arrives with kind 1.
    EXPECT_EQ(search.model.Rows()[0].recording->kind, 1);

    // Both folders of the 9th are searched.
    search.worker.SearchDay({2015, 1, 9});
    ASSERT_TRUE(search.WaitEnded(2));
    ASSERT_EQ(search.model.rowCount(), 2);
    EXPECT_EQ(search.model.Rows()[0].recording->start, kDay + 8 * kHour);
    EXPECT_EQ(search.model.Rows()[1].recording->start, kDay + 9 * kHour);
}

// Four channels with one start form a single period whose rows run in channel order. A later
// channel-5 file adds a fifth row after Refresh.
TEST_F(SearchWorkerTest, FourChannelFilesGiveFourRowsOfOnePeriod) {
    for (int channel = 0; channel < 4; ++channel) {
        card.Write("2015-01-09", channel, kDay + 10 * kHour);
    }
    Search search;
    search.worker.SearchLocation(card.Root());
    ASSERT_TRUE(search.WaitEnded(1));
    ASSERT_EQ(search.model.rowCount(), 4);
    for (int row = 0; row < 4; ++row) {
        EXPECT_EQ(search.model.Rows()[static_cast<size_t>(row)].recording,
                  search.model.Rows()[0].recording);
        EXPECT_EQ(search.model.Rows()[static_cast<size_t>(row)].Channel(), row);
    }
    EXPECT_EQ(search.shownRows, 4);

    card.Write("2015-01-09", 5, kDay + 11 * kHour);
    search.worker.Refresh();
    ASSERT_TRUE(search.WaitEnded(2));
    EXPECT_EQ(search.model.rowCount(), 5);
    EXPECT_EQ(search.shownRows, 8);
}

// Refresh is called on the first searchStarted. The search starts a second time and ends with 12
// rows and 12 stored periods, not twice as many.
TEST_F(SearchWorkerTest, RefreshDuringASearchStartsItAgain) {
    for (int i = 0; i < 12; ++i) {
        card.Write("2015-01-09", 0, kDay + i * 60, 1, mkcard::InfoMode::GpsAccel);
    }
    Search search(true);
    QObject::connect(
        &search.worker, &SearchWorker::searchStarted, &search.worker,
        [&] {
            if (search.started.count() == 1) {
                search.worker.Refresh();
            }
        },
        Qt::QueuedConnection);
    search.worker.SearchLocation(card.Root());
    ASSERT_TRUE(search.WaitEnded(2));
    EXPECT_EQ(search.started.count(), 2);
    EXPECT_EQ(search.model.rowCount(), 12);
    EXPECT_EQ(search.store.Size(), 12u);
    EXPECT_FALSE(search.worker.Searching());
}

// Stop is called on the first info read. All six rows are still listed, but fewer than six info
// reads arrive.
TEST_F(SearchWorkerTest, StopEndsTheSearchAndKeepsWhatWasFound) {
    for (int i = 0; i < 6; ++i) {
        card.Write("2015-01-09", 0, kDay + i * 60, 1, mkcard::InfoMode::GpsAccel);
    }
    Search search(true);
    QSignalSpy read(&search.worker, &SearchWorker::infoRead);
    QObject::connect(&search.worker, &SearchWorker::infoRead, &search.worker,
                     [&] { search.worker.Stop(); });
    search.worker.SearchLocation(card.Root());
    ASSERT_TRUE(search.WaitEnded(1));
    EXPECT_EQ(search.model.rowCount(), 6);
    EXPECT_LT(read.count(), 6);
}

// Runs the command-line tool on one file and parses its JSON array. On a timeout or nonzero exit
// it records a failure and returns an empty array, which the caller's
// ASSERT_FALSE(expected.empty()) then catches.
QJsonArray TarnctlFrames(const QString& path) {
    QProcess tarnctl;
    tarnctl.start(QStringLiteral(TARNVIEW_DIST_DIR "/tarnctl"),
                  {QStringLiteral("gps"), QStringLiteral("--json"), path});
    if (!tarnctl.waitForFinished(60000) || tarnctl.exitCode() != 0) {
        ADD_FAILURE() << "tarnctl gps failed";
        return {};
    }
    return QJsonDocument::fromJson(tarnctl.readAllStandardOutput()).array();
}

TEST_F(SearchWorkerTest, SpeedPointsOfTheInformationPassMatchTheCommandLineTool) {
    // The later period is written first so that it is found first.
    const QString late =
        card.Write("2015-01-09", 0, kDay + 10 * kHour + 30, 3, mkcard::InfoMode::GpsAccel);
    const QString early =
        card.Write("2015-01-09", 1, kDay + 10 * kHour, 4, mkcard::InfoMode::GpsAccel);
    Search search(true);
    search.worker.SearchLocation(card.Root());
    ASSERT_TRUE(search.WaitEnded(1));
    EXPECT_EQ(search.withGps, 2);

    std::map<qint64, int> expected;
    for (const QString& path : {early, late}) {
        for (const QJsonValue& value : TarnctlFrames(path)) {
            const QJsonObject frame = value.toObject();
            const QJsonObject gps = frame["gps"].toObject();
            // Only frames with a GPS object whose valid field is nonzero count. emplace keeps the
            // first frame of each second, just as drawn does below.
            if (!gps.isEmpty() && gps["valid"].toInt() != 0) {
                expected.emplace(frame["time_us"].toInteger() / 1000000,
                                 gps["speed"].toInt() / 100);
            }
        }
    }
    ASSERT_FALSE(expected.empty());
    std::map<qint64, int> drawn;
    for (const SpeedPoints::Point& point : search.speed.Points()) {
        drawn.emplace(point.time, point.value);
    }
    EXPECT_EQ(drawn, expected);
}

}  // namespace
}  // namespace tv
