/*
 * Tests Track and TrackPainter. Only committed points are drawn. Thinning at a zoom keeps the end
 * points and drops steps shorter than the tolerance. Thinning a track while it grows matches
 * thinning it all at once. A segment far wider than the window is still drawn across it.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "map/Track.h"
#include "map/TrackPainter.h"

namespace tv::carto {
namespace {

// Points run diagonally, with latitude moving half as fast as longitude. A final Commit always
// follows, so every point is drawn.
Track Line(int points, double step, bool commitEach) {
    Track track;
    for (int i = 0; i < points; ++i) {
        track.Push({113.9 + i * step, 22.5 + i * step * 0.5});
        if (commitEach) {
            track.Commit();
        }
    }
    track.Commit();
    return track;
}

TEST(Track, ThinningKeepsEndsAndDropsSubPixelSteps) {
    // 10 000 points 1 m apart: at zoom 5 they fall on a few pixels, at zoom 19 each is its own.
    Track track = Line(10000, 0.00001, false);
    const auto& coarse = track.Thinned(5);
    ASSERT_GE(coarse.size(), 2u);
    EXPECT_LT(coarse.size(), 10u);
    const auto& fine = track.Thinned(19);
    EXPECT_GT(fine.size(), 9000u);
    for (int zoom : {5, 12, 19}) {
        const auto& kept = track.Thinned(zoom);
        // Thinned returns world pixels, which are unit Mercator coordinates times the world size
        // at that zoom. The last kept point must lie within a pixel of the last input point.
        const double world = WebMercator::WorldSize(zoom);
        const WorldPoint last =
            WebMercator::Project({113.9 + 9999 * 0.00001, 22.5 + 9999 * 0.000005});
        EXPECT_NEAR(kept.back().x(), last.x * world, 1.0) << zoom;
        EXPECT_NEAR(kept.back().y(), last.y * world, 1.0) << zoom;
        // The final gap is exempt, since the end point is kept however close it is.
        for (size_t i = 1; i + 1 < kept.size(); ++i) {
            const QPoint d = kept[i] - kept[i - 1];
            EXPECT_GE(d.x() * d.x() + d.y() * d.y(), Track::kTolerancePx * Track::kTolerancePx);
        }
    }
}

TEST(Track, GrowingTrackThinsLikeTheWholeOne) {
    Track whole = Line(3000, 0.00003, false);
    Track grown;
    for (int i = 0; i < 3000; ++i) {
        grown.Push({113.9 + i * 0.00003, 22.5 + i * 0.000015});
        grown.Commit();
        if (i % 97 == 0) {
            // Thinning at intervals while points are added exercises any partial result kept
            // between calls.
            grown.Thinned(14);  // drawn while it grows
        }
    }
    EXPECT_EQ(grown.Thinned(14), whole.Thinned(14));
}

TEST(Track, OnlyCommittedPointsAreDrawn) {
    Track track;
    track.Push({113.9, 22.5});
    track.Push({114.0, 22.6});
    EXPECT_EQ(track.DrawnCount(), 0u);
    EXPECT_TRUE(track.Thinned(10).empty());
    track.Commit();
    EXPECT_EQ(track.Thinned(10).size(), 2u);
    // A point pushed after the commit stays undrawn until the next Commit.
    track.Push({114.1, 22.7});
    EXPECT_EQ(track.Thinned(10).size(), 2u);
}

TEST(TrackPainter, LongJumpsAtHighZoomAreCutToTheWindow) {
    // Two points far apart on either side of the window, seen at the closest zoom: the segment
    // crosses the window and must be drawn there.
    Track track;
    track.Push({100.0, 22.5});
    track.Push({130.0, 22.5});
    track.Commit();
    // At zoom 19 both ends lie far outside the 200-pixel window on the centre's latitude. The
    // segment therefore runs along row 50.
    MapViewport view;
    view.SetSize({200, 100});
    view.SetZoom(19);
    view.SetCenter(LonLat{115.0, 22.5});
    QImage image(200, 100, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        TrackPainter::Paint(painter, view, track, QColor(0, 0, 255));
    }
    EXPECT_EQ(QColor(image.pixel(10, 50)), QColor(0, 0, 255));
    EXPECT_EQ(QColor(image.pixel(190, 50)), QColor(0, 0, 255));
    // White above the line shows nothing else was drawn.
    EXPECT_EQ(QColor(image.pixel(100, 10)), QColor(Qt::white));
}

}  // namespace
}  // namespace tv::carto
