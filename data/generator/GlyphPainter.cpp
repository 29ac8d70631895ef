/*
 * Draws flat button symbols with QPainter. Draw saves the painter state, scales a 24-unit design
 * grid to fit the shorter side of the target and centres it, lets DrawInGrid paint the chosen
 * glyph in grid coordinates, and then restores the state. The helpers in the anonymous namespace
 * fill closed polygons, make round-capped pens and draw the parts shared by several glyphs: the
 * magnifier, the speaker and the diamond.
 */
#include "GlyphPainter.h"

#include <QPainterPath>
#include <QPolygonF>

namespace tv {

namespace {

// Side of the square design grid that every DrawInGrid coordinate refers to.
constexpr double kGrid = 24.0;

QPolygonF Triangle(QPointF a, QPointF b, QPointF c) {
    return QPolygonF({a, b, c});
}

void Fill(QPainter& p, const QPolygonF& shape, const QColor& colour) {
    QPainterPath path;
    path.addPolygon(shape);
    path.closeSubpath();
    p.fillPath(path, colour);
}

QPen Stroke(const QColor& colour, double width) {
    QPen pen(colour, width);
    // Round caps and joins give rounded line ends and corners.
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

// A lens ring of radius 6.5 round 10,10 and a thicker handle running diagonally to the lower
// right. ZoomIn and ZoomOut add their signs at the lens centre.
void Magnifier(QPainter& p, const QColor& c) {
    p.setPen(Stroke(c, 2.2));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(10, 10), 6.5, 6.5);
    p.setPen(Stroke(c, 3.0));
    p.drawLine(QPointF(15, 15), QPointF(20.5, 20.5));
}

// A filled speaker body in the left half of the grid; SoundOn adds arcs to its right and SoundOff
// a cross.
void Speaker(QPainter& p, const QColor& c) {
    Fill(p, QPolygonF({{3, 9}, {7, 9}, {12, 4.5}, {12, 19.5}, {7, 15}, {3, 15}}), c);
}

// A square turned 45 degrees, with its corners r above, right of, below and left of the centre.
void Diamond(QPainter& p, QPointF centre, double r, const QColor& c) {
    Fill(p,
         QPolygonF({{centre.x(), centre.y() - r},
                    {centre.x() + r, centre.y()},
                    {centre.x(), centre.y() + r},
                    {centre.x() - r, centre.y()}}),
         c);
}

}  // namespace

void GlyphPainter::Draw(QPainter& painter, Glyph glyph, const QRectF& target,
                        const QColor& colour) {
    // save and restore leave the caller's transform, pen, brush and render hints as they were.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    // The uniform scale comes from the shorter side, so glyphs stay square. A 48 x 32 target gives
    // 32 / 24 ≈ 1.33, with the grid centred across the width.
    double scale = std::min(target.width(), target.height()) / kGrid;
    // Qt applies these transforms to later drawing in reverse order. Grid points are first shifted
    // so 12,12 is the origin, then scaled, then moved to the target's centre.
    painter.translate(target.center());
    painter.scale(scale, scale);
    painter.translate(-kGrid / 2, -kGrid / 2);
    DrawInGrid(painter, glyph, colour);
    painter.restore();
}

void GlyphPainter::DrawInGrid(QPainter& p, Glyph glyph, const QColor& c) {
    // Starts with no pen, so shapes are fill only. The cases that stroke set their own pen, and
    // those using drawRect, drawRoundedRect or drawEllipse set the brush first.
    p.setPen(Qt::NoPen);
    switch (glyph) {
        case Glyph::Play:
            Fill(p, Triangle({7, 4.5}, {19.5, 12}, {7, 19.5}), c);
            break;
        case Glyph::Pause:
            p.setBrush(c);
            p.drawRoundedRect(QRectF(6, 5, 4, 14), 1, 1);
            p.drawRoundedRect(QRectF(14, 5, 4, 14), 1, 1);
            break;
        case Glyph::Stop:
            p.setBrush(c);
            p.drawRoundedRect(QRectF(6, 6, 12, 12), 1.5, 1.5);
            break;
        case Glyph::FullScreen:
            p.setPen(Stroke(c, 2.2));
            p.drawPolyline(QPolygonF({{4, 9}, {4, 4}, {9, 4}}));
            p.drawPolyline(QPolygonF({{15, 4}, {20, 4}, {20, 9}}));
            p.drawPolyline(QPolygonF({{20, 15}, {20, 20}, {15, 20}}));
            p.drawPolyline(QPolygonF({{9, 20}, {4, 20}, {4, 15}}));
            break;
        case Glyph::Camera: {
            QPainterPath body;
            // The body and the viewfinder bump are merged under a winding fill and simplified into
            // one outline. The lens disc is then cut out, leaving a ring of background round the
            // smaller lens drawn next.
            body.addRoundedRect(QRectF(3, 7, 18, 13), 2, 2);
            body.addRect(QRectF(8, 4.5, 8, 3));
            body.setFillRule(Qt::WindingFill);
            QPainterPath lens;
            lens.addEllipse(QPointF(12, 13.5), 4, 4);
            p.fillPath(body.simplified().subtracted(lens), c);
            p.setBrush(c);
            p.drawEllipse(QPointF(12, 13.5), 2.2, 2.2);
            break;
        }
        case Glyph::NextPeriod:
            Fill(p, Triangle({5, 5}, {15, 12}, {5, 19}), c);
            p.setBrush(c);
            p.drawRect(QRectF(16, 5, 3, 14));
            break;
        case Glyph::PreviousPeriod:
            Fill(p, Triangle({19, 5}, {9, 12}, {19, 19}), c);
            p.setBrush(c);
            p.drawRect(QRectF(5, 5, 3, 14));
            break;
        case Glyph::Efficient:
            Fill(p,
                 QPolygonF({{13.5, 2.5}, {5, 13.5}, {11, 13.5}, {9.5, 21.5}, {19, 9.5}, {13, 9.5}}),
                 c);
            break;
        case Glyph::MirrorLeftRight:
            // One filled triangle and its outlined mirror image on the other side of a dashed axis
            // through 12.
            Fill(p, Triangle({10, 5}, {10, 19}, {3, 19}), c);
            p.setPen(Stroke(c, 1.6));
            p.setBrush(Qt::NoBrush);
            p.drawPolygon(Triangle({14, 5}, {14, 19}, {21, 19}));
            p.setPen(QPen(c, 1.2, Qt::DashLine));
            p.drawLine(QPointF(12, 2), QPointF(12, 22));
            break;
        case Glyph::MirrorUpDown:
            Fill(p, Triangle({5, 10}, {19, 10}, {19, 3}), c);
            p.setPen(Stroke(c, 1.6));
            p.setBrush(Qt::NoBrush);
            p.drawPolygon(Triangle({5, 14}, {19, 14}, {19, 21}));
            p.setPen(QPen(c, 1.2, Qt::DashLine));
            p.drawLine(QPointF(2, 12), QPointF(22, 12));
            break;
        case Glyph::Mosaic:
            for (int row = 0; row < 4; ++row) {
                for (int col = 0; col < 4; ++col) {
                    QColor cell = c;
                    // A 4 x 4 checkerboard of 4-unit cells from 4,4 to 20,20. Cells where row +
                    // col is even are opaque, and the others have 45% alpha.
                    cell.setAlphaF((row + col) % 2 == 0 ? 1.0 : 0.45);
                    p.fillRect(QRectF(4 + col * 4, 4 + row * 4, 4, 4), cell);
                }
            }
            break;
        case Glyph::ZoomIn:
            Magnifier(p, c);
            p.setPen(Stroke(c, 2.0));
            p.drawLine(QPointF(7, 10), QPointF(13, 10));
            p.drawLine(QPointF(10, 7), QPointF(10, 13));
            break;
        case Glyph::ZoomOut:
            Magnifier(p, c);
            p.setPen(Stroke(c, 2.0));
            p.drawLine(QPointF(7, 10), QPointF(13, 10));
            break;
        case Glyph::Backward:
            // A triangle pointing left with a small diamond ahead of its tip. Forward is the same
            // shape mirrored across x = 12.
            Fill(p, Triangle({20, 5}, {9, 12}, {20, 19}), c);
            Diamond(p, {5.5, 12}, 3, c);
            break;
        case Glyph::Forward:
            Fill(p, Triangle({4, 5}, {15, 12}, {4, 19}), c);
            Diamond(p, {18.5, 12}, 3, c);
            break;
        case Glyph::Faster:
            Fill(p, Triangle({3, 6}, {12, 12}, {3, 18}), c);
            Fill(p, Triangle({12, 6}, {21, 12}, {12, 18}), c);
            break;
        case Glyph::Slower:
            // The mirror image of Faster across x = 12.
            Fill(p, Triangle({21, 6}, {12, 12}, {21, 18}), c);
            Fill(p, Triangle({12, 6}, {3, 12}, {12, 18}), c);
            break;
        case Glyph::PictureInPicture:
            p.setPen(Stroke(c, 2.0));
            p.setBrush(Qt::NoBrush);
            p.drawRoundedRect(QRectF(3, 5, 18, 14), 1.5, 1.5);
            p.setPen(Qt::NoPen);
            p.setBrush(c);
            p.drawRect(QRectF(12, 11.5, 7, 5.5));
            break;
        case Glyph::SoundOn:
            Speaker(p, c);
            p.setPen(Stroke(c, 1.8));
            p.setBrush(Qt::NoBrush);
            // Qt arc angles are in sixteenths of a degree, counter-clockwise from three o'clock.
            // Each arc runs 120 degrees, from -60 to +60, opening to the right of the speaker.
            p.drawArc(QRectF(9, 8, 8, 8), -60 * 16, 120 * 16);
            p.drawArc(QRectF(7, 4.5, 14, 15), -60 * 16, 120 * 16);
            break;
        case Glyph::SoundOff:
            Speaker(p, c);
            p.setPen(Stroke(c, 2.0));
            p.drawLine(QPointF(15, 9), QPointF(21, 15));
            p.drawLine(QPointF(21, 9), QPointF(15, 15));
            break;
        case Glyph::Voice:
            p.setBrush(c);
            p.drawRoundedRect(QRectF(9, 3, 6, 11), 3, 3);
            p.setPen(Stroke(c, 1.8));
            p.setBrush(Qt::NoBrush);
            // A 140-degree arc from 200 to 340 degrees along the bottom, round the lower end of
            // the rounded body above it.
            p.drawArc(QRectF(6, 5, 12, 12), 200 * 16, 140 * 16);
            p.drawLine(QPointF(12, 17), QPointF(12, 21));
            p.drawLine(QPointF(8.5, 21), QPointF(15.5, 21));
            break;
        case Glyph::Plus:
            p.setPen(Stroke(c, 2.6));
            p.drawLine(QPointF(6, 12), QPointF(18, 12));
            p.drawLine(QPointF(12, 6), QPointF(12, 18));
            break;
        case Glyph::Minus:
            p.setPen(Stroke(c, 2.6));
            p.drawLine(QPointF(6, 12), QPointF(18, 12));
            break;
        case Glyph::Info: {
            QPainterPath disc;
            disc.addEllipse(QPointF(12, 12), 10.5, 10.5);
            QPainterPath mark;
            mark.addEllipse(QPointF(12, 7), 1.6, 1.6);
            mark.addRoundedRect(QRectF(10.6, 10, 2.8, 8.5), 1.2, 1.2);
            // The dot and the bar are subtracted from the disc, so the letter shows in whatever
            // lies beneath.
            p.fillPath(disc.subtracted(mark), c);
            break;
        }
    }
}

}  // namespace tv
