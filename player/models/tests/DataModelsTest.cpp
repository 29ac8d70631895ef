// The timeline's and curves' data: zoom table, day strip, speed points, sensor days, rows.
#include <gtest/gtest.h>

#include <iterator>
#include <string>

#include "player/models/ChannelTimeline.h"
#include "player/models/DayStrip.h"
#include "player/models/EventList.h"
#include "player/models/FileListModel.h"
#include "player/models/RangeStats.h"
#include "player/models/RecordingStore.h"
#include "player/models/SensorDays.h"
#include "player/models/SpeedPoints.h"
#include "player/models/TimeScale.h"

namespace tv {
namespace {

// Each ZoomIn from the 24H start finds current 60 inside the window and below half a span, so
// start becomes 0. The levels 12H, 6H, 3H and 1H therefore each run from 0 to their span.
TEST(TimeScaleTest, FourZoomInsAroundOneMinutePastMidnightGiveTheFirstHour) {
    TimeScale scale;
    scale.SetCurrent(60);
    for (int i = 0; i < 4; ++i) {
        scale.ZoomIn();
    }
    EXPECT_STREQ(scale.CurrentLevel().label, "1H");
    EXPECT_DOUBLE_EQ(scale.Start(), 0);
    EXPECT_DOUBLE_EQ(scale.End(), 3600);
}

TEST(TimeScaleTest, ZoomKeepsTheWindowInsideTheDay) {
    TimeScale scale;
    scale.SetCurrent(86000);
    scale.ZoomIn();  // 12H around 86 000 would end after midnight
    EXPECT_DOUBLE_EQ(scale.End(), 86400);
    EXPECT_DOUBLE_EQ(scale.Start(), 86400 - 43200);
    // Current time outside the window: centred on the old window.
    scale.SetCurrent(0);
    scale.ZoomIn();
    // 0 lies outside 43 200-86 400, so the 6H window centres on 64 800 and starts at 54 000.
    EXPECT_DOUBLE_EQ(scale.Start(), (43200 + 86400) / 2.0 - 10800);
    for (int i = 0; i < 10; ++i) {
        scale.ZoomIn();
    }
    EXPECT_EQ(scale.LevelIndex(), 0);
    for (int i = 0; i < 10; ++i) {
        scale.ZoomOut();
    }
    EXPECT_EQ(scale.LevelIndex(), 7);
    // At 24H the span is the whole day, so Place clamps any start to 0-86 400.
    EXPECT_DOUBLE_EQ(scale.Start(), 0);
    EXPECT_DOUBLE_EQ(scale.End(), 86400);
}

TEST(TimeScaleTest, SliderMovesTheWindowsEnd) {
    TimeScale scale;
    scale.SetCurrent(0);
    for (int i = 0; i < 4; ++i) {
        scale.ZoomIn();
    }
    EXPECT_TRUE(scale.Slide(85600));  // past 0.99 of the day: the end of the day
    EXPECT_DOUBLE_EQ(scale.End(), 86400);
    EXPECT_DOUBLE_EQ(scale.Start(), 86400 - 3600);
    // The shift is 1 000 - 86 400, which puts the start at -2 600; Slide sets that to 0, giving
    // 0-3 600.
    EXPECT_TRUE(scale.Slide(1000));
    EXPECT_DOUBLE_EQ(scale.Start(), 0);
    EXPECT_DOUBLE_EQ(scale.End(), 3600);
    // The end is already 3 600, so the shift is zero and nothing changes.
    EXPECT_FALSE(scale.Slide(3600));
}

TEST(TimeScaleTest, TicksFollowTheLevelTable) {
    struct Case {
        int level;
        int majorStep;
        int minorStep;
        const char* label;
    };
    // Level 4 has majors of 10 800 / 9 = 1 200 s and minors of 1 200 / 10 = 120 s, so the second
    // major at 1 200 s reads 00:20. Levels 5-7 label whole hours only.
    const Case cases[] = {{0, 60, 10, "00:01"},  {1, 60, 10, "00:01"},    {2, 180, 30, "00:03"},
                          {3, 360, 60, "00:06"}, {4, 1200, 120, "00:20"}, {5, 3600, 600, "01"},
                          {6, 3600, 600, "01"},  {7, 7200, 3600, "02"}};
    for (const Case& c : cases) {
        TimeScale scale;
        // A fresh scale starts at level 7 with current 0, so each ZoomIn leaves the window at 0 to
        // the level's span and majors[0] is 0.
        while (scale.LevelIndex() > c.level) {
            scale.ZoomIn();
        }
        EXPECT_EQ(scale.CurrentLevel().MajorStep(), c.majorStep) << c.level;
        EXPECT_EQ(scale.CurrentLevel().MinorStep(), c.minorStep) << c.level;
        const std::vector<int> majors = scale.MajorTicks();
        ASSERT_GE(majors.size(), 2u);
        EXPECT_EQ(majors[1] - majors[0], c.majorStep);
        EXPECT_EQ(scale.Label(majors[0] + c.majorStep), QString::fromLatin1(c.label)) << c.level;
    }
}

// Expected: stepping below 1900 wraps to 2200 and back again, and the selection goes to day 1.
// Months wrap between 12 and 1 without changing the year.
TEST(DayStripTest, YearsWrapBetween1900And2200) {
    DayStrip strip(1900, 1, 5);
    strip.YearDown();
    EXPECT_EQ(strip.Year(), 2200);
    EXPECT_EQ(strip.Selected(), 1);
    strip.YearUp();
    EXPECT_EQ(strip.Year(), 1900);
    DayStrip december(2015, 12, 1);
    december.MonthUp();
    EXPECT_EQ(december.Year(), 2015);
    EXPECT_EQ(december.Month(), 1);
    december.MonthDown();
    EXPECT_EQ(december.Month(), 12);
}

TEST(DayStripTest, MarkedDaysAreSelectedAndClickable) {
    DayStrip strip(2015, 1, 1);
    // The marks are out of order and span two months; only January 9 belongs to the month shown.
    strip.SetMarks({{2015, 2, 14}, {2015, 2, 3}, {2015, 1, 9}});
    EXPECT_FALSE(strip.Click(10));
    EXPECT_TRUE(strip.Click(9));
    EXPECT_EQ(strip.Selected(), 9);
    strip.MonthUp();
    EXPECT_EQ(strip.Selected(), 14) << "first marked day of the month in list order";
    EXPECT_FALSE(strip.Click(31)) << "February has no 31st";
}

TEST(DayStripTest, CalendarRules) {
    // 2000 is a leap year as a multiple of 400, 1900 is not because it is a plain century, and
    // 2016 is a leap year.
    EXPECT_EQ(DayStrip::DaysIn(2000, 2), 29);
    EXPECT_EQ(DayStrip::DaysIn(1900, 2), 28);
    EXPECT_EQ(DayStrip::DaysIn(2016, 2), 29);
    EXPECT_EQ(DayStrip::DaysIn(2015, 4), 30);
    for (const QDate& date : {QDate(2015, 1, 9), QDate(2000, 2, 29), QDate(1900, 1, 1),
                              QDate(2200, 12, 31), QDate(2026, 3, 1)}) {
        // QDate::dayOfWeek counts Monday as 1, so Weekday is expected to count Monday as 0, and
        // WeekdayText(4) then names Friday.
        EXPECT_EQ(DayStrip::Weekday(date.year(), date.month(), date.day()), date.dayOfWeek() - 1)
            << date.toString(Qt::ISODate).toStdString();
    }
    EXPECT_EQ(DayStrip::WeekdayText(4), QStringLiteral("Fr"));
}

TEST(SpeedPointsTest, RangeGrowsToTheNextMultipleOfFifty) {
    struct Case {
        int speed;
        int range;
    };
    SpeedPoints points;
    qint64 t = 0;
    // Traced through Add: 151 gives (151 - 51) / 50 * 50 + 100 = 200, the later 120 gives 150
    // again, and 90 leaves the range at 150.
    for (const Case c : {Case{50, 100}, Case{100, 100}, Case{101, 150}, Case{150, 150},
                         Case{151, 200}, Case{120, 150}, Case{90, 150}}) {
        points.Add(++t, c.speed, SpeedPoints::Kmh);
        EXPECT_EQ(points.RangeMax(), c.range) << c.speed;
    }
    points.Clear();
    EXPECT_EQ(points.RangeMax(), 100);
}

TEST(SpeedPointsTest, PointsKeepTimeOrderAndTheirUnit) {
    SpeedPoints points;
    points.Add(100, 30, SpeedPoints::Kmh);
    points.Add(50, 20, SpeedPoints::Kmh);   // an earlier period found later
    points.Add(100, 99, SpeedPoints::Kmh);  // same time: only the current point
    const std::vector<SpeedPoints::Point> kept = points.Points();
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[0].time, 50);
    EXPECT_EQ(kept[1].value, 30);
    EXPECT_EQ(points.Current()->value, 99);

