#pragma once

#include <QWidget>

#include "player/models/EventList.h"

namespace tv {

// The bottom pane's fourth page, kept for the recorders' oil data and never shown: it takes the
// start of each play set and the day's events, in time order.
class CDlgTrackOil : public QWidget {
    Q_OBJECT
  public:
    explicit CDlgTrackOil(QWidget* parent);

    qint64 PeriodStart() const { return periodStart_; }
    const EventList& Events() const { return events_; }

  public slots:
    void setPeriodStart(qint64 seconds) { periodStart_ = seconds; }
    void addEvent(const tv::EventRecord& event) { events_.Insert(event); }
    void clearEvents() { events_.Clear(); }

  private:
    qint64 periodStart_ = 0;
    EventList events_;
};

}  // namespace tv
