// The day strip, the shared time axis, the channel timeline and the curves on real windows.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "player/widgets/CDlgDateTime.h"
#include "player/widgets/CWndChannelRecord.h"
#include "player/widgets/CWndSensor.h"
#include "player/widgets/CWndSpeedCurve.h"

namespace tv {
namespace {

// The same day is kept twice, as a QDate for WallSeconds and as a DayDate for the widgets, so both
// must change together.
const QDate kDate(2015, 1, 9);
const DayDate kDay{2015, 1, 9};

// Builds one recording that starts secondOfDay seconds into kDate and lasts the given seconds,
// with one file per channel; for example, Period(8 * 3600, 600, {0, 1}) covers 08:00 to 08:10 on
// channels 0 and 1.
RecordingPtr Period(int secondOfDay, int seconds, std::initializer_list<int> channels,
                    int kind = 0) {
    auto recording = std::make_shared<Recording>();
    recording->start = WallSeconds(kDate, secondOfDay);
    // The cast comes before the multiply so the length in milliseconds is worked in quint32: 600 s
    // gives 600000.
    recording->lengthMs = static_cast<quint32>(seconds) * 1000;
    recording->kind = kind;
    for (const int channel : channels) {
        recording->files.append({QStringLiteral("/c/%1.avi").arg(channel), channel, 0});
    }
    return recording;
}

template <typename W>
void Show(W& widget) {
    // A fixed 1000x260 size keeps the plot geometry, and so every pixel position the tests read,
    // the same on each run.
    widget.resize(1000, 260);
    widget.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget));
}

QColor PixelAt(QWidget& widget, QPoint at) {
    // Grabs the whole widget and reads one pixel, so colours are checked as they are actually
    // painted.
    return widget.grab().toImage().pixelColor(at);
}

TEST(ChannelRecordTest, DoubleClickPlaysTheTimeUnderTheCursorOnADayWithRecordings) {
    CWndChannelRecord timeline;
    Show(timeline);
    QSignalSpy play(&timeline, &CWndChannelRecord::playAt);
    timeline.SetDay(kDay);
    const QRect plot = timeline.PlotRect();
    // On the default whole-day scale, the middle of the plot is 43200 s.
    const QPoint at(plot.left() + plot.width() / 2, plot.center().y());  // 12:00
    QTest::mouseDClick(&timeline, Qt::LeftButton, {}, at);
    // Nothing is loaded yet, so no playAt signal is expected.
    EXPECT_EQ(play.count(), 0) << "an empty day plays nothing";

    timeline.Rebuild(kDay, {Period(8 * 3600, 600, {0, 1})});
    QTest::mouseDClick(&timeline, Qt::LeftButton, {}, at);
    ASSERT_EQ(play.count(), 1) << "no segment under the cursor, the request goes out all the same";
    const qint64 seconds = play.at(0).at(0).toLongLong();
    // The 90 s tolerance is about one pixel: 86400 s spread over a plot at most 1000 px wide is at
    // least 86 s per pixel.
    EXPECT_NEAR(static_cast<double>(seconds - WallSeconds(kDate)), 12 * 3600, 90);
}

TEST(ChannelRecordTest, MarkerTextIsTheDayPlusTheHoveredSecond) {
    CWndChannelRecord timeline;
    Show(timeline);
    // The first period starts at 08:00; the day keeps its zero time of day.
    timeline.Rebuild(kDay, {Period(8 * 3600, 600, {0})});
    const QRect plot = timeline.PlotRect();
    const int x = timeline.XOfSecond(10 * 3600);
    // Pressing at the x of 10:00 sets the hovered second near 36000.
    QTest::mousePress(&timeline, Qt::LeftButton, {}, QPoint(x, plot.center().y()));
    const double second = timeline.HoveredSecond();
    EXPECT_NEAR(second, 10 * 3600, 90);
    // The expected text truncates to whole seconds and pads each field to two digits, so 36000
    // becomes "10:00:00".
    const int s = static_cast<int>(second);
    EXPECT_EQ(timeline.MarkerText(), QStringLiteral("2015-01-09 %1:%2:%3")
                                         .arg(s / 3600, 2, 10, QLatin1Char('0'))
                                         .arg(s % 3600 / 60, 2, 10, QLatin1Char('0'))
                                         .arg(s % 60, 2, 10, QLatin1Char('0')));
    QTest::mouseRelease(&timeline, Qt::LeftButton, {}, QPoint(x, plot.center().y()));
}

