#pragma once

#include <QWidget>

#include <vector>

#include "player/models/Recording.h"

namespace tv {

class CDlgDateTime;
class CWndChannelRecord;

// The timeline tab: the day strip over the channel timeline. It keeps every period the last
// search found (handed over on the GUI thread) and shows those of the chosen day.
class CDlgTrackTime : public QWidget {
    Q_OBJECT
  public:
    explicit CDlgTrackTime(QWidget* parent = nullptr);

    CDlgDateTime* Strip() const { return strip_; }
    CWndChannelRecord* Timeline() const { return timeline_; }
    size_t RecordingCount() const { return recordings_.size(); }

  public slots:
    // A search starts: days, periods and marks are dropped.
    void clear();
    void setDays(const QList<tv::DayDate>& dates);
    void addRecordings(const std::vector<tv::RecordingPtr>& recordings);
    // The file list chose a day.
    void moveToDay(const tv::DayDate& date);
    void setShownRows(int rows);
    // Rebuilds the timeline for the strip's day.
    void refresh();
    void setPlayPosition(qint64 seconds);

  signals:
    // The strip chose a day: the file list follows.
    void dayChosen(const tv::DayDate& date);
    // Wall-clock seconds to play (double click on the timeline).
    void playAt(qint64 seconds);
    // The displayed day (00:00:00, wall-clock seconds): the curves follow.
    void dayShown(qint64 dayStart);

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    CDlgDateTime* strip_;
    CWndChannelRecord* timeline_;
    std::vector<RecordingPtr> recordings_;
};

}  // namespace tv
