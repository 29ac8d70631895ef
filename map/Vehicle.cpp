/*
 * Keeps one vehicle's last position, course sector, speed text and optional rich-text tip, and
 * paints them. The marker carries a course arrow, a name and speed label sits below it, and when
 * selected the tip box sits beside it. Update replaces the position, sector, speed and tip
 * together. Paint draws nothing until a position has been set, or while exists_ is false.
 */
#include "map/Vehicle.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetrics>
#include <QPainterPath>
#include <QPolygonF>
#include <algorithm>

namespace tv::carto {

void Vehicle::Update(LonLat position, int sector, const QString& speed, const QString& tip) {
    position_ = position;
    hasPosition_ = true;
    // Wraps any integer into 0..7, negatives included: -1 gives 7 and 9 gives 1.
    sector_ = ((sector % 8) + 8) % 8;
    speed_ = speed;
    // An empty tip frees the document, so TipText returns an empty string and no box is drawn.
    if (tip.isEmpty()) {
        tip_.reset();
        return;
    }
    if (!tip_) {
        tip_ = std::make_unique<QTextDocument>();
        tip_->setDefaultStyleSheet(QStringLiteral(".b { font-weight: bold; }"));
        tip_->setDocumentMargin(6);
    }
    tip_->setHtml(tip.left(kMaxTipChars));
    // Width -1 turns off wrapping, so idealWidth gives the natural unwrapped width; the text is
    // then wrapped at that width, at most 340 px.
    tip_->setTextWidth(-1);
    tip_->setTextWidth(std::min(tip_->idealWidth(), 340.0));
}

QString Vehicle::TipText() const {
    return tip_ ? tip_->toPlainText() : QString();
}

void Vehicle::Paint(QPainter& painter, const MapViewport& view) const {
    if (!exists_ || !hasPosition_) {
        return;
    }
    const QPointF at = view.ToScreen(position_);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    PaintMarker(painter, at);
    PaintLabel(painter, at);
    if (selected_ && tip_) {
        PaintTip(painter, at, view.Size());
    }
    painter.restore();
}

void Vehicle::PaintMarker(QPainter& painter, QPointF at) const {
    if (selected_) {
        painter.setPen(QPen(QColor(255, 255, 255, 200), 3));
        painter.setBrush(QColor(0xd0, 0x10, 0x70, 60));
        painter.drawEllipse(at, kRadius + 6, kRadius + 6);
    }
    painter.setPen(QPen(Qt::white, 2));
    painter.setBrush(BodyColor());
    painter.drawEllipse(at, kRadius, kRadius);

    // Arrow pointing along the course, north up, clockwise sectors.
    painter.save();
    painter.translate(at);
    // Each sector turns the arrow 45 degrees clockwise: sector 0 points up (north), sector 2 east.
    painter.rotate(45.0 * sector_);
    const QPointF arrow[] = {{0.0, -7.0}, {5.0, 5.0}, {0.0, 2.5}, {-5.0, 5.0}};
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawPolygon(arrow, 4);
    painter.restore();
}

void Vehicle::PaintLabel(QPainter& painter, QPointF at) const {
    QString text = name_;
    if (!speed_.isEmpty()) {
        // Two spaces separate name and speed; either one alone is shown without them.
        text += text.isEmpty() ? speed_ : QStringLiteral("  ") + speed_;
    }
    if (text.isEmpty()) {
        return;
    }
    const QFontMetrics metrics(painter.font());
    QRectF box = metrics.boundingRect(text);
    box.adjust(-4, -2, 4, 2);
    // Centres the box below the marker, 6 px under its edge.
    box.moveCenter(QPointF(at.x(), at.y() + kRadius + 6 + box.height() / 2));
    painter.setPen(QPen(QColor(60, 60, 60), 1));
    painter.setBrush(QColor(255, 255, 255, 220));
    painter.drawRoundedRect(box, 3, 3);
    painter.setPen(Qt::black);
    painter.drawText(box, Qt::AlignCenter, text);
}

void Vehicle::PaintTip(QPainter& painter, QPointF at, QSize window) const {
    const QSizeF size = tip_->size();
    // Above and to the right of the marker, moved inside the window where it would leave it.
    QRectF box(QPointF(at.x() + kRadius + 4, at.y() - kRadius - 4 - size.height()), size);
    // The box moves to the left of the marker when it would pass the window's right edge.
    if (box.right() > window.width()) {
        box.moveRight(at.x() - kRadius - 4);
    }
    // The box moves below the marker when it would pass the top.
    if (box.top() < 0) {
        box.moveTop(at.y() + kRadius + 4);
    }
    painter.setPen(QPen(QColor(90, 90, 90), 1));
    painter.setBrush(QColor(255, 255, 250));
    painter.drawRoundedRect(box, 4, 4);
    // The layout draws at the document's origin, so the painter is moved to the box corner; the
    // restore in Paint undoes this.
    painter.translate(box.topLeft());
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette.setColor(QPalette::Text, Qt::black);
    tip_->documentLayout()->draw(&painter, context);
}

}  // namespace tv::carto