    points.Add(200, 100, SpeedPoints::Kmh);
    // The stored 100 km/h read in mph is 100 / 1.609 = 62.15, truncated to 62.
    EXPECT_EQ(points.ValueAt(200, SpeedPoints::Mph), 62);
    EXPECT_EQ(points.ValueAt(200, SpeedPoints::Kmh), 100) << "switching back loses nothing";
    // There is no point at 150, so the point at 100 answers. At 10 no point precedes the time.
    EXPECT_EQ(points.ValueAt(150, SpeedPoints::Kmh), 30);
    EXPECT_EQ(points.ValueAt(10, SpeedPoints::Kmh), std::nullopt);
    // 62 mph converted back gives 99.76, truncated to 99; keeping the recorded unit avoids this
    // loss.
    EXPECT_EQ(SpeedPoints::Convert(62, SpeedPoints::Mph, SpeedPoints::Kmh), 99);
}

TEST(SensorDaysTest, SamplesAreKeptPerDay) {
    SensorDays sensor;
    // A multiple of 86 400, so it is its own day start and the offsets below are seconds of that
    // day.
    const qint64 day = 86400 * 20000;
    sensor.SetDisplayedDay(day);
    // This sample opens the displayed day, so it becomes current at once.
    sensor.Add(day + 10, 2048, -2048, 0);
    sensor.Add(day + 5, 1, 2, 3);
    ASSERT_TRUE(sensor.Current());
    EXPECT_EQ(sensor.Current()->second, 5);
    const auto samples = sensor.SamplesOf(day);
    ASSERT_EQ(samples.size(), 2u);
    EXPECT_EQ(samples[0].second, 5);
    EXPECT_EQ(samples[1].x, 2048);
    sensor.Add(day + 86400 + 3, 7, 7, 7);  // another day: stored, current hidden
    EXPECT_FALSE(sensor.Current());
    EXPECT_EQ(sensor.SamplesOf(day + 86400).size(), 1u);
    // This day holds samples at 5 and 10, and the last one at or before 7 is the one at 5.
    EXPECT_EQ(sensor.SampleAt(day + 7)->second, 5);
    // Back on the displayed day, SetCurrent shows a current sample again.
    sensor.SetCurrent(day + 20, 1, 1, 1);
    EXPECT_EQ(sensor.Current()->second, 20);
}

// Builds a period with the given start, a 90 s length and one file for each channel listed.
RecordingPtr Period(qint64 start, std::initializer_list<int> channels, int kind = 0) {
    auto recording = std::make_shared<Recording>();
    recording->start = start;
    recording->lengthMs = 90000;
    recording->kind = kind;
    for (const int channel : channels) {
        recording->files.append({QStringLiteral("/c/%1.avi").arg(channel), channel, 0});
    }
    return recording;
}

TEST(RecordingStoreTest, EqualStartsKeepArrivalOrder) {
    RecordingStore store;
    const auto a = Period(100, {0});
    const auto b = Period(50, {1});
    const auto c = Period(100, {2});
    const auto d = Period(75, {3});
    for (const auto& period : {a, b, c, d}) {
        store.Insert(period);
    }
    // Sorted by start, with a and c sharing 100 and keeping their insert order.
    EXPECT_EQ(store.Recordings(), (std::vector<RecordingPtr>{b, d, a, c}));
    EXPECT_TRUE(store.AddDay({{2015, 1, 9}, "/a/", false}));
    // Expected: a second path for a known date returns false but is still counted in Days(), while
    // Dates() lists each date once in ascending order.
    EXPECT_FALSE(store.AddDay({{2015, 1, 9}, "/a/video/", false}));
    EXPECT_TRUE(store.AddDay({{2014, 1, 9}, "/b/", false}));
    EXPECT_EQ(store.Dates(), (QList<DayDate>{{2014, 1, 9}, {2015, 1, 9}}));
    EXPECT_EQ(store.Days().size(), 3);
}

TEST(FileListModelTest, OneRowPerChannelFileSharingItsPeriod) {
    FileListModel model(false);
    const auto four = Period(WallSeconds(QDate(2015, 1, 9), 36000), {0, 1, 2, 3}, 1);
    // Five rows are expected: four for the four-channel period and one for the second period.
    model.Append({four, Period(WallSeconds(QDate(2015, 1, 9), 36100), {0})});
    ASSERT_EQ(model.rowCount(), 5);
    EXPECT_EQ(model.PeriodCount(), 2);
    for (int row = 0; row < 4; ++row) {
        EXPECT_EQ(model.Rows()[static_cast<size_t>(row)].recording, four);
        EXPECT_EQ(model.data(model.index(row, FileListModel::Camera), Qt::DisplayRole).toString(),
                  QStringLiteral("CH%1").arg(row + 1));
    }
    // The Number column counts rows from 1.
    EXPECT_EQ(model.data(model.index(4, FileListModel::Number), Qt::DisplayRole).toString(), "5");
    // 36 000 s into the day is 10:00:00, 90 000 ms reads as 90 s, and kind 1 reads as Alarm.
    EXPECT_EQ(model.data(model.index(0, FileListModel::Start), Qt::DisplayRole).toString(),
              "2015-01-09 10:00:00");
    EXPECT_EQ(model.data(model.index(0, FileListModel::Length), Qt::DisplayRole).toString(),
              "90 s");
    EXPECT_EQ(model.data(model.index(0, FileListModel::KindOrNote), Qt::DisplayRole).toString(),
              "Alarm");
    // Marking row 1 as playing is expected to turn only that row's background yellow.
    model.SetPlaying({1});
    EXPECT_EQ(model.data(model.index(1, 0), Qt::BackgroundRole).value<QColor>(),
              FileListModel::kYellow);
    EXPECT_EQ(model.data(model.index(0, 0), Qt::BackgroundRole).value<QColor>(),
              FileListModel::kWhite);
}

TEST(ChannelTimelineTest, RowsAndShownRowCount) {
    // Expected: a channel number of 5 lifts four shown rows to eight, channels 0-3 keep four rows,
    // and eight rows stay eight.
    EXPECT_EQ(ChannelTimeline::ShownRowsFor(4, *Period(0, {0, 5})), 8);
    EXPECT_EQ(ChannelTimeline::ShownRowsFor(4, *Period(0, {0, 3})), 4);
    EXPECT_EQ(ChannelTimeline::ShownRowsFor(8, *Period(0, {0})), 8);
    const qint64 day = WallSeconds(QDate(2015, 1, 9));
    ChannelTimeline timeline;
    // The first period starts 30 s before midnight, the second is on channel 17 with kind 2, and
    // the third starts exactly at the next midnight.
    timeline.Rebuild({2015, 1, 9}, {Period(day + 86370, {0, 5}, 0), Period(day + 3600, {17}, 2),
                                    Period(day + 86400, {1})});
    ASSERT_EQ(timeline.Combined().size(), 2u);
    // The combined bar runs to 86 370 + 90 = 86 460, past the day's end.
    EXPECT_EQ(timeline.Combined()[0].start, 86370);
    EXPECT_EQ(timeline.Combined()[0].end, 86460);
    EXPECT_EQ(timeline.Combined()[1].colour, ChannelTimeline::kAlarm);
    EXPECT_EQ(timeline.Row(0).size(), 1u);
    EXPECT_EQ(timeline.Row(5).size(), 1u);
    EXPECT_TRUE(timeline.Row(1).empty()) << "next day's period";
    // Row(17) is expected to be empty even though channel 17 has a period that day.
    EXPECT_TRUE(timeline.Row(17).empty());
}

}  // namespace
}  // namespace tv

