/*
 * Plots the displayed day's three acceleration axes from SensorDays on the plot area that
 * CWndCurveBase supplies. XOfSecond turns seconds into x, and YOf turns values in 1/1024 g into y.
 * DrawContent draws the labels and grid first, then one line per axis, then a mark for the current
 * sample. HoverText reports the sample under the pointer in g.
 */
#include "player/widgets/CWndSensor.h"

#include <QPainter>

#include <array>
#include <cmath>

namespace tv {

namespace {
const std::array<QColor, 3> kAxes{QColor(0x14, 0x14, 0xE6), QColor(0xEB, 0x1A, 0x20),
                                  QColor(0x1C, 0x7C, 0x32)};
const QColor kGrid(0xAE, 0xAE, 0xAE);
const QColor kMark(0x64, 0x8C, 0xFA);

// Axis index 0 reads x, 1 reads y, and any other index reads z.
int Axis(const SensorDays::Sample& sample, size_t axis) {
    return axis == 0 ? sample.x : axis == 1 ? sample.y : sample.z;
}
}  // namespace

CWndSensor::CWndSensor(QWidget* parent) : CWndCurveBase(parent) {
    setAccessibleName(QStringLiteral("Acceleration curve"));
}

int CWndSensor::YOf(int value) const {
    const QRect plot = ContentRect();
    const double middle = (plot.top() + plot.bottom()) / 2.0;
    // Zero sits in the middle of the plot and ±kFullScale at its edges. With top 0 and bottom 200,
    // 1024 maps to 100 − 1024·200/4096 = 50.
    return static_cast<int>(
        std::lround(middle - value * (plot.bottom() - plot.top()) / (2.0 * kFullScale)));
}

void CWndSensor::DrawBackground(QPainter& painter, const QRect& client) {
    painter.fillRect(client, QColor(0x20, 0x20, 0x20));
}

void CWndSensor::DrawContent(QPainter& painter, const QRect& plot, double start, double end) {
    QFont font = painter.font();
    font.setPixelSize(12);
    font.setBold(true);
    painter.setFont(font);
    const std::array<const char*, 3> names{"X", "Y", "Z"};
    const std::array<int, 3> labelY{plot.top() + 50, plot.center().y(), plot.bottom() - 50};
    for (size_t axis = 0; axis < 3; ++axis) {
        const QRect box(plot.left() - 40 - 60, labelY[axis] - 8, 16, 16);
        painter.fillRect(box, Qt::white);
        painter.setPen(kAxes[axis]);
        painter.drawText(box, Qt::AlignCenter, QString::fromLatin1(names[axis]));
    }
    // Labels run from +2G down to -2G, and 0 is written as 0G. The -2 g grid line is left out
    // because YOf puts it on the plot's bottom edge.
    for (int g = 2; g >= -2; --g) {
        const int y = YOf(g * 1024);
        painter.setPen(Qt::white);
        painter.drawText(QRect(plot.left() - 40, y - 8, 36, 16), Qt::AlignRight | Qt::AlignVCenter,
                         g > 0 ? QStringLiteral("+%1G").arg(g) : QStringLiteral("%1G").arg(g));
        if (g > -2) {
            painter.setPen(QPen(kGrid, 1, Qt::DotLine));
            painter.drawLine(plot.left(), y, plot.right(), y);
        }
    }
    // An empty or inverted window draws only the scale.
    if (!(start < end)) {
        return;
    }
    const qint64 day = samples_.DisplayedDay();
    const std::vector<SensorDays::Sample> samples = samples_.SamplesOf(day);
    painter.setRenderHint(QPainter::Antialiasing);
    // Clipping cuts the segments that are carried past the window's edges at the plot's border.
    painter.setClipRect(plot);
    for (size_t axis = 0; axis < 3; ++axis) {
        QPolygon line;
        // Newest to oldest; the line is carried past the window's edges and stops after the
        // first sample before it.
        for (auto it = samples.rbegin(); it != samples.rend(); ++it) {
            const QPoint at(XOfSecond(it->second), YOf(Axis(*it, axis)));
            // Each sample after the window restarts the line, so only the one nearest the window's
            // end stays as its first point.
            if (it->second > end) {
                line = {at};
                continue;
            }
            line << at;
            if (it->second < start) {
                break;
            }
        }
        if (line.size() > 1) {
            painter.setPen(QPen(kAxes[axis], 2));
            painter.drawPolyline(line);
        } else if (line.size() == 1) {
            painter.setPen(QPen(kAxes[axis], 2));
            painter.drawPoint(line.front());
        }
    }
    const std::optional<SensorDays::Sample> current = samples_.Current();
    if (current && current->second >= start && current->second <= end &&
        XOfSecond(current->second) <= plot.right() - 10) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(kMark);
        for (size_t axis = 0; axis < 3; ++axis) {
            const QPoint at(XOfSecond(current->second), YOf(Axis(*current, axis)));
            painter.drawRoundedRect(QRect(at.x() - 4, at.y() - 4, 8, 8), 3, 3);
        }
    }
}

QString CWndSensor::HoverText(double second) const {
    const std::optional<SensorDays::Sample> sample =
        samples_.SampleAt(samples_.DisplayedDay() + static_cast<qint64>(second));
    if (!sample) {
        return {};
    }
    // Values are shown in g with two decimals: 1536 gives 1.50.
    auto g = [](int value) { return QString::number(value / 1024.0, 'f', 2); };
    return QStringLiteral("X %1 Y %2 Z %3 g").arg(g(sample->x), g(sample->y), g(sample->z));
}

}  // namespace tv
