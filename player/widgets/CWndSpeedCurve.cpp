#include "player/widgets/CWndSpeedCurve.h"

#include <QPainter>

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
    unit_ = unit == SpeedPoints::Mph ? SpeedPoints::Mph : SpeedPoints::Kmh;
    update();
}

QString CWndSpeedCurve::UnitLabel() const {
    return unit_ == SpeedPoints::Mph ? QStringLiteral("MPH") : QStringLiteral("km/h");
}

int CWndSpeedCurve::YOf(int value) const {
    const QRect plot = ContentRect();
    const int range = std::max(1, RangeMax());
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
    const qint64 base = WallSeconds(Day().ToQDate());
    QPolygon line;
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

void CWndSpeedCurve::DoubleClickAction(double second) {
    emit playAt(WallSeconds(Day().ToQDate(), static_cast<int>(second)));
}

}  // namespace tv