namespace tv {
namespace {

TEST(RangeStatsTest, DurationDistanceAndSpeedsOfARange) {
    // Northwards along a meridian, 0.001 degree (about 111 m) a second: about 400 km/h.
    std::vector<TrackStore::Point> points;
    for (int i = 0; i <= 10; ++i) {
        GpsBlock block;
        block.valid = i == 5 ? 0 : 1;  // a position without fix is left out
        block.latitude = 45.0 + i * 0.001;
        block.longitude = 7.0;
        block.speed = static_cast<quint16>((100 + i) * 100);
        block.speedUnit = i == 10 ? 2 : 1;  // the last one in mph
        points.push_back({static_cast<quint64>(1000 + i) * 1000000, block});
    }
    // The bounds are given high first. 1002-1008 is 6 s and seven positions, less the one without
    // a fix at 1005.
    const RangeStats stats = RangeStats::Of(points, 1008, 1002);
    EXPECT_EQ(stats.seconds, 6);
    EXPECT_EQ(stats.positions, 6);  // 1002-1008 without 1005
    // Three legs of 0.002 degree each, at 0.1111949 km per 0.001 degree on a 6 371.0088 km radius,
    // around the skipped point.
    EXPECT_NEAR(stats.kilometres, 6 * 0.1111949, 0.001);
    // 0.667 km over 6 s is about 400 km/h.
    EXPECT_NEAR(stats.averageKmh, 6 * 0.1111949 / (6 / 3600.0), 1);
    // The largest speed in the range is the 10 800 of i = 8, expected as 108 km/h.
    EXPECT_DOUBLE_EQ(stats.maximumKmh, 108);
    // Over the whole range the last point, 110 mph, converts to about 177 km/h and beats every
    // km/h value.
    EXPECT_NEAR(RangeStats::Of(points, 1000, 1010).maximumKmh, 110 * 1.609, 1e-9);
    EXPECT_EQ(RangeStats::Of(points, 2000, 3000).positions, 0);
    // Half a great circle, which is pi times the radius.
    EXPECT_NEAR(RangeStats::Distance(0, 0, 0, 180), 3.14159265 * 6371.0088, 0.01);
}

}  // namespace
}  // namespace tv

