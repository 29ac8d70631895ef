/*
 * Draws the day's speed points from SpeedPoints as a green polyline over a grid scaled to
 * RangeMax, and marks the current point. Point times are wall seconds, and subtracting the day's
 * WallSeconds gives the seconds that XOfSecond places. A right-button drag records a time range.
 * On release, the GPS positions kept by AddPositions are summarised by RangeStats, written over
 * the plot and emitted with rangeSelected. Other buttons go to CWndCurveBase.
 */
#include "player/widgets/CWndSpeedCurve.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace tv {

namespace {
constexpr int kDivisions = 5;
const QColor kGrid(0xAE, 0xAE, 0xAE);
const QColor kLine(0x1C, 0x7C, 0x32);
const QColor kMark(0x64, 0x8C, 0xFA);
}  // namespace

CWndSpeedCurve::CWndSpeedCurve(QWidget* parent) : CWndCurveBase(parent) {
    setAccessibleName(QStringLiteral("Speed curve"));
}

void CWndSpeedCurve::SetUnit(int unit) {
    // Any value other than Mph falls back to km/h.
    unit_ = unit == SpeedPoints::Mph ? SpeedPoints::Mph : SpeedPoints::Kmh;
    update();
}

QString CWndSpeedCurve::UnitLabel() const {
    return unit_ == SpeedPoints::Mph ? QStringLiteral("MPH") : QStringLiteral("km/h");
}

int CWndSpeedCurve::YOf(int value) const {
    const QRect plot = ContentRect();
    const int range = std::max(1, RangeMax());
    // The range is floored at 1 so that an empty range never divides by zero, and the product is
    // 64-bit. With height 200 and range 100, the value 50 lands 100 pixels above the bottom.
    return plot.bottom() - static_cast<int>(static_cast<qint64>(value) * plot.height() / range);
}

void CWndSpeedCurve::DrawBackground(QPainter& painter, const QRect& client) {
    painter.fillRect(client, QColor(0x20, 0x20, 0x20));
}

void CWndSpeedCurve::DrawContent(QPainter& painter, const QRect& plot, double start, double end) {
    painter.setPen(kGrid);
    painter.drawLine(plot.left(), plot.top(), plot.left(), plot.bottom());
    QFont font = painter.font();
    font.setPixelSize(14);
    font.setBold(true);
    painter.setFont(font);
    const int range = RangeMax();
    for (int i = 0; i <= kDivisions; ++i) {
        // Six lines split the plot into five bands. The top band carries the unit label instead of
        // a number, and the numbers are integer shares of the range: 0, 24, 48, 72 and 96 for 120.
        const int y = plot.bottom() - i * plot.height() / kDivisions;
        painter.setPen(kGrid);
        painter.drawLine(plot.left(), y, plot.right(), y);
        if (i < kDivisions) {
            painter.setPen(Qt::white);
            painter.drawText(QRect(plot.left() - 40, y - 16, 36, 16),
                             Qt::AlignRight | Qt::AlignBottom,
                             QString::number(range * i / kDivisions));
        }
    }
    painter.setPen(Qt::white);
    painter.drawText(QRect(plot.left() - 40, plot.top() + 2, 36, plot.height() / kDivisions),
                     Qt::AlignRight | Qt::AlignTop, UnitLabel());
    if (!(start < end)) {
        return;
    }
    if (dragFrom_) {
        // The drag ends can come in either order and lie outside the window, so both are sorted
        // and clamped to it before shading.
        const int a = XOfSecond(std::max(start, std::min(*dragFrom_, dragTo_)));
        const int b = XOfSecond(std::min(end, std::max(*dragFrom_, dragTo_)));
        painter.fillRect(QRect(QPoint(a, plot.top()), QPoint(b, plot.bottom())),
                         QColor(0xFF, 0xFF, 0xFF, 0x30));
        if (selection_) {
            painter.setPen(Qt::white);
            painter.drawText(plot.adjusted(8, 4, -8, 0), Qt::AlignTop | Qt::AlignHCenter,
                             SelectionText());
        }
    }
    const qint64 base = WallSeconds(Day().ToQDate());
    QPolygon line;
    // The loop stops at the first point after the window, so it relies on the points being in time
    // order.
    for (const SpeedPoints::Point& point : points_.Points()) {
        const double x = static_cast<double>(point.time - base);
        if (x < start) {
            continue;
        }
        if (x > end) {
            break;
        }
        line << QPoint(XOfSecond(x), YOf(SpeedPoints::Convert(point.value, point.unit, unit_)));
    }
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(kLine, 3));
    painter.drawPolyline(line);
    const std::optional<SpeedPoints::Point> current = points_.Current();
    // The mark is drawn only when some of the line is visible.
    if (!line.isEmpty() && current) {
        const double x = static_cast<double>(current->time - base);
        if (x >= start && x <= end) {
            const QPoint at(XOfSecond(x),
                            YOf(SpeedPoints::Convert(current->value, current->unit, unit_)));
            painter.setPen(Qt::NoPen);
            painter.setBrush(kMark);
            painter.drawRoundedRect(QRect(at.x() - 4, at.y() - 4, 8, 8), 3, 3);
        }
    }
}

