/*
 * Tests that ViewGeometry maps click points and rectangles given in thousandths of the picture (0
 * to 1000 on each axis) through the mirror mode and the current zoom, clamps the visible window,
 * and keeps the mosaic list, the selection and the drag state; and that PlaneComposer samples the
 * source planes the way that geometry says. Each table case starts from a fresh ViewGeometry, so
 * no zoom or mosaic carries from one case to the next. The composer cases use a 32 x 32 picture
 * whose luma encodes its own position, so each output sample names the source sample it came from.
 */
#include <gtest/gtest.h>

#include "display/PlaneComposer.h"
#include "display/ViewGeometry.h"
#include "display/tests/TestPicture.h"

namespace tv {
namespace {

// One zoom request and the factor and origin, in thousandths, expected afterwards; the origin is
// the point minus 500 / factor, clamped to 0 .. 1000 - 1000 / factor, e.g. 500 - 500 / 4 = 375.
struct ZoomCase {
    // 0 plain, 1 flips x, 2 flips both axes.
    int mirror;
    int startFactor;  // zoom applied first at the centre, 1 = none
    int x, y, factor;
    // The visible window's top-left corner after the call.
    int factorAfter, originX, originY;
};

// Worked cases: mirror 2 at (200, 100) flips to (800, 900), giving 800 - 250 = 550 and 900 - 250 =
// 650, both clamped to 500. With the start zoom of 2, the point (0, 0) maps to 250 + 0 / 2 = 250
// first, then 250 - 125 = 125.
TEST(ViewGeometry, ZoomTable) {
    const ZoomCase cases[] = {
        {0, 1, 500, 500, 2, 2, 250, 250},
        {0, 1, 0, 0, 2, 2, 0, 0},
        {0, 1, 1000, 1000, 2, 2, 500, 500},
        {0, 1, 500, 500, 4, 4, 375, 375},
        {0, 2, 0, 0, 4, 4, 125, 125},       // mapped through the current zoom first
        {0, 2, 500, 500, 12, 8, 250, 250},  // above 8: factor 8, origin stays
        {0, 2, 700, 700, 1, 1, 0, 0},       // 1 resets
        {0, 2, 700, 700, 0, 1, 0, 0},       // below 1 as 1
        {1, 1, 200, 500, 2, 2, 500, 250},   // mirrored: (1000 - 200) / 1, clamped to 500
        {2, 1, 200, 100, 2, 2, 500, 500},
        {7, 1, 300, 300, 2, 2, 50, 50},  // unknown mirror: the point unmapped
    };
    for (const ZoomCase& c : cases) {
        ViewGeometry g;
        // The first zoom lands at the centre, so the tested call sees an origin of 250 for factor
        // 2.
        if (c.startFactor > 1) {
            g.SetZoom(0, 500, 500, c.startFactor);
        }
        g.SetZoom(c.mirror, c.x, c.y, c.factor);
        EXPECT_EQ(g.Factor(), c.factorAfter) << c.x << "," << c.y << " f" << c.factor;
        EXPECT_EQ(g.OriginX(), c.originX) << c.x << "," << c.y << " f" << c.factor;
        EXPECT_EQ(g.OriginY(), c.originY) << c.x << "," << c.y << " f" << c.factor;
    }
}

// A second request for the factor already in force leaves the origin where the first one put it,
// even for a different point.
TEST(ViewGeometry, FactorEightTwiceChangesNothing) {
    ViewGeometry g;
    g.SetZoom(0, 500, 500, 8);
    const int ox = g.OriginX();
    g.SetZoom(0, 0, 0, 8);
    EXPECT_EQ(g.OriginX(), ox);
    EXPECT_EQ(g.Factor(), 8);
}

// A mosaic request in click coordinates and the rectangle, in picture thousandths, it must become.
struct MosaicCase {
    int mirror = 0;
    bool zoomed = false;  // factor 2 at the centre, origin (250, 250)
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    MosaicRect expected;
};

// Mirroring is applied before the zoom: with mirror 1 and zoom 2, x = 300 flips to 700, then maps
// to 250 + 700 / 2 = 600. Coordinates outside 0 .. 1000 are clamped, as in the last case.
TEST(ViewGeometry, MosaicMappingTable) {
    const MosaicCase cases[] = {
        {0, false, 100, 100, 300, 400, {100, 100, 300, 400}},
        {1, false, 100, 100, 300, 400, {700, 100, 900, 400}},
        {2, false, 100, 100, 300, 400, {700, 600, 900, 900}},
        {0, true, 100, 100, 300, 400, {300, 300, 400, 450}},
        {1, true, 100, 100, 300, 400, {600, 300, 700, 450}},
        {2, true, 100, 100, 300, 400, {600, 550, 700, 700}},
        {0, false, -50, 900, 300, 1400, {0, 900, 300, 1000}},  // clamped
    };
    for (const MosaicCase& c : cases) {
        ViewGeometry g;
        if (c.zoomed) {
            g.SetZoom(0, 500, 500, 2);
        }
        EXPECT_TRUE(g.SetMosaics(c.mirror, c.x1, c.y1, c.x2, c.y2));
        // The mapped rectangle waits in Pending until UpdateMosaics commits it.
        const MosaicRect& r = g.Pending();
        EXPECT_EQ(r.left, c.expected.left) << "mirror " << c.mirror << " zoomed " << c.zoomed;
        EXPECT_EQ(r.top, c.expected.top) << "mirror " << c.mirror << " zoomed " << c.zoomed;
        EXPECT_EQ(r.right, c.expected.right) << "mirror " << c.mirror << " zoomed " << c.zoomed;
        EXPECT_EQ(r.bottom, c.expected.bottom) << "mirror " << c.mirror << " zoomed " << c.zoomed;
    }
}

// A rectangle whose right edge lies left of its left edge is refused, and a later commit adds
// nothing, because the pending slot is left invalid.
TEST(ViewGeometry, InvertedMosaicIsRefusedAndNotCommitted) {
    ViewGeometry g;
    EXPECT_FALSE(g.SetMosaics(0, 100, 100, 50, 200));
    g.UpdateMosaics(true);
    EXPECT_TRUE(g.Mosaics().empty());
    EXPECT_FALSE(g.PendingValid());
}

// With two overlapping rectangles the first one in the list wins the hit test;
// UpdateMosaics(false) deletes only the selected one and resets the selection to -1.
TEST(ViewGeometry, RightClickSelectsTheEarlierOfOverlappingMosaicsAndDeletesOnlyIt) {
    ViewGeometry g;
    g.SetMosaics(0, 100, 100, 600, 600);
    g.UpdateMosaics(true);
    g.SetMosaics(0, 200, 200, 800, 800);
    g.UpdateMosaics(true);
    ASSERT_EQ(g.Mosaics().size(), 2U);
    EXPECT_TRUE(g.SelectAt(0, 300, 300));
    EXPECT_EQ(g.Selected(), 0);
    g.UpdateMosaics(false);
    ASSERT_EQ(g.Mosaics().size(), 1U);
    EXPECT_EQ(g.Mosaics()[0].left, 200);
    EXPECT_EQ(g.Selected(), -1);
    // Outside every rectangle: nothing selected, delete does nothing.
    EXPECT_FALSE(g.SelectAt(0, 50, 50));
    g.UpdateMosaics(false);
    EXPECT_EQ(g.Mosaics().size(), 1U);
    // Right edge is exclusive.
    EXPECT_FALSE(g.SelectAt(0, 800, 500));
}

// Drag coordinates are mapped through the zoom: start (500, 500) stays (500, 500) at origin 250
// and factor 2; end (700, 300) becomes (600, 400). The view moves against the drag, so the origin
// becomes 250 - 100 = 150 and 250 + 100 = 350.
TEST(ViewGeometry, DragMovesTheViewWhileActiveAndOnEnd) {
    ViewGeometry g;
    EXPECT_FALSE(g.SetOffsetStart(0, true, 500, 500));  // no zoom: no drag
    EXPECT_FALSE(g.DragActive());
    g.SetZoom(0, 500, 500, 2);
    EXPECT_TRUE(g.SetOffsetStart(0, true, 500, 500));  // maps to (500, 500)
    EXPECT_TRUE(g.DragActive());
    g.SetOffsetEnd(0, 700, 300);  // maps to (600, 400)
    int x = 0;
    int y = 0;
    // DrawOrigin reports the origin moved by the drag in progress, while OriginX still holds the
    // stored one.
    g.DrawOrigin(x, y);
    EXPECT_EQ(x, 150);
    EXPECT_EQ(y, 350);
    EXPECT_EQ(g.OriginX(), 250);  // stored origin moves only at the end
    EXPECT_TRUE(g.SetOffsetStart(0, false, 0, 0));
    EXPECT_FALSE(g.DragActive());
    EXPECT_EQ(g.OriginX(), 150);
    EXPECT_EQ(g.OriginY(), 350);
    // A second end without a drag must not move the view again.
    g.SetOffsetStart(0, false, 0, 0);
    EXPECT_EQ(g.OriginX(), 150);
    // A drag far past the edge is clamped to the picture.
    g.SetOffsetStart(0, true, 0, 0);
    g.SetOffsetEnd(0, 1000, 1000);
    g.DrawOrigin(x, y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
}

// A 32 x 32 picture whose Y sample tells its own position.
YuvPlanes PositionPicture() {
    YuvPlanes p;
    p.Resize(32, 32);
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            // Rows repeat every 8, so (y % 8) * 32 + x stays within 0 .. 255 and is unique inside
            // each band of 8 rows, which the expected source rows below always keep to.
            p.Y()[y * 32 + x] = static_cast<uint8_t>((y % 8) * 32 + x);
        }
    }
    for (int i = 0; i < 16 * 16; ++i) {
        // Chroma is 16 x 16, a quarter of the luma, and each U sample holds its own index.
        p.U()[i] = static_cast<uint8_t>(i);
        p.V()[i] = static_cast<uint8_t>(255 - i);
    }
    return p;
}

// Each case holds functions that give the source column and row for every output column and row.
struct ComposeCase {
    const char* name;
    int mirror;
    int zoom;
    int split;
    int (*sourceX)(int x);
    int (*sourceY)(int y);
};

TEST(PlaneComposer, MirrorZoomAndSplitTakeTheRightSamples) {
    // Zoom 2 on 32 pixels shows columns 8 .. 23, so output x reads 8 + x / 2; with mirror 1 that
    // becomes 31 - (8 + x / 2) = 23 - x / 2.
    const ComposeCase cases[] = {
        {"plain", 0, 1, 0, [](int x) { return x; }, [](int y) { return y; }},
        {"mirror 1", 1, 1, 0, [](int x) { return 31 - x; }, [](int y) { return y; }},
        {"mirror 2", 2, 1, 0, [](int x) { return 31 - x; }, [](int y) { return 31 - y; }},
        {"zoom 2", 0, 2, 0, [](int x) { return 8 + x / 2; }, [](int y) { return 8 + y / 2; }},
        {"zoom 2 mirror 1", 1, 2, 0, [](int x) { return 23 - x / 2; },
         [](int y) { return 8 + y / 2; }},
        {"split 1+4", 0, 1, 5, [](int x) { return x / 2; }, [](int y) { return y / 2; }},
        {"split 2", 0, 1, 2, [](int x) { return 16 + x / 2; }, [](int y) { return y; }},
        {"split 1+2", 0, 1, 3, [](int x) { return x / 2; }, [](int y) { return y; }},
        {"split 8 ignores mirror and zoom", 2, 4, 8, [](int x) { return x; },
         [](int y) { return 16 + y / 2; }},
    };
    const YuvPlanes src = PositionPicture();
    for (const ComposeCase& c : cases) {
        ViewGeometry g;
        if (c.zoom > 1) {
            g.SetZoom(0, 500, 500, c.zoom);
        }
        g.SetSplit(c.split);
        YuvPlanes out;
        out.Resize(32, 32);
        ASSERT_TRUE(PlaneComposer::Compose(src.View(), g, c.mirror, out)) << c.name;
        for (int y = 0; y < 32; ++y) {
            for (int x = 0; x < 32; ++x) {
                ASSERT_EQ(out.Y()[y * 32 + x], src.Y()[c.sourceY(y) * 32 + c.sourceX(x)])
                    << c.name << " at " << x << "," << y;
            }
        }
        // Chroma follows at half resolution.
        for (int y = 0; y < 16; y += 5) {
            for (int x = 0; x < 16; x += 3) {
                const int sx = c.sourceX(2 * x) / 2;
                const int sy = c.sourceY(2 * y) / 2;
                ASSERT_EQ(out.U()[y * 16 + x], src.U()[sy * 16 + sx]) << c.name;
            }
        }
    }
}

// Mirror mode 3 is refused: Compose returns false and does not write the output, so a luma sample
// is still 0.
TEST(PlaneComposer, UnknownMirrorModeLeavesThePreviousPicture) {
    const YuvPlanes src = PositionPicture();
    YuvPlanes out;
    out.Resize(32, 32);
    ViewGeometry g;
    EXPECT_FALSE(PlaneComposer::Compose(src.View(), g, 3, out));
    EXPECT_EQ(out.Y()[5], 0);
}

// The mosaic spans 0 .. 500 thousandths, which is 32 of 64 pixels; inside it every pixel takes the
// luma of the top-left pixel of its 16 x 16 block.
TEST(PlaneComposer, MosaicPixelatesSixteenPixelBlocksOfLuma) {
    const YuvPlanes src = test::TexturedPicture(64, 64);
    ViewGeometry g;
    g.SetMosaics(0, 0, 0, 500, 500);
    YuvPlanes out;
    out.Resize(64, 64);
    ASSERT_TRUE(PlaneComposer::Compose(src.View(), g, 0, out));
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            const bool inside = x < 32 && y < 32;
            const uint8_t expected =
                inside ? src.Y()[(16 * (y / 16)) * 64 + 16 * (x / 16)] : src.Y()[y * 64 + x];
            ASSERT_EQ(out.Y()[y * 64 + x], expected) << x << "," << y;
        }
    }
    // A split flag turns mosaics off.
    g.SetSplit(1);
    ASSERT_TRUE(PlaneComposer::Compose(src.View(), g, 0, out));
    // Pixel (2, 1) holds 16 + 27 = 43 and pixel (0, 0) holds 16, so they differ only when no
    // mosaic is applied.
    EXPECT_NE(out.Y()[1 * 64 + 2], out.Y()[0]);
}

TEST(ViewGeometry, MosaicOutsideTheZoomedViewIsEmpty) {
    ViewGeometry g;
    // Factor 4 at (1000, 1000) gives 1000 - 125 = 875, clamped to 750.
    g.SetZoom(0, 1000, 1000, 4);  // shows 750..1000 on both axes
    const MosaicRect r{0, 0, 200, 200};
    EXPECT_TRUE(g.MosaicOnSurface(r, 0, 100, 100).Empty());
    const MosaicRect inside{800, 800, 900, 900};
    const PixelRect p = g.MosaicOnSurface(inside, 0, 100, 100);
    EXPECT_EQ(p.left, 20);  // (800 - 750) * 4 = 200 thousandths of 100 pixels
    EXPECT_EQ(p.right, 60);
}

}  // namespace
}  // namespace tv
