/*
 * Draws the channel timeline of one day on the time axis of CWndCurveBase. timeline_ holds the
 * segment lists: a combined row and one row per channel. DrawContent divides the content area into
 * ShownRows() + 1 rows of equal height, and DrawRow clips each list to the visible window
 * start..end and paints it as bars. A double click leads to playAt only when the timeline has
 * content.
 */
#include "player/widgets/CWndChannelRecord.h"

#include <QPainter>
#include <QPainterPath>

namespace tv {

namespace {
const QColor kBack(0x20, 0x20, 0x20);
const QColor kFrame(0x58, 0x58, 0x58);
const QColor kOdd(0x58, 0x58, 0x58);
const QColor kEven(0x4D, 0x4D, 0x4D);
const QColor kCombined(0xFF, 0xFF, 0xC7);
const QColor kEdge(0x7F, 0x7F, 0x7F);
}  // namespace

CWndChannelRecord::CWndChannelRecord(QWidget* parent) : CWndCurveBase(parent) {
    setAccessibleName(QStringLiteral("Channel timeline"));
}

// The model is rebuilt before SetDay so that the repaint SetDay requests already sees the new
// rows.
void CWndChannelRecord::Rebuild(const DayDate& day, const std::vector<RecordingPtr>& recordings) {
    timeline_.Rebuild(day, recordings);
    SetDay(day);
}

void CWndChannelRecord::Clear() {
    timeline_.Clear();
    update();
}

void CWndChannelRecord::SetShownRows(int rows) {
    if (rows != timeline_.ShownRows()) {
        timeline_.SetShownRows(rows);
        update();
    }
}

void CWndChannelRecord::DrawBackground(QPainter& painter, const QRect& client) {
    painter.fillRect(client, kBack);
    QPainterPath frame;
    frame.addRoundedRect(client.adjusted(0, 0, -1, -1), 7, 7);
    painter.setPen(kFrame);
    painter.drawPath(frame);
    const QRect plot = PlotRect();
    painter.setPen(kEdge);
    painter.drawLine(plot.left(), plot.top(), plot.left(), plot.bottom());
    painter.drawLine(plot.right(), plot.top(), plot.right(), plot.bottom());
}

void CWndChannelRecord::DrawRow(QPainter& painter, const QRect& row,
                                const std::vector<ChannelTimeline::Segment>& segments,
                                const QColor* colour, double start, double end) {
    // The break treats the list as ordered by start time.
    for (const ChannelTimeline::Segment& segment : segments) {
        if (segment.start > end) {
            break;
        }
        if (segment.end < start) {
            continue;
        }
        // Each bar is clipped to both the window and the row; a segment 100..500 in a window
        // 300..1000 is drawn from XOfSecond(300).
        const int left = std::max(row.left(), XOfSecond(std::max<double>(segment.start, start)));
        const int right = std::min(row.right(), XOfSecond(std::min<double>(segment.end, end)));
        // std::max keeps the rectangle from turning inverted, and the bar is inset 2 pixels from
        // the row's top and bottom.
        painter.fillRect(
            QRect(QPoint(left, row.top() + 2), QPoint(std::max(left, right), row.bottom() - 2)),
            colour != nullptr ? *colour : segment.colour);
    }
}

void CWndChannelRecord::DrawContent(QPainter& painter, const QRect& plot, double start,
                                    double end) {
    // Row 0 is the combined row; rows 1..ShownRows() are channels 0..ShownRows()-1.
    const int rows = timeline_.ShownRows() + 1;
    const int height = plot.height() / rows;
    // When the plot is shorter than the number of rows, nothing is drawn.
    if (height <= 0) {
        return;
    }
    QFont font = painter.font();
    font.setPixelSize(14);
    font.setBold(true);
    painter.setFont(font);
    for (int i = 0; i < rows; ++i) {
        const QRect row(plot.left(), plot.top() + i * height, plot.width(), height);
        // Row 0 and every odd row take kOdd, so the channel rows alternate starting from row 1.
        painter.fillRect(row, i == 0 || i % 2 == 1 ? kOdd : kEven);
        if (i == 0) {
            DrawRow(painter, row, timeline_.Combined(), &kCombined, start, end);
            continue;
        }
        const int channel = i - 1;
        DrawRow(painter, row, timeline_.Row(channel), nullptr, start, end);
        painter.setPen(Qt::white);
        // The channel number, counted from 1, sits right-aligned in the label column left of the
        // plot, 6 pixels from its edge.
        painter.drawText(
            QRect(row.left() - LabelWidth(), row.top(), LabelWidth() - 6, row.height()),
            Qt::AlignRight | Qt::AlignVCenter, QString::number(channel + 1));
    }
}

void CWndChannelRecord::DoubleClickAction(double second) {
    // With nothing recorded on the day, a double click emits no playAt.
    if (timeline_.Empty()) {
        return;
    }
    CWndCurveBase::DoubleClickAction(second);
}

}  // namespace tv
