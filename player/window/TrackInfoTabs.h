#pragma once

#include <QObject>
#include <QString>

#include <vector>

#include "player/models/AccelStore.h"
#include "player/models/GpsBlock.h"
#include "player/models/SensorRecord.h"
#include "player/models/TrackStore.h"

class QTabWidget;
class QWidget;

namespace tv {

class CDlgTrackTime;
class CWndSensor;
class CWndSpeedCurve;

// The bottom pane's tabs: the timeline, the speed curve and the acceleration curve (and a hidden
// fourth page kept for the recorder's oil data). Fed by the file list's information pass and by
// playback; the tabs' double clicks come out as one play request.
class TrackInfoTabs : public QObject {
    Q_OBJECT
  public:
    TrackInfoTabs(QTabWidget* tabs, QObject* parent = nullptr);

    CDlgTrackTime* Time() const { return time_; }
    CWndSpeedCurve* Speed() const { return speed_; }
    CWndSensor* Sensor() const { return sensor_; }
    void Relabel();
    // The theme's images of the zoom buttons, marker, slider and day strip.
    // Width of the curves' and the timeline's label column.
    void SetLabelWidth(int width);
    void SetImageFolders(const QString& themeFolder, const QString& sliderFolder);

  public slots:
    // Vehicle data of a period read by the information pass.
    void addVehicleData(const std::vector<tv::TrackStore::Point>& track,
                        const std::vector<tv::AccelStore::Sample>& accel);
    // The list was emptied: curves start again.
    void clearCurves();
    // Current values during playback (time in microseconds on the recorder's clock).
    void currentPosition(const tv::GpsBlock& block, quint64 microseconds);
    void currentSensor(const tv::SensorRecord& record, quint64 microseconds);
    void setSpeedUnit(int unit);
    // The play position (wall-clock seconds): every axis moves its marker.
    void setPlayPosition(qint64 seconds);
    // The first day of a new play set.
    void setPlaySetStart(qint64 seconds);
    // The information pass ended: the visible curve is repainted.
    void infoPassRunning(bool running);

  signals:
    void playAt(qint64 seconds);

  private:
    void ShowDay(qint64 dayStart);

    QTabWidget* tabs_;
    CDlgTrackTime* time_;
    CWndSpeedCurve* speed_;
    CWndSensor* sensor_;
    QWidget* oil_;
};

}  // namespace tv