namespace tv {
namespace {

EventRecord EventAt(int year, int month, int weekday, int day, int hour, int minute, int second,
                    uint8_t tag) {
    EventRecord event;
    // Eight 16-bit words, each stored low byte first, ending with a zero pad word.
    const int words[] = {year, month, weekday, day, hour, minute, second, 0};
    for (size_t i = 0; i < std::size(words); ++i) {
        event.bytes[2 * i] = static_cast<uint8_t>(words[i] & 0xFF);
        event.bytes[2 * i + 1] = static_cast<uint8_t>(words[i] >> 8);
    }
    // The last byte carries a tag letter, used to read back the order.
    event.bytes[EventRecord::kSize - 1] = tag;
    return event;
}

// Events are kept in time order as they arrive; equal times keep their arrival order and the
// weekday word plays no part.
TEST(EventListTest, ANewEventGoesBeforeTheFirstLaterOne) {
    EventList list;
    list.Insert(EventAt(2026, 3, 6, 14, 10, 0, 5, 'a'));
    list.Insert(EventAt(2026, 3, 6, 14, 9, 59, 59, 'b'));
    // Same time as a but a different weekday word, so it goes after a.
    list.Insert(EventAt(2026, 3, 0, 14, 10, 0, 5, 'c'));
    // An earlier year, so it goes first.
    list.Insert(EventAt(2025, 12, 3, 31, 23, 59, 59, 'd'));
    list.Insert(EventAt(2026, 3, 6, 14, 10, 0, 6, 'e'));
    std::string order;
    for (const EventRecord& event : list.Events()) {
        order += static_cast<char>(event.bytes[EventRecord::kSize - 1]);
    }
    // d comes first, then b at 09:59:59, then a and c in arrival order, then e at 10:00:06.
    EXPECT_EQ(order, "dbace");
    list.Clear();
    EXPECT_TRUE(list.Events().empty());
}

}  // namespace
}  // namespace tv
