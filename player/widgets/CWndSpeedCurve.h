#pragma once

#include <optional>
#include <vector>

#include "player/models/RangeStats.h"
#include "player/models/SpeedPoints.h"
#include "player/models/TrackStore.h"
#include "player/widgets/CWndCurveBase.h"

namespace tv {

// The speed of the displayed day as a green line, and the current speed as a mark. Points keep
// the unit they were recorded in and are converted to the chosen unit when drawn.
class CWndSpeedCurve : public CWndCurveBase {
    Q_OBJECT
  public:
    explicit CWndSpeedCurve(QWidget* parent = nullptr);

    SpeedPoints& Points() { return points_; }
    const SpeedPoints& Points() const { return points_; }
    // SpeedPoints::Kmh or Mph.
    void SetUnit(int unit);
    int Unit() const { return unit_; }
    QString UnitLabel() const;
    // The y axis maximum in the chosen unit (the range rule applies to the recorded values).
    int RangeMax() const { return points_.RangeMax(); }
    // Pixel y of a value within the content rectangle.
    int YOf(int value) const;

    // GPS positions for the statistics of a selected range (kept in time order).
    void AddPositions(const std::vector<TrackStore::Point>& points);
    void ClearPositions();
    // The range dragged with the right button, and what the drive did in it.
    std::optional<RangeStats> Selection() const { return selection_; }
    QString SelectionText() const;

  signals:
    void rangeSelected(const tv::RangeStats& stats);

  protected:
    void DrawContent(QPainter& painter, const QRect& plot, double start, double end) override;
    void DrawBackground(QPainter& painter, const QRect& client) override;
    QString HoverText(double second) const override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    SpeedPoints points_;
    int unit_ = SpeedPoints::Kmh;
    std::vector<TrackStore::Point> positions_;
    std::optional<double> dragFrom_;
    double dragTo_ = 0;
    std::optional<RangeStats> selection_;
};

}  // namespace tv
