#pragma once

#include "player/models/SensorDays.h"
#include "player/widgets/CWndCurveBase.h"

namespace tv {

// The three accelerations of the displayed day between +2 g and -2 g, and the current sample.
class CWndSensor : public CWndCurveBase {
    Q_OBJECT
  public:
    static constexpr int kFullScale = 2048;  // 2 g in 1/1024 g

    explicit CWndSensor(QWidget* parent = nullptr);

    SensorDays& Samples() { return samples_; }
    // Pixel y of a value in 1/1024 g within the content rectangle.
    int YOf(int value) const;

  protected:
    void DrawContent(QPainter& painter, const QRect& plot, double start, double end) override;
    void DrawBackground(QPainter& painter, const QRect& client) override;
    QString HoverText(double second) const override;

  private:
    SensorDays samples_;
};

}  // namespace tv