TEST(ChannelRecordTest, RowsShowTheirSegmentsAndTheChannelCount) {
    CWndChannelRecord timeline;
    Show(timeline);
    timeline.Rebuild(kDay, {Period(6 * 3600, 4 * 3600, {0, 5})});
    // Rebuild with a period on channels 0 and 5 leaves the shown rows at 4.
    EXPECT_EQ(timeline.ShownRows(), 4);
    // Only asking ShownRowsFor about channel 5 widens the rows, here from 4 to 8.
    timeline.SetShownRows(ChannelTimeline::ShownRowsFor(4, *Period(0, 1, {0, 5})));
    EXPECT_EQ(timeline.ShownRows(), 8);
    // Going back to 4 rows gives the five equal bands (the combined row plus four) that the pixel
    // checks below assume.
    timeline.SetShownRows(4);
    // The short wait lets the repaint land before the widget is grabbed.
    QTest::qWait(20);
    // Rows: combined, "1".."4"; the period covers 06:00-10:00.
    const QRect plot = timeline.PlotRect();
    // The rows start below a header band whose height is the larger of 14 px and a font line, plus
    // 10 px.
    const QRect content =
        plot.adjusted(0, std::max(14, timeline.fontMetrics().height()) + 10, 0, 0);
    const int height = content.height() / 5;
    const int x = timeline.XOfSecond(8 * 3600);
    EXPECT_EQ(PixelAt(timeline, {x, content.top() + height / 2}), QColor(0xFF, 0xFF, 0xC7));
    // Row "1" is channel 0, which has a file in the period.
    EXPECT_EQ(PixelAt(timeline, {x, content.top() + height + height / 2}),
              ChannelTimeline::kNormal);
    // Row "2" is channel 1, which has no file, so it is not painted in the normal colour.
    EXPECT_NE(PixelAt(timeline, {x, content.top() + 2 * height + height / 2}),
              ChannelTimeline::kNormal);
    // At 12:00, past the 06:00–10:00 period, channel 0's row is empty too.
    EXPECT_NE(
        PixelAt(timeline, {timeline.XOfSecond(12 * 3600), content.top() + height + height / 2}),
        ChannelTimeline::kNormal);
}

