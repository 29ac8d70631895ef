/*
 * Drives the display port API end to end on test windows, for both the OpenGL kind and the X image
 * kind, and reads back what reached the screen. The 320 x 240 grid picture has 4 x 4 cells of 80 x
 * 60 pixels, so a window point maps to a cell by dividing by those sizes. Most tests check the
 * cell shown at chosen points after zoom, drag, mirror, split, play rectangle or mosaics. Others
 * cover on-screen text, callbacks, drawing from another thread, a missing window or X server, null
 * handles, and which kind a new port gets.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <thread>

#include "display/tests/PortFixture.h"

namespace tv::test {
namespace {

constexpr int kW = 320;
constexpr int kH = 240;

// The cell shown at a window point.
int CellAt(TestWindow& window, const GridPicture& grid, int x, int y) {
    // CellOf gives a negative value for a pixel that matches no cell colour. That case is
    // reported, but the value is still returned, so the caller's comparison fails as well.
    const uint32_t pixel = window.Pixel(x, y);
    const int cell = grid.CellOf(pixel);
    if (cell < 0) {
        ADD_FAILURE() << "pixel " << std::hex << pixel << " at " << std::dec << x << "," << y
                      << " is no cell colour";
    }
    return cell;
}

// Counts pixels in [x0, x1) x [y0, y1) whose low byte exceeds 200. Grabbed pixels are packed
// 0xRRGGBB, so this is the blue channel: white text counts and video black does not.
int BrightPixels(const std::vector<uint32_t>& pixels, int width, int x0, int y0, int x1, int y1) {
    int count = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            if ((pixels[static_cast<size_t>(y) * width + x] & 0xFF) > 200) {
                ++count;
            }
        }
    }
    return count;
}

// Runs each test once per port kind.
class BothKinds : public PortTest, public ::testing::WithParamInterface<Kind> {};

TEST_P(BothKinds, DrawsTheConvertedPicture) {
    ASSERT_NE(OpenOnWindow(GetParam(), kW, kH), nullptr);
    GridPicture grid(kW, kH);
    ASSERT_EQ(Draw(port_, grid.Planes()), 0);
    const std::vector<uint32_t> pixels = window_->Grab();
    for (int cy = 0; cy < 4; ++cy) {
        for (int cx = 0; cx < 4; ++cx) {
            // The centre of cell (cx, cy) is at x = 80cx + 40, y = 60cy + 30; for example, cell
            // (3, 2) is at (280, 150). A distance of up to 2 allows for conversion rounding.
            const uint32_t got = pixels[(cy * 60 + 30) * kW + cx * 80 + 40];
            EXPECT_LE(ColourDistance(got, grid.CellColour(cx, cy)), 2)
                << "cell " << cx << "," << cy << " got " << std::hex << got << " expected "
                << grid.CellColour(cx, cy);
        }
    }
}

TEST_P(BothKinds, OverlayTextAppearsAtItsAnchor) {
    ASSERT_NE(OpenOnWindow(GetParam(), kW, kH), nullptr);
    YuvPlanes black;
    // Resize leaves Y at 0 and chroma at 128; Y is then set to 16, the black level of the
    // converters.
    black.Resize(kW, kH);
    std::memset(black.Y(), 16, static_cast<size_t>(kW) * kH);
    // Arguments: entry index, text, x, y, a flag and the colour as 0xRRGGBB. With flag 0 the text
    // is expected to start at its x, y point.
    ASSERT_EQ(AVSHOW_DWSetOSDText(port_, 0, "MMMM", 20, 10, 0, 0xFFFFFF), 0);
    // Entry 3 uses flag 1, and the checks below expect its two lines near the bottom of the
    // window, in rows 170 to 240, not at row 70.
    ASSERT_EQ(AVSHOW_DWSetOSDText(port_, 3, "WW\nWW", 200, 70, 1, 0xFFFFFF), 0);
    ASSERT_EQ(Draw(port_, black), 0);
    std::vector<uint32_t> px = window_->Grab();
    EXPECT_GT(BrightPixels(px, kW, 20, 10, 120, 40), 20);     // top-anchored entry
    EXPECT_EQ(BrightPixels(px, kW, 0, 0, 18, kH), 0);         // nothing left of x
    EXPECT_EQ(BrightPixels(px, kW, 0, 0, kW, 8), 0);          // nothing above y
    EXPECT_GT(BrightPixels(px, kW, 200, 170, 320, 190), 10);  // bottom entry, first line
    EXPECT_GT(BrightPixels(px, kW, 200, 190, 320, 240), 10);  // and its second line below
    EXPECT_EQ(BrightPixels(px, kW, 0, 45, 195, 165), 0);      // empty middle

    // An empty text removes the entry.
    AVSHOW_DWSetOSDText(port_, 0, "", 20, 10, 0, 0xFFFFFF);
    // Only the empty text matters here; the position and flag differ from the ones entry 3 was
    // given.
    AVSHOW_DWSetOSDText(port_, 3, "", 20, 10, 0, 0xFFFFFF);
    ASSERT_EQ(Draw(port_, black), 0);
    px = window_->Grab();
    EXPECT_EQ(BrightPixels(px, kW, 0, 0, kW, kH), 0);
}

TEST_P(BothKinds, DrawsFromAnotherThreadAndSurvivesTheWindowGoingAway) {
    // In this test the window binding and InitDraw run on the drawing thread, not on the test
    // thread.
    window_ = std::make_unique<TestWindow>(kW, kH);
    GridPicture grid(kW, kH);
    const HWND id = window_->Id();
    port_ = Open(GetParam());
    ASSERT_NE(port_, nullptr);
    // -100 matches no draw result, so the check fails if the loop never stored a value.
    int first = -100;
    std::thread drawer([&] {
        AVSHOW_DWSetHwnd(port_, id);
        AVSHOW_DWInitDraw(port_, kW, kH, 0);
        for (int i = 0; i < 5; ++i) {
            // Only the last of the five results stays in first.
            first = Draw(port_, grid.Planes());
        }
    });
    drawer.join();
    EXPECT_EQ(first, 0);
    EXPECT_EQ(CellAt(*window_, grid, 40, 30), GridPicture::Cell(0, 0));

    window_->Destroy();
    std::thread late([&] { Draw(port_, grid.Planes()); });  // result unimportant; no crash
    late.join();
    // port_ is cleared because its handle has just been closed.
    EXPECT_EQ(AVSHOW_DWCloseDraw(port_), 0);
    port_ = nullptr;
}

// Names the instances Gl and XImage in the test output.
INSTANTIATE_TEST_SUITE_P(Display, BothKinds, ::testing::Values(Kind::Accelerated, Kind::Software),
                         [](const auto& info) {
                             return info.param == Kind::Accelerated ? "Gl" : "XImage";
                         });

class GlPort : public PortTest {};

TEST_F(GlPort, DrawBeforeInitIsNotReady) {
    window_ = std::make_unique<TestWindow>(kW, kH);
    port_ = Open(Kind::Accelerated);
    ASSERT_NE(port_, nullptr);
    AVSHOW_DWSetHwnd(port_, window_->Id());
    GridPicture grid(kW, kH);
    EXPECT_EQ(Draw(port_, grid.Planes()), AVSHOW_ERR_NOT_READY);
    // The failure moves later ports to the software kind; this one keeps its kind.
    EXPECT_EQ(AVSHOW_IsSupport(), 0);
    AVSHOW_HANDLE later = nullptr;
    // Ddraw mode 0 normally gives the accelerated kind (see KindChoice). After this failure it
    // gives kind 1, the software kind, while port_ stays kind 0.
    AVSHOW_SetDdrawMode(0);
    ASSERT_EQ(AVSHOW_DWOpenDraw(&later), 0);
    EXPECT_EQ(KindOf(later), 1);
    AVSHOW_DWCloseDraw(later);
    EXPECT_EQ(KindOf(port_), 0);
}

TEST_F(GlPort, SixteenPixelSidesLeaveItNotReady) {
    window_ = std::make_unique<TestWindow>(kW, kH);
    port_ = Open(Kind::Accelerated);
    ASSERT_NE(port_, nullptr);
    AVSHOW_DWSetHwnd(port_, window_->Id());
    // Sides of 16 pixels and sides of 100000 both leave the port not ready.
    AVSHOW_DWInitDraw(port_, 16, kH, 0);
    GridPicture grid(16, kH);
    EXPECT_EQ(Draw(port_, grid.Planes()), AVSHOW_ERR_NOT_READY);
    AVSHOW_DWInitDraw(port_, 100000, 100000, 0);
    EXPECT_EQ(Draw(port_, grid.Planes()), AVSHOW_ERR_NOT_READY);
}

TEST_F(GlPort, ZoomOnTheCentreShowsTheCentreQuarter) {
    ASSERT_NE(OpenOnWindow(Kind::Accelerated, kW, kH), nullptr);
    GridPicture grid(kW, kH);
    // The zoom point is on a 0..1000 scale of the picture, so 500, 500 is its centre; factor 2
    // shows half of each side.
    EXPECT_EQ(AVSHOW_DWSetZoom(port_, 500, 500, 2), 0);
    ASSERT_EQ(Draw(port_, grid.Planes()), 0);
    // Source 80..240 x 60..180 doubled.
    EXPECT_EQ(CellAt(*window_, grid, 40, 30), GridPicture::Cell(1, 1));
    EXPECT_EQ(CellAt(*window_, grid, 200, 150), GridPicture::Cell(2, 2));
    EXPECT_EQ(CellAt(*window_, grid, 300, 220), GridPicture::Cell(2, 2));
    // Factor 1 restores the whole picture.
    AVSHOW_DWSetZoom(port_, 0, 0, 1);
    ASSERT_EQ(Draw(port_, grid.Planes()), 0);
    EXPECT_EQ(CellAt(*window_, grid, 40, 30), GridPicture::Cell(0, 0));
}

TEST_F(GlPort, DraggingTheZoomedViewMovesIt) {
    ASSERT_NE(OpenOnWindow(Kind::Accelerated, kW, kH), nullptr);
    GridPicture grid(kW, kH);
    AVSHOW_DWSetZoom(port_, 500, 500, 2);
    // A drag from 500, 500 to 1000, 1000 on the same scale moves the zoomed view until the
    // top-left window point shows cell (0, 0).
    EXPECT_EQ(AVSHOW_DWSetOffsetStart(port_, 1, 500, 500), 0);
    EXPECT_EQ(AVSHOW_DWSetOffsetEnd(port_, 1000, 1000), 0);  // pull the picture to the right
    ASSERT_EQ(Draw(port_, grid.Planes()), 0);
    EXPECT_EQ(CellAt(*window_, grid, 40, 30), GridPicture::Cell(0, 0));
    // OffsetStart with 0 leaves the dragged view where it is.
    EXPECT_EQ(AVSHOW_DWSetOffsetStart(port_, 0, 0, 0), 0);
    ASSERT_EQ(Draw(port_, grid.Planes()), 0);
    EXPECT_EQ(CellAt(*window_, grid, 40, 30), GridPicture::Cell(0, 0));
}

// One view setting and the cell expected at a window point under it.
struct ViewCase {
    const char* name;
    int mirror;
    int split;
    int x, y;  // window point
    int cell;  // expected cell
};

TEST_F(GlPort, MirrorModesAndSplitFlags) {
    ASSERT_NE(OpenOnWindow(Kind::Accelerated, kW, kH), nullptr);
    GridPicture grid(kW, kH);
    // Mirror 1 flips left to right, and mirror 2 flips both ways. Each split value shows the given
    // cell at the checked point, and with split 5 the mirror mode 1 is not applied.
    const ViewCase cases[] = {
        {"mirror 0", 0, 0, 40, 30, GridPicture::Cell(0, 0)},
        {"mirror 1", 1, 0, 40, 30, GridPicture::Cell(3, 0)},
        {"mirror 2", 2, 0, 40, 30, GridPicture::Cell(3, 3)},
        {"mirror 2 far corner", 2, 0, 300, 220, GridPicture::Cell(0, 0)},
        {"split 1+4", 0, 5, 200, 150, GridPicture::Cell(1, 1)},
        {"split 1+4 corner", 0, 5, 40, 30, GridPicture::Cell(0, 0)},
        {"split 2", 0, 2, 40, 30, GridPicture::Cell(2, 0)},
        {"split 2 right", 0, 2, 300, 30, GridPicture::Cell(3, 0)},
        {"split 1+2 as 1", 0, 3, 200, 30, GridPicture::Cell(1, 0)},
        {"split 8", 0, 8, 40, 30, GridPicture::Cell(0, 2)},
        {"split ignores mirror", 1, 5, 40, 30, GridPicture::Cell(0, 0)},
    };
    for (const ViewCase& c : cases) {
        AVSHOW_DWSetMirrorMode(port_, c.mirror);
        EXPECT_EQ(AVSHOW_SplitScreen(port_, c.split), 0);
        ASSERT_EQ(Draw(port_, grid.Planes()), 0) << c.name;
        EXPECT_EQ(CellAt(*window_, grid, c.x, c.y), c.cell) << c.name;
    }
    // An unknown mirror mode keeps the last picture.
    AVSHOW_SplitScreen(port_, 0);
    AVSHOW_DWSetMirrorMode(port_, 1);
    ASSERT_EQ(Draw(port_, grid.Planes()), 0);
    AVSHOW_DWSetMirrorMode(port_, 4);
    GridPicture other(kW, kH);
    // The textured frame must not reach the window: the grid frame drawn under mirror 1 still
    // shows cell (3, 0) at the top left.
    ASSERT_EQ(Draw(port_, TexturedPicture(kW, kH)), 0);
    EXPECT_EQ(CellAt(*window_, grid, 40, 30), GridPicture::Cell(3, 0));
}

TEST_F(GlPort, CommittedMosaicPixelatesAndRightClickDeletesIt) {
    ASSERT_NE(OpenOnWindow(Kind::Accelerated, kW, kH), nullptr);
    const YuvPlanes picture = TexturedPicture(kW, kH);
    // The grey that a source sample should show in the window, since the picture is shown 1:1.
    auto sourceGrey = [&](int x, int y) { return GreyColour(picture.Y()[y * kW + x]); };
    // The rectangle 0, 0, 500, 500 on the 0..1000 scale is the top-left quarter, 160 x 120 window
    // pixels; UpdateMosaics(1) commits it.
    EXPECT_EQ(AVSHOW_DWSetMosaics(port_, 0, 0, 500, 500), 0);
    EXPECT_EQ(AVSHOW_DWUpdateMosaics(port_, 1), 0);
    ASSERT_EQ(Draw(port_, picture), 0);
    std::vector<uint32_t> px = window_->Grab();
    int wrong = 0;
    for (int y = 0; y < 120; ++y) {
        for (int x = 0; x < 160; ++x) {
            // Each 16 x 16 block shows its top-left source sample; for example, window (37, 5)
            // expects the grey of source (32, 0).
            const uint32_t expected = sourceGrey(16 * (x / 16), 16 * (y / 16));
            wrong += ColourDistance(px[y * kW + x], expected) > 2 ? 1 : 0;
        }
    }
    EXPECT_EQ(wrong, 0);
    // Outside the mosaic the picture is untouched.
    EXPECT_LE(ColourDistance(px[130 * kW + 201], sourceGrey(201, 130)), 2);

    // A right click outside every mosaic returns 1. A click at 250, 250 inside the committed
    // mosaic returns 0, and after UpdateMosaics(0) and a draw the mosaic is gone.
    EXPECT_EQ(AVSHOW_DWSetRClickPt(port_, 900, 900), 1);
    EXPECT_EQ(AVSHOW_DWSetRClickPt(port_, 250, 250), 0);
    EXPECT_EQ(AVSHOW_DWUpdateMosaics(port_, 0), 0);
    ASSERT_EQ(Draw(port_, picture), 0);
    px = window_->Grab();
    // Pixel (5, 3) shows its own grey again, not the grey of its block corner (0, 0).
    EXPECT_LE(ColourDistance(px[3 * kW + 5], sourceGrey(5, 3)), 2);
    EXPECT_GT(ColourDistance(px[3 * kW + 5], sourceGrey(0, 0)), 2);
}

class XImagePort : public PortTest {};

TEST_F(XImagePort, DrawNeedsWindowInitAndEnable) {
    window_ = std::make_unique<TestWindow>(kW, kH);
    port_ = Open(Kind::Software);
    GridPicture grid(kW, kH);
    EXPECT_EQ(Draw(port_, grid.Planes()), AVSHOW_ERR_NO_WINDOW);  // no window, no init
    AVSHOW_DWSetHwnd(port_, window_->Id());
    EXPECT_EQ(Draw(port_, grid.Planes()), AVSHOW_ERR_NO_WINDOW);  // no init
    AVSHOW_DWInitDraw(port_, kW, kH, 0);
    EXPECT_EQ(Draw(port_, grid.Planes()), 0);
    // SetHwndEx with last argument 0 disables drawing on the same window; 1 enables it again.
    AVSHOW_DWSetHwndEx(port_, window_->Id(), nullptr, 0);
    EXPECT_EQ(Draw(port_, grid.Planes()), AVSHOW_ERR_NO_WINDOW);  // disabled
    AVSHOW_DWSetHwndEx(port_, window_->Id(), nullptr, 1);
    EXPECT_EQ(Draw(port_, grid.Planes()), 0);
    // An absurd picture size leaves the port not ready instead of allocating gigabytes.
    AVSHOW_DWInitDraw(port_, 100000, 100000, 0);
    EXPECT_EQ(Draw(port_, grid.Planes()), AVSHOW_ERR_NO_WINDOW);
    // Back to a valid size, then window 0 removes the window.
    AVSHOW_DWInitDraw(port_, kW, kH, 0);
    AVSHOW_DWSetHwnd(port_, 0);
    EXPECT_EQ(Draw(port_, grid.Planes()), AVSHOW_ERR_NO_WINDOW);
}

TEST_F(XImagePort, FreeStopsTheImagePathUntilInitButNotThePlainPath) {
    ASSERT_NE(OpenOnWindow(Kind::Software, kW, kH), nullptr);
    GridPicture grid(kW, kH);
    EXPECT_EQ(Draw(port_, grid.Planes()), 0);
    // After FreeDraw the image path refuses to draw until the next InitDraw.
    EXPECT_EQ(AVSHOW_DWFreeDraw(port_), 0);
    EXPECT_EQ(Draw(port_, grid.Planes()), AVSHOW_ERR_RELEASED);
    AVSHOW_DWInitDraw(port_, kW, kH, 0);
    EXPECT_EQ(Draw(port_, grid.Planes()), 0);

    // Last argument 1 selects the plain path, which keeps drawing after FreeDraw.
    AVSHOW_DWInitDraw(port_, kW, kH, 1);  // plain path
    AVSHOW_DWFreeDraw(port_);
    EXPECT_EQ(Draw(port_, grid.Planes()), 0);
}

TEST_F(XImagePort, PlainPathLeavesTwoPixelsAtRightAndBottom) {
    ASSERT_NE(OpenOnWindow(Kind::Software, kW, kH, 1), nullptr);
    GridPicture grid(kW, kH);
    ASSERT_EQ(Draw(port_, grid.Planes()), 0);
    const std::vector<uint32_t> px = window_->Grab();
    // Magenta is expected in the two outer columns and the two outer rows on the plain path.
    const uint32_t background = 0xFF00FF;
    EXPECT_EQ(px[100 * kW + kW - 1], background);
    EXPECT_EQ(px[100 * kW + kW - 2], background);
    EXPECT_EQ(px[(kH - 1) * kW + 100], background);
    EXPECT_EQ(px[(kH - 2) * kW + 100], background);
    // The third column and row from the edge already belong to the picture: column 317 is in cell
    // column 3 and row 237 is in cell row 3.
    EXPECT_EQ(grid.CellOf(px[100 * kW + kW - 3]), GridPicture::Cell(3, 1));
    EXPECT_EQ(grid.CellOf(px[(kH - 3) * kW + 100]), GridPicture::Cell(1, 3));
    // The picture is stretched over the 318 x 238 area: the last column is picture column 319.
    EXPECT_EQ(grid.CellOf(px[0]), GridPicture::Cell(0, 0));
}

TEST_F(XImagePort, PlayRectangleMirrorAndIgnoredSettings) {
    ASSERT_NE(OpenOnWindow(Kind::Software, kW, kH), nullptr);
    GridPicture grid(kW, kH);
    // Inclusive right half, columns 160..319, all rows; a right edge of 319 is accepted while 320
    // is refused.
    RECT right{160, 0, 319, 239};
    EXPECT_EQ(AVSHOW_DWSetPlayRect(port_, &right), 0);
    ASSERT_EQ(Draw(port_, grid.Planes()), 0);
    // Window x 40 maps to source 160 + 40 / 2 = 180, in cell column 2; x 300 maps to 310, in
    // column 3.
    EXPECT_EQ(CellAt(*window_, grid, 40, 30), GridPicture::Cell(2, 0));
    EXPECT_EQ(CellAt(*window_, grid, 300, 30), GridPicture::Cell(3, 0));

    // A right edge equal to the width is refused and clears the rectangle.
    RECT tooWide{0, 0, kW, 239};
    AVSHOW_DWSetPlayRect(port_, &tooWide);
    ASSERT_EQ(Draw(port_, grid.Planes()), 0);
    EXPECT_EQ(CellAt(*window_, grid, 40, 30), GridPicture::Cell(0, 0));

    // Mirror 1 is shown, mirror 2 is not; zoom and split are ignored here.
    AVSHOW_DWSetMirrorMode(port_, 1);
    ASSERT_EQ(Draw(port_, grid.Planes()), 0);
    EXPECT_EQ(CellAt(*window_, grid, 40, 30), GridPicture::Cell(3, 0));
    AVSHOW_DWSetMirrorMode(port_, 2);
    // Zoom and split calls still return 0 on this kind.
    EXPECT_EQ(AVSHOW_DWSetZoom(port_, 500, 500, 2), 0);
    EXPECT_EQ(AVSHOW_SplitScreen(port_, 5), 0);
    ASSERT_EQ(Draw(port_, grid.Planes()), 0);
    EXPECT_EQ(CellAt(*window_, grid, 40, 30), GridPicture::Cell(0, 0));
}

TEST_F(XImagePort, StretchesToALargerWindow) {
    window_ = std::make_unique<TestWindow>(2 * kW, 2 * kH);
    port_ = Open(Kind::Software);
    AVSHOW_DWSetHwnd(port_, window_->Id());
    AVSHOW_DWInitDraw(port_, kW, kH, 0);
    GridPicture grid(kW, kH);
    ASSERT_EQ(Draw(port_, grid.Planes()), 0);
    // The 640 x 480 window doubles the picture: (80, 60) is picture (40, 30) and (600, 420) is
    // picture (300, 210).
    EXPECT_EQ(CellAt(*window_, grid, 80, 60), GridPicture::Cell(0, 0));
    EXPECT_EQ(CellAt(*window_, grid, 600, 420), GridPicture::Cell(3, 3));
}

// Records the last arguments each callback saw and how often each ran.
struct CallbackLog {
    int calls = 0;
    int index = -1, width = 0, height = 0, frameA = 0, frameB = 0;
    int clientWidth = 0, clientHeight = 0, mirror = -1;
    int decodeCalls = 0, decodeBytes = 0, decodeFormat = 0;
    uint8_t firstSample = 0;
};

void OnDisplay(int32_t index, AVSHOW_DrawContext* context, int32_t width, int32_t height,
               int32_t frameA, int32_t frameB, int32_t clientWidth, int32_t clientHeight,
               int32_t mirror, void* user) {
    auto* log = static_cast<CallbackLog*>(user);
    ++log->calls;
    log->index = index;
    log->width = width;
    log->height = height;
    log->frameA = frameA;
    log->frameB = frameB;
    log->clientWidth = clientWidth;
    log->clientHeight = clientHeight;
    log->mirror = mirror;
    // Paint a pure red square in the top-left corner of the picture.
    for (int y = 0; y < 10; ++y) {
        for (int x = 0; x < 10; ++x) {
            // context->stride is in bytes and pixels are 4 bytes in B, G, R order, so this paints
            // red; the window reads it back as 0xFF0000.
            uint8_t* p = context->pixels + static_cast<long>(y) * context->stride + 4L * x;
            p[0] = 0;
            p[1] = 0;
            p[2] = 255;
        }
    }
}

void OnDecode(uint8_t* pixels, int32_t bytes, int32_t, int32_t, int32_t, int32_t format,
              void* user) {
    auto* log = static_cast<CallbackLog*>(user);
    ++log->decodeCalls;
    log->decodeBytes = bytes;
    log->decodeFormat = format;
    log->firstSample = pixels[0];
}

TEST_F(XImagePort, CallbacksSeeTheFrameAndDrawIntoIt) {
    ASSERT_NE(OpenOnWindow(Kind::Software, kW, kH), nullptr);
    CallbackLog log;
    AVSHOW_DWSetIndex(port_, 7);
    AVSHOW_DWSetDisplayCB(port_, &log, OnDisplay);
    AVSHOW_DWSetDecCB(port_, &log, OnDecode);
    GridPicture grid(kW, kH);
    // The two trailing values reach the display callback as frameA and frameB.
    ASSERT_EQ(Draw(port_, grid.Planes(), 11, 22), 0);
    EXPECT_EQ(log.calls, 1);
    EXPECT_EQ(log.index, 7);
    EXPECT_EQ(log.width, kW);
    EXPECT_EQ(log.height, kH);
    EXPECT_EQ(log.frameA, 11);
    EXPECT_EQ(log.frameB, 22);
    EXPECT_EQ(log.clientWidth, kW);
    EXPECT_EQ(log.clientHeight, kH);
    EXPECT_EQ(log.mirror, 0);
    EXPECT_EQ(log.decodeCalls, 1);
    EXPECT_EQ(log.decodeFormat, AVSHOW_PIXEL_YUV);
    // The decode callback receives the Y plane: 320 x 240 bytes in the YUV format.
    EXPECT_EQ(log.decodeBytes, kW * kH);
    EXPECT_EQ(log.firstSample, grid.Planes().Y()[0]);
    // The square painted by the callback reaches the window, while the rest of the frame still
    // shows the grid.
    EXPECT_EQ(window_->Pixel(5, 5), 0xFF0000U);
    EXPECT_EQ(CellAt(*window_, grid, 40, 30), GridPicture::Cell(0, 0));

    // The plain path calls the display callback with the stored rectangle, not the decoder's.
    AVSHOW_DWInitDraw(port_, kW, kH, 1);
    RECT stored{0, 0, 200, 100};
    AVSHOW_DWSetHwndEx(port_, window_->Id(), &stored, 1);
    ASSERT_EQ(Draw(port_, grid.Planes()), 0);
    EXPECT_EQ(log.calls, 2);
    // The decode callback is not called on the plain path.
    EXPECT_EQ(log.decodeCalls, 1);
    EXPECT_EQ(log.clientWidth, 200);
    EXPECT_EQ(log.clientHeight, 100);

    // A null callback switches it off.
    AVSHOW_DWSetDisplayCB(port_, &log, nullptr);
    ASSERT_EQ(Draw(port_, grid.Planes()), 0);
    EXPECT_EQ(log.calls, 2);
}

TEST_F(XImagePort, WithoutAnXServerItDrawsNowhere) {
    // DISPLAY is saved so it can be set back at the end of the test.
    const char* saved = std::getenv("DISPLAY");
    const std::string display = saved != nullptr ? saved : "";
    unsetenv("DISPLAY");
    port_ = Open(Kind::Software);
    CallbackLog log;
    AVSHOW_DWSetDisplayCB(port_, &log, OnDisplay);
    // An arbitrary window id; the draw still returns 0 and the display callback still runs once.
    AVSHOW_DWSetHwnd(port_, 0x1234);
    AVSHOW_DWInitDraw(port_, kW, kH, 0);
    GridPicture grid(kW, kH);
    EXPECT_EQ(Draw(port_, grid.Planes()), 0);
    EXPECT_EQ(log.calls, 1);
    setenv("DISPLAY", display.c_str(), 1);
}

class PortInterface : public PortTest {};

// A software port accepts zoom and split as no-ops but refuses mosaics, drag offsets and colour
// settings with 1. An OpenGL port accepts the software-only calls with 0.
TEST_F(PortInterface, CallsOnTheOtherKindAreNoOpsOrRefusals) {
    AVSHOW_HANDLE soft = Open(Kind::Software);
    EXPECT_EQ(AVSHOW_DWSetZoom(soft, 500, 500, 2), 0);
    EXPECT_EQ(AVSHOW_SplitScreen(soft, 1), 0);
    EXPECT_EQ(AVSHOW_DWSetMosaics(soft, 0, 0, 10, 10), 1);
    EXPECT_EQ(AVSHOW_DWUpdateMosaics(soft, 1), 1);
    EXPECT_EQ(AVSHOW_DWSetRClickPt(soft, 1, 1), 1);
    EXPECT_EQ(AVSHOW_DWSetOffsetStart(soft, 1, 1, 1), 1);
    EXPECT_EQ(AVSHOW_DWSetOffsetEnd(soft, 1, 1), 1);
    int32_t b = 0;
    EXPECT_EQ(AVSHOW_SetColorParams(soft, 5000, 10000, 10000, 0, 0), 1);
    EXPECT_EQ(AVSHOW_GetColorParams(soft, &b, &b, &b, &b), 1);
    AVSHOW_DWCloseDraw(soft);

    AVSHOW_HANDLE gl = Open(Kind::Accelerated);
    ASSERT_NE(gl, nullptr);
    RECT r{0, 0, 10, 10};
    EXPECT_EQ(AVSHOW_DWSetHwndEx(gl, 0, &r, 1), 0);
    EXPECT_EQ(AVSHOW_DWSetIndex(gl, 3), 0);
    EXPECT_EQ(AVSHOW_DWSetDisplayCB(gl, &b, OnDisplay), 0);
    EXPECT_EQ(AVSHOW_DWSetDecCB(gl, &b, OnDecode), 0);
    EXPECT_EQ(AVSHOW_DWFreeDraw(gl), 0);
    EXPECT_EQ(AVSHOW_DWAdjustedWnd(gl), 0);
    EXPECT_EQ(AVSHOW_DWSetPlayRect(gl, &r), 0);
    EXPECT_EQ(AVSHOW_SetColorParams(gl, 1, 1, 1, 1, 0), 1);
    EXPECT_EQ(AVSHOW_GetColorParams(gl, &b, &b, &b, &b), 1);
    // A right edge of 50, left of the left edge of 100, is refused, while a proper rectangle is
    // accepted.
    EXPECT_EQ(AVSHOW_DWSetMosaics(gl, 100, 100, 50, 200), 1);
    EXPECT_EQ(AVSHOW_DWSetMosaics(gl, 100, 100, 200, 200), 0);
    AVSHOW_DWCloseDraw(gl);
}

TEST_F(PortInterface, NullHandlesAreRefused) {
    EXPECT_EQ(AVSHOW_DWOpenDraw(nullptr), 1);
    EXPECT_EQ(AVSHOW_DWCloseDraw(nullptr), 1);
    EXPECT_EQ(AVSHOW_DWSetHwnd(nullptr, 1), 1);
    EXPECT_EQ(AVSHOW_DWSetHwndEx(nullptr, 1, nullptr, 1), 1);
    EXPECT_EQ(AVSHOW_DWInitDraw(nullptr, 8, 8, 0), 1);
    EXPECT_EQ(AVSHOW_DWDrawYUV420(nullptr, nullptr, 0, nullptr, nullptr, 0, 0, 0, 0), 1);
    EXPECT_EQ(AVSHOW_DWSetOSDText(nullptr, 0, "x", 0, 0, 0, 0), 1);
    EXPECT_EQ(AVSHOW_DWSetMirrorMode(nullptr, 1), 1);
    EXPECT_EQ(AVSHOW_DWSetZoom(nullptr, 1, 1, 2), 1);
    EXPECT_EQ(AVSHOW_DWSetMosaics(nullptr, 0, 0, 1, 1), 1);
    EXPECT_EQ(AVSHOW_DWFreeDraw(nullptr), 1);
    EXPECT_EQ(AVSHOW_DWSetPlayRect(nullptr, nullptr), 1);
}

TEST_F(PortInterface, KindChoice) {
    // Before Initialize, UnInitialize returns 1.
    EXPECT_EQ(AVSHOW_UnInitialize(), 1);
    AVSHOW_Initialize();
    ASSERT_EQ(AVSHOW_IsSupport(), 1);
    AVSHOW_HANDLE a = nullptr;
    AVSHOW_HANDLE b = nullptr;
    AVSHOW_HANDLE c = nullptr;
    // Ddraw mode 1 gives kind 1 and mode 0 gives kind 0, but TARNVIEW_DISPLAY=x11 gives kind 1
    // even under mode 0.
    AVSHOW_SetDdrawMode(1);
    AVSHOW_DWOpenDraw(&a);
    AVSHOW_SetDdrawMode(0);
    AVSHOW_DWOpenDraw(&b);
    setenv("TARNVIEW_DISPLAY", "x11", 1);
    AVSHOW_DWOpenDraw(&c);
    // After these opens, another Initialize returns 0 and support reads 0, until the Initialize at
    // the end brings it back to 1.
    EXPECT_EQ(AVSHOW_Initialize(), 0);
    EXPECT_EQ(AVSHOW_IsSupport(), 0);
    unsetenv("TARNVIEW_DISPLAY");
    // KindOf gives 0 for the accelerated kind and 1 for the software kind.
    EXPECT_EQ(KindOf(a), 1);
    EXPECT_EQ(KindOf(b), 0);
    EXPECT_EQ(KindOf(c), 1);
    AVSHOW_DWCloseDraw(a);
    AVSHOW_DWCloseDraw(b);
    AVSHOW_DWCloseDraw(c);
    AVSHOW_Initialize();
    EXPECT_EQ(AVSHOW_IsSupport(), 1);
}

// With no window set, the OpenGL port still accepts the draw and returns 0.
TEST_F(PortInterface, AcceleratedPortWithoutWindowDrawsNowhere) {
    port_ = Open(Kind::Accelerated);
    ASSERT_NE(port_, nullptr);
    AVSHOW_DWInitDraw(port_, kW, kH, 0);
    GridPicture grid(kW, kH);
    EXPECT_EQ(Draw(port_, grid.Planes()), 0);
}

}  // namespace
}  // namespace tv::test
