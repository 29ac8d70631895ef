#pragma once

#include "player/models/ChannelTimeline.h"
#include "player/widgets/CWndCurveBase.h"

namespace tv {

// The channel timeline of one day: a combined row of every period and 4 or 8 channel rows.
// A double click on a day with recordings asks to play what was recorded at that moment.
class CWndChannelRecord : public CWndCurveBase {
    Q_OBJECT
  public:
    explicit CWndChannelRecord(QWidget* parent = nullptr);

    // Rebuilds the rows from the periods of the day and shows that day.
    void Rebuild(const DayDate& day, const std::vector<RecordingPtr>& recordings);
    void Clear();
    const ChannelTimeline& Timeline() const { return timeline_; }
    void SetShownRows(int rows);
    int ShownRows() const { return timeline_.ShownRows(); }

  protected:
    void DrawContent(QPainter& painter, const QRect& plot, double start, double end) override;
    void DrawBackground(QPainter& painter, const QRect& client) override;
    void DoubleClickAction(double second) override;

  private:
    void DrawRow(QPainter& painter, const QRect& row,
                 const std::vector<ChannelTimeline::Segment>& segments, const QColor* colour,
                 double start, double end);

    ChannelTimeline timeline_;
};

}  // namespace tv
