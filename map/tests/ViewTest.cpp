/*
 * Tests for MapViewport, TileCache, ScaleBar and WideText. They cover screen and world
 * conversions, zooming around the cursor and panning limits. They also cover LRU eviction, round
 * scale lengths and strict parsing of degree text.
 */
#include <gtest/gtest.h>

#include "map/MapViewport.h"
#include "map/ScaleBar.h"
#include "map/TileCache.h"
#include "map/WideText.h"

namespace tv::carto {
namespace {

TEST(MapViewport, ScreenAndWorldAgree) {
    MapViewport view;
    view.SetSize({640, 480});
    view.SetZoom(12);
    view.SetCenter(LonLat{113.9342806, 22.5533389});
    // The centre point maps to the middle of the 640×480 view.
    const QPointF middle = view.ToScreen(LonLat{113.9342806, 22.5533389});
    EXPECT_NEAR(middle.x(), 320.0, 0.5);
    EXPECT_NEAR(middle.y(), 240.0, 0.5);
    // FromScreen gives unit world coordinates; a round trip through longitude and latitude must
    // land on the same pixel.
    const LonLat back = WebMercator::Unproject(view.FromScreen(QPointF(100, 400)));
    const QPointF again = view.ToScreen(back);
    EXPECT_NEAR(again.x(), 100.0, 1e-6);
    EXPECT_NEAR(again.y(), 400.0, 1e-6);
}

TEST(MapViewport, ZoomKeepsThePointUnderTheCursor) {
    MapViewport view;
    view.SetSize({640, 480});
    view.SetZoom(10);
    view.SetCenter(LonLat{10.0, 50.0});
    const QPointF cursor(500, 120);
    // The exact point under the cursor (the drawn one is within half a pixel of it).
    const double world = view.WorldSize();
    // A pixel offset divided by the world size gives unit world coordinates, measured from the
    // screen middle (320, 240).
    const LonLat under = WebMercator::Unproject({view.Center().x + (cursor.x() - 320) / world,
                                                 view.Center().y + (cursor.y() - 240) / world});
    // Zooms are applied one after another, in and out, so each step must keep the point under the
    // cursor.
    for (int zoom : {11, 14, 9, 19}) {
        view.ZoomAround(zoom, cursor);
        const QPointF now = view.ToScreen(under);
        EXPECT_NEAR(now.x(), cursor.x(), 1.0) << zoom;
        EXPECT_NEAR(now.y(), cursor.y(), 1.0) << zoom;
    }
    // Out-of-range zooms are clamped to the supported range.
    view.ZoomAround(40, cursor);
    EXPECT_EQ(view.Zoom(), WebMercator::kMaxZoom);
    view.ZoomAround(-3, cursor);
    EXPECT_EQ(view.Zoom(), WebMercator::kMinZoom);
}

TEST(MapViewport, PanningWrapsLongitudeAndStopsAtThePoles) {
    MapViewport view;
    view.SetSize({256, 256});
    view.SetZoom(1);
    view.SetCenter(LonLat{179.0, 0.0});
    view.PanBy(QPointF(-20, 0));  // drag left: the map moves east
    // At zoom 1 the world is 512 px wide, so 20 px is 14.0625°. 179 + 14.0625 = 193.0625 wraps to
    // −166.9375.
    EXPECT_NEAR(view.CenterLonLat().lon, 179.0 + 20.0 / 512.0 * 360.0 - 360.0, 1e-9);
    view.PanBy(QPointF(0, 100000));
    EXPECT_NEAR(view.CenterLonLat().lat, WebMercator::kMaxLat, 1e-6);
}

TEST(TileCache, DropsTheLeastRecentlyUsed) {
    // Capacity two: Find marks {1,0,0} as most recent, so the third insert evicts {1,1,0}.
    TileCache cache(2);
    QImage image(1, 1, QImage::Format_RGB32);
    cache.Insert({1, 0, 0}, image);
    cache.Insert({1, 1, 0}, image);
    ASSERT_NE(cache.Find({1, 0, 0}), nullptr);  // now the most recent
    cache.Insert({1, 0, 1}, image);
    EXPECT_TRUE(cache.Contains({1, 0, 0}));
    EXPECT_FALSE(cache.Contains({1, 1, 0}));
    EXPECT_EQ(cache.Size(), 2u);
}

TEST(ScaleBar, ChoosesRoundLengthsThatFit) {
    const struct {
        double mpp, maxPx, metres;
        const char* label;
    } kCases[] = {{1.0, 120, 100, "100 m"},
                  {10.0, 120, 1000, "1 km"},
                  {38.2, 120, 2000, "2 km"},
                  {0.3, 120, 20, "20 m"},
                  {600.0, 120, 50000, "50 km"}};
    for (const auto& c : kCases) {
        const ScaleBar::Choice choice = ScaleBar::Choose(c.mpp, c.maxPx);
        EXPECT_DOUBLE_EQ(choice.metres, c.metres) << c.mpp;
        EXPECT_LE(choice.pixels, c.maxPx);
        EXPECT_EQ(choice.label.toStdString(), c.label);
    }
    // Zero metres per pixel yields a zero-length bar.
    EXPECT_EQ(ScaleBar::Choose(0.0, 120).pixels, 0.0);
}

TEST(WideText, ReadsDegreesAndRejectsTheRest) {
    EXPECT_EQ(WideText::Degrees(L"113.9342806", 180.0), 113.9342806);
    EXPECT_EQ(WideText::Degrees(L" -22.5 ", 90.0), -22.5);
    // Rejects empty or blank text, a comma decimal, trailing letters, inf and nan, and values
    // beyond the limit. Surrounding spaces are accepted.
    for (const wchar_t* bad : {L"", L"  ", L"1,5", L"12abc", L"inf", L"nan", L"90.0001"}) {
        EXPECT_FALSE(WideText::Degrees(bad, 90.0).has_value()) << bad;
    }
    EXPECT_FALSE(WideText::Degrees(nullptr, 90.0).has_value());
}

}  // namespace
}  // namespace tv::carto