TEST(CurveBaseTest, WheelZoomsAndShowsTheLevelForHalfASecond) {
    CWndChannelRecord timeline;
    Show(timeline);
    timeline.SetDay(kDay);
    timeline.SetPlayPosition(WallSeconds(kDate, 60));
    const QPoint centre = timeline.PlotRect().center();
    // Four notches of 120 units each step the zoom in four levels.
    for (int i = 0; i < 4; ++i) {
        QWheelEvent wheel(centre, timeline.mapToGlobal(centre), {}, {0, 120}, Qt::NoButton, {},
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(&timeline, &wheel);
    }
    EXPECT_STREQ(timeline.Scale().CurrentLevel().label, "1H");
    // The one-hour window 0–3600 holds the play position at 60 s.
    EXPECT_DOUBLE_EQ(timeline.Scale().Start(), 0);
    EXPECT_DOUBLE_EQ(timeline.Scale().End(), 3600);
    EXPECT_TRUE(timeline.ZoomLabelShown());
    // Waits past kZoomLabelMs, with a 200 ms margin, so the label has had time to hide.
    QTest::qWait(CWndCurveBase::kZoomLabelMs + 200);
    EXPECT_FALSE(timeline.ZoomLabelShown());
    // Another day's position leaves the marker alone.
    timeline.SetPlayPosition(WallSeconds(kDate.addDays(1), 1800));
    EXPECT_EQ(timeline.Scale().Current(), 60);
    // Sliding by 85600 would put the end at 3600 + 85600 = 89200; the check is that the end stays
    // at the day's 86400.
    timeline.Slide(85600);
    EXPECT_DOUBLE_EQ(timeline.Scale().End(), 86400);
}

TEST(DayStripWidgetTest, ButtonsWrapYearsAndMarkedDaysAreChosen) {
    CDlgDateTime strip;
    Show(strip);
    strip.MoveTo({1900, 1, 9});
    QSignalSpy changed(&strip, &CDlgDateTime::dayChanged);
    // Going down from 1900 wraps to 2200, and going up from 2200 wraps back to 1900.
    QTest::mouseClick(strip.YearDownButton(), Qt::LeftButton);
    EXPECT_EQ(strip.Strip().Year(), 2200);
    QTest::mouseClick(strip.YearUpButton(), Qt::LeftButton);
    EXPECT_EQ(strip.Strip().Year(), 1900);
    EXPECT_EQ(strip.Selected(), (DayDate{1900, 1, 9})) << "the marked day of the month";
    // One dayChanged per year button.
    EXPECT_EQ(changed.count(), 2);

    strip.SetMarks({{2015, 1, 9}, {2015, 1, 20}});
    strip.MoveTo({2015, 1, 9});
    QTest::mouseClick(&strip, Qt::LeftButton, {}, strip.DayCell(10).center());
    EXPECT_EQ(changed.count(), 2) << "an unmarked day does nothing";
    QTest::mouseClick(&strip, Qt::LeftButton, {}, strip.DayCell(20).center());
    EXPECT_EQ(changed.count(), 3);
    EXPECT_EQ(strip.Selected(), (DayDate{2015, 1, 20}));
    const QRect marked = strip.DayCell(9);
    const QRect selected = strip.DayCell(20);
    // Each pixel is read 3 px inside the cell's corner; the marked and the selected cell fill with
    // different colours.
    EXPECT_EQ(PixelAt(strip, marked.topLeft() + QPoint(3, 3)), QColor(0x83, 0x0B, 0x0C));
    EXPECT_EQ(PixelAt(strip, selected.topLeft() + QPoint(3, 3)), QColor(0xFF, 0x00, 0x00));
    // Day 32 has no cell, so its rect is null.
    EXPECT_TRUE(strip.DayCell(32).isNull());
    // Cells share the area; the remainder widens the first ones.
    EXPECT_EQ(strip.DayCell(1).left(), CDlgDateTime::kDayAreaLeft);
    // The last day's cell must still fit inside the widget.
    EXPECT_LE(strip.DayCell(31).right(), strip.width());
}

TEST(SpeedCurveTest, UnitIsConvertedWhenDrawnAndPointsStayAsRead) {
    CWndSpeedCurve curve;
    Show(curve);
    curve.SetDay(kDay);
    curve.Points().Add(WallSeconds(kDate, 3600), 100, SpeedPoints::Kmh);
    curve.Points().Add(WallSeconds(kDate, 7200), 100, SpeedPoints::Kmh);
    // Switching the unit back and forth leaves the stored 100 as read in km/h; only the drawing
    // converts it.
    curve.SetUnit(SpeedPoints::Mph);
    curve.SetUnit(SpeedPoints::Kmh);
    curve.SetUnit(SpeedPoints::Mph);
    EXPECT_EQ(curve.Points().Points()[0].value, 100);
    EXPECT_EQ(curve.UnitLabel(), QStringLiteral("MPH"));
    QTest::qWait(20);
    // The line at 62 (mph) between the two points.
    const int x = curve.XOfSecond(5400);
    // 100 km/h is about 62.14 mph, drawn at 62; the two equal points make a flat line, so it
    // crosses 01:30 at that height.
    EXPECT_EQ(PixelAt(curve, {x, curve.YOf(62)}), QColor(0x1C, 0x7C, 0x32));
    // Hovering shows the speed at the cursor's time.
    const QPoint hover(curve.XOfSecond(3700), curve.PlotRect().center().y());
    // A move with no button held counts as hovering.
    QMouseEvent move(QEvent::MouseMove, hover, curve.mapToGlobal(hover), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(&curve, &move);
    EXPECT_TRUE(curve.MarkerText().endsWith(QStringLiteral("62 MPH")))
        << curve.MarkerText().toStdString();
    // A 151 km/h sample raises the top of the axis to 200.
    curve.Points().Add(WallSeconds(kDate, 7300), 151, SpeedPoints::Kmh);
    EXPECT_EQ(curve.RangeMax(), 200);
}

TEST(SpeedCurveTest, RightDragShowsTheRangesStatistics) {
    CWndSpeedCurve curve;
    Show(curve);
    curve.SetDay(kDay);
    std::vector<TrackStore::Point> track;
    // 61 fixes, one a minute from 01:00 to 02:00; the test expects a speed of 6000 to come out as
    // 60 km/h.
    for (int i = 0; i <= 3600; i += 60) {
        GpsBlock block;
        block.valid = 1;
        // The integer i / 60 steps from 0 to 60, so each fix is 0.01° of latitude further on; the
        // 60 steps make about 66.72 km.
        block.latitude = 45.0 + i / 60 * 0.01;
        block.speed = 6000;
        // Fix times are in microseconds: wall seconds × 1000000.
        track.push_back({static_cast<quint64>(WallSeconds(kDate, 3600 + i)) * 1000000, block});
    }
    curve.AddPositions(track);
    QSignalSpy selected(&curve, &CWndSpeedCurve::rangeSelected);
    const int y = curve.PlotRect().center().y();
    // The drag runs from 3000 s to 8000 s, a span of 5000 s that covers the whole track between
    // 3600 and 7200 s.
    QTest::mousePress(&curve, Qt::RightButton, {}, {curve.XOfSecond(3000), y});
    // The move carries the held right button, so the widget treats it as a drag and not a hover.
    QMouseEvent move(QEvent::MouseMove, QPointF(curve.XOfSecond(8000), y),
                     curve.mapToGlobal(QPointF(curve.XOfSecond(8000), y)), Qt::NoButton,
                     Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(&curve, &move);
    QTest::mouseRelease(&curve, Qt::RightButton, {}, {curve.XOfSecond(8000), y});
    ASSERT_EQ(selected.count(), 1);
    const std::optional<RangeStats> stats = curve.Selection();
    ASSERT_TRUE(stats);
    EXPECT_NEAR(static_cast<double>(stats->seconds), 5000, 200);  // a pixel is a few minutes
    EXPECT_EQ(stats->positions, 61);
    EXPECT_NEAR(stats->kilometres, 60 * 1.111949, 0.01);
    EXPECT_DOUBLE_EQ(stats->maximumKmh, 60);
    EXPECT_TRUE(curve.SelectionText().contains(QStringLiteral("66.72 km")))
        << curve.SelectionText().toStdString();
}

TEST(SensorCurveTest, TwoGIsTheTopLineAndOtherDaysAreNotDrawn) {
    CWndSensor sensor;
    Show(sensor);
    sensor.SetDay(kDay);
    sensor.Samples().SetDisplayedDay(WallSeconds(kDate));
    const QRect content =
        sensor.PlotRect().adjusted(0, std::max(14, sensor.fontMetrics().height()) + 10, 0, 0);
    // ±2048 map exactly to the top and bottom of the rows area below the header band.
    EXPECT_EQ(sensor.YOf(2048), content.top());
    EXPECT_EQ(sensor.YOf(-2048), content.bottom());
    // Two equal samples give flat lines at 1024 and −1024 for the first and third values; the
    // middle 0 is not checked.
    sensor.Samples().Add(WallSeconds(kDate, 3600), 1024, 0, -1024);
    sensor.Samples().Add(WallSeconds(kDate, 7200), 1024, 0, -1024);
    QTest::qWait(20);
    const int x = sensor.XOfSecond(5400);
    EXPECT_EQ(PixelAt(sensor, {x, sensor.YOf(1024)}), QColor(0x14, 0x14, 0xE6));
    EXPECT_EQ(PixelAt(sensor, {x, sensor.YOf(-1024)}), QColor(0x1C, 0x7C, 0x32));
    // A sample dated on the next day leaves Current() false.
    sensor.Samples().Add(WallSeconds(kDate.addDays(1), 10), 5, 5, 5);
    EXPECT_FALSE(sensor.Samples().Current());
}

}  // namespace
}  // namespace tv