QString CWndSpeedCurve::HoverText(double second) const {
    const qint64 time = WallSeconds(Day().ToQDate()) + static_cast<qint64>(second);
    const std::optional<int> value = points_.ValueAt(time, unit_);
    return value ? QStringLiteral("%1 %2").arg(*value).arg(UnitLabel()) : QString();
}

void CWndSpeedCurve::AddPositions(const std::vector<TrackStore::Point>& points) {
    for (const TrackStore::Point& point : points) {
        // upper_bound puts a point after any kept points with the same time, so equal times keep
        // their arrival order.
        const auto at = std::upper_bound(
            positions_.begin(), positions_.end(), point.timeUs,
            [](quint64 t, const TrackStore::Point& kept) { return t < kept.timeUs; });
        positions_.insert(at, point);
    }
}

void CWndSpeedCurve::ClearPositions() {
    positions_.clear();
    // The selection and drag are dropped together with the positions they came from.
    selection_.reset();
    dragFrom_.reset();
    update();
}

QString CWndSpeedCurve::SelectionText() const {
    if (!selection_) {
        return {};
    }
    const RangeStats& s = *selection_;
    const bool mph = unit_ == SpeedPoints::Mph;
    // Stats are kept in km and km/h and multiplied by 1/1.609 for miles. 3725 seconds gives
    // 01:02:05. Both %7 placeholders take the speed unit.
    const double factor = mph ? 1 / 1.609 : 1.0;
    const QString speedUnit = UnitLabel();
    return QStringLiteral("%1:%2:%3  %4 %5  avg %6 %7  max %8 %7")
        .arg(s.seconds / 3600, 2, 10, QLatin1Char('0'))
        .arg(s.seconds % 3600 / 60, 2, 10, QLatin1Char('0'))
        .arg(s.seconds % 60, 2, 10, QLatin1Char('0'))
        .arg(s.kilometres * factor, 0, 'f', 2)
        .arg(mph ? QStringLiteral("mi") : QStringLiteral("km"))
        .arg(s.averageKmh * factor, 0, 'f', 1)
        .arg(speedUnit)
        .arg(s.maximumKmh * factor, 0, 'f', 1);
}

void CWndSpeedCurve::mousePressEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    if (event->button() == Qt::RightButton && PlotRect().contains(at)) {
        dragFrom_ = SecondAtX(at.x());
        // The drag starts as an empty range. The old selection is dropped, so its text disappears
        // until release.
        dragTo_ = *dragFrom_;
        selection_.reset();
        update();
        return;
    }
    CWndCurveBase::mousePressEvent(event);
}

void CWndSpeedCurve::mouseMoveEvent(QMouseEvent* event) {
    if (dragFrom_ && (event->buttons() & Qt::RightButton) != 0) {
        const QRect plot = PlotRect();
        // x is clamped to the plot so that the range cannot run past the drawn area.
        dragTo_ = SecondAtX(std::clamp(event->position().toPoint().x(), plot.left(), plot.right()));
        update();
        return;
    }
    CWndCurveBase::mouseMoveEvent(event);
}

void CWndSpeedCurve::mouseReleaseEvent(QMouseEvent* event) {
    // dragFrom_ stays set after release, so the shaded range and its text remain until the next
    // right press or ClearPositions.
    if (event->button() == Qt::RightButton && dragFrom_) {
        const qint64 base = WallSeconds(Day().ToQDate());
        const RangeStats stats =
            RangeStats::Of(positions_, base + static_cast<qint64>(std::min(*dragFrom_, dragTo_)),
                           base + static_cast<qint64>(std::max(*dragFrom_, dragTo_)));
        selection_ = stats;
        update();
        emit rangeSelected(stats);
        return;
    }
    CWndCurveBase::mouseReleaseEvent(event);
}

}  // namespace tv
