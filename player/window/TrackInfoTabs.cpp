/*
 * Builds the bottom pane's tabs and passes data on to them. The constructor creates the timeline,
 * speed curve, sensor curve and oil page as children of the tab widget but adds only the first
 * three as tabs. It joins their three playAt signals into one and connects the timeline's dayShown
 * to ShowDay, so the curves follow the day the timeline shows. The slots convert recorder times
 * from microseconds to whole seconds, push values into the curves' stores and repaint where a
 * current value changed.
 */
#include "TrackInfoTabs.h"

#include <QTabWidget>

#include "CDlgTrackOil.h"
#include "CDlgTrackTime.h"
#include "player/app/UiText.h"
#include "player/models/SensorDays.h"
#include "player/widgets/CDlgDateTime.h"
#include "player/widgets/CWndChannelRecord.h"
#include "player/widgets/CWndSensor.h"
#include "player/widgets/CWndSpeedCurve.h"

namespace tv {

namespace {
// Numbers passed to UiText; TextOr falls back to the English text when UiText returns an empty
// string.
constexpr int kTextTimeline = 10203;
constexpr int kTextSpeed = 10204;
constexpr int kTextAcceleration = 10205;
constexpr qint64 kMicro = 1000000;

QString TextOr(int number, const char* fallback) {
    const QString text = UiText(number);
    return text.isEmpty() ? QString::fromUtf8(fallback) : text;
}
}  // namespace

TrackInfoTabs::TrackInfoTabs(QTabWidget* tabs, QObject* parent)
    : QObject(parent),
      tabs_(tabs),
      time_(new CDlgTrackTime(tabs)),
      speed_(new CWndSpeedCurve(tabs)),
      sensor_(new CWndSensor(tabs)),
      oil_(new CDlgTrackOil(tabs)) {
    // Tabs are added with empty titles; Relabel fills them, and it can run again when the language
    // changes.
    tabs_->addTab(time_, QString());
    tabs_->addTab(speed_, QString());
    tabs_->addTab(sensor_, QString());
    // The timeline tab is the one shown first.
    tabs_->setCurrentWidget(time_);
    connect(time_, &CDlgTrackTime::playAt, this, &TrackInfoTabs::playAt);
    connect(speed_, &CWndSpeedCurve::playAt, this, &TrackInfoTabs::playAt);
    connect(sensor_, &CWndSensor::playAt, this, &TrackInfoTabs::playAt);
    connect(time_, &CDlgTrackTime::dayShown, this, &TrackInfoTabs::ShowDay);
    Relabel();
}

void TrackInfoTabs::Relabel() {
    // indexOf looks up each page's position, so the titles stay correct whatever the tab order is.
    tabs_->setTabText(tabs_->indexOf(time_), TextOr(kTextTimeline, "Timeline"));
    tabs_->setTabText(tabs_->indexOf(speed_), TextOr(kTextSpeed, "Speed"));
    tabs_->setTabText(tabs_->indexOf(sensor_), TextOr(kTextAcceleration, "Acceleration"));
}

void TrackInfoTabs::SetImageFolders(const QString& themeFolder, const QString& sliderFolder) {
    time_->Strip()->SetImageFolder(themeFolder);
    time_->Timeline()->SetImageFolders(themeFolder, sliderFolder);
    speed_->SetImageFolders(themeFolder, sliderFolder);
    sensor_->SetImageFolders(themeFolder, sliderFolder);
}

void TrackInfoTabs::SetLabelWidth(int width) {
    time_->Timeline()->SetLabelWidth(width);
    speed_->SetLabelWidth(width);
    sensor_->SetLabelWidth(width);
}

void TrackInfoTabs::ShowDay(qint64 dayStart) {
    // The curves get the day as a DayDate, while the sensor samples also keep the raw day start in
    // seconds.
    const DayDate day = DayOfSeconds(dayStart);
    speed_->SetDay(day);
    sensor_->SetDay(day);
    sensor_->Samples().SetDisplayedDay(dayStart);
    sensor_->update();
}

void TrackInfoTabs::addVehicleData(const std::vector<TrackStore::Point>& track,
                                   const std::vector<AccelStore::Sample>& accel) {
    for (const TrackStore::Point& point : track) {
        // Times are cut to whole seconds by integer division (timeUs 5,000,000 gives 5). The speed
        // is divided by 100, and speedUnit 2 selects Mph while any other value selects Kmh.
        speed_->Points().Add(static_cast<qint64>(point.timeUs / kMicro), point.block.speed / 100,
                             point.block.speedUnit == 2 ? SpeedPoints::Mph : SpeedPoints::Kmh);
    }
    // Positions are handed over as a whole track, apart from the per-point speed values.
    speed_->AddPositions(track);
    for (const AccelStore::Sample& sample : accel) {
        sensor_->Samples().Add(static_cast<qint64>(sample.timeUs / kMicro), sample.x, sample.y,
                               sample.z);
    }
}

void TrackInfoTabs::clearCurves() {
    // The oil page's events are cleared too, so no data from the previous list survives.
    oil_->clearEvents();
    speed_->Points().Clear();
    speed_->ClearPositions();
    sensor_->Samples().Clear();
    speed_->update();
    sensor_->update();
}

void TrackInfoTabs::currentPosition(const GpsBlock& block, quint64 microseconds) {
    speed_->Points().SetCurrent(static_cast<qint64>(microseconds / kMicro), block.speed / 100,
                                block.speedUnit == 2 ? SpeedPoints::Mph : SpeedPoints::Kmh);
    speed_->update();
}

void TrackInfoTabs::currentSensor(const SensorRecord& record, quint64 microseconds) {
    // A zero divisor would divide by zero, so the record is dropped and the current sample is left
    // unchanged.
    if (record.divisor == 0) {
        return;
    }
    // Each axis is scaled by 1024 / divisor: x 512 with divisor 256 gives 2048.
    sensor_->Samples().SetCurrent(
        static_cast<qint64>(microseconds / kMicro), record.x * 1024 / record.divisor,
        record.y * 1024 / record.divisor, record.z * 1024 / record.divisor);
    sensor_->update();
}

void TrackInfoTabs::setSpeedUnit(int unit) {
    speed_->SetUnit(unit);
}

void TrackInfoTabs::setPlayPosition(qint64 seconds) {
    // All three views move their play marker to the same second.
    time_->setPlayPosition(seconds);
    speed_->SetPlayPosition(seconds);
    sensor_->SetPlayPosition(seconds);
}

void TrackInfoTabs::addEvent(const EventRecord& event) {
    oil_->addEvent(event);
}

void TrackInfoTabs::setPlaySetStart(qint64 seconds) {
    // The oil page gets the start of the period, and the timeline jumps to the day that contains
    // it.
    oil_->setPeriodStart(seconds);
    time_->moveToDay(DayOfSeconds(seconds));
}

void TrackInfoTabs::infoPassRunning(bool running) {
    // Repainting happens only when the pass ends; while it runs, the data gathers without redraws.
    if (!running) {
        speed_->update();
        sensor_->update();
    }
}

}  // namespace tv
