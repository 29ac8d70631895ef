/*
 * Picks a round scale-bar length that fits a pixel budget, then draws it as a black line over a
 * wider translucent white one, with end ticks and a label. Choose must run first and its result is
 * passed to Paint, which draws nothing for a zero-length choice.
 */
#include "map/ScaleBar.h"

#include <cmath>

namespace tv::carto {

ScaleBar::Choice ScaleBar::Choose(double metresPerPixel, double maxPixels) {
    Choice choice;
    // The negated comparisons also reject NaN; the default Choice has zero pixels, which Paint
    // skips.
    if (!(metresPerPixel > 0.0) || !(maxPixels > 0.0)) {
        return choice;
    }
    const double maxMetres = metresPerPixel * maxPixels;
    // Largest power of ten not above maxMetres. Example: 12 m/px over 150 px gives 1800 m and
    // power 1000; 5000 and 2000 exceed 1800, so the bar is 1000 m, 83.3 px, labelled "1 km".
    const double power = std::pow(10.0, std::floor(std::log10(maxMetres)));
    double metres = power;
    for (double factor : {5.0, 2.0, 1.0}) {
        if (factor * power <= maxMetres) {
            metres = factor * power;
            break;
        }
    }
    choice.metres = metres;
    choice.pixels = metres / metresPerPixel;
    choice.label = metres >= 1000.0 ? QStringLiteral("%1 km").arg(metres / 1000.0)
                                    : QStringLiteral("%1 m").arg(metres);
    return choice;
}

void ScaleBar::Paint(QPainter& painter, QPointF bottomLeft, const Choice& choice) {
    if (choice.pixels <= 0.0) {
        return;
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    const QPointF a = bottomLeft;
    const QPointF b(a.x() + choice.pixels, a.y());
    painter.setPen(QPen(QColor(255, 255, 255, 200), 4));
    painter.drawLine(a, b);
    painter.setPen(QPen(Qt::black, 2));
    painter.drawLine(a, b);
    painter.drawLine(a, a - QPointF(0, 6));
    painter.drawLine(b, b - QPointF(0, 6));
    painter.drawText(QPointF(a.x() + 4, a.y() - 6), choice.label);
    painter.restore();
}

}  // namespace tv::carto
