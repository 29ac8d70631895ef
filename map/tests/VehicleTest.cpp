/*
 * Paints the vehicle at the centre of an 80-pixel view for each of the eight course sectors. The
 * pale arrow must point along the sector, with the body colour behind. Sectors outside 0 to 7 must
 * wrap.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <cmath>
#include <numbers>

#include "map/Vehicle.h"

namespace tv::carto {
namespace {

TEST(Vehicle, ArrowPointsAlongTheCourseSector) {
    MapViewport view;
    view.SetSize({80, 80});
    view.SetZoom(10);
    view.SetCenter(LonLat{113.93, 22.55});
    Vehicle vehicle;
    vehicle.Insert();
    for (int sector = 0; sector < 8; ++sector) {
        vehicle.Update({113.93, 22.55}, sector, {}, {});
        QImage image(80, 80, QImage::Format_RGB32);
        image.fill(Qt::black);
        {
            QPainter painter(&image);
            vehicle.Paint(painter, view);
        }
        // Clockwise from north, y growing downwards.
        const double angle = sector * std::numbers::pi / 4.0;
        // Sector 2 gives angle π/2, so ahead is (1, 0): the tip is (44, 40) after rounding and the
        // tail is (33, 40).
        const QPointF ahead(std::sin(angle), -std::cos(angle));
        const QPoint tip = (QPointF(40, 40) + ahead * 3.5).toPoint();
        const QPoint tail = (QPointF(40, 40) - ahead * 7.0).toPoint();
        // Mostly white ahead (edges are smoothed), the plain disc behind.
        EXPECT_GT(QColor(image.pixel(tip)).green(), 160) << "sector " << sector;
        EXPECT_EQ(QColor(image.pixel(tail)), Vehicle::BodyColor()) << "sector " << sector;
    }
    // Sectors wrap like the course does.
    vehicle.Update({113.93, 22.55}, 9, {}, {});
    // 9 wraps to 1 and −1 to 7, as modulo 8.
    EXPECT_EQ(vehicle.Sector(), 1);
    vehicle.Update({113.93, 22.55}, -1, {}, {});
    EXPECT_EQ(vehicle.Sector(), 7);
}

}  // namespace
}  // namespace tv::carto
