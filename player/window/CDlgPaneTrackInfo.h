#pragma once

#include <QWidget>

class QLabel;
class QTabWidget;

namespace tv {

// The bottom pane: the timeline and the curves as tabs (filled by later work), and an information
// area with the vehicle's time and speed.
class CDlgPaneTrackInfo : public QWidget {
    Q_OBJECT
  public:
    explicit CDlgPaneTrackInfo(QWidget* parent);

    QTabWidget* Tabs() const { return tabs_; }
    // The information area's texts, for tests and screen readers.
    QString SpeedText() const;
    QString UnitText() const;

  public slots:
    // Time in seconds since 1970, speed in the unit (1 km/h, 2 miles per hour).
    void setVehicleSpeed(qint64 seconds, double speed, int unit);
    // The unit text, refreshed at most once per the settings' vehicle time-out.
    void setSpeedUnit(int unit);
    // The first channel's file of a new playback (length in milliseconds), or none.
    void setPlaybackFile(qint64 startSeconds, qint64 lengthMs);

  private:
    QTabWidget* tabs_;
    QLabel* time_;
    QLabel* speed_;
    QLabel* unit_;
};

}  // namespace tv
