/*
 * Test fixture that opens display ports of a chosen kind through the AVSHOW calls and puts them on
 * real X windows. SetUp skips the test when no X server is reachable and starts from mode 0;
 * OpenOnWindow creates the window first, then the port, then attaches and initialises it. TearDown
 * closes the port before it destroys the window and returns the mode to 0, so the next test starts
 * the same way.
 */
#include "display/tests/PortFixture.h"

#include "display/DisplayPort.h"
#include "display/XImageDisplayer.h"

namespace tv::test {

void PortTest::SetUp() {
    if (!HaveDisplay()) {
        GTEST_SKIP() << "no X server";
    }
    AVSHOW_SetDdrawMode(0);
    AVSHOW_Initialize();
}

void PortTest::TearDown() {
    if (port_ != nullptr) {
        AVSHOW_DWCloseDraw(port_);
        port_ = nullptr;
    }
    window_.reset();
    AVSHOW_SetDdrawMode(0);
}

AVSHOW_HANDLE PortTest::Open(Kind kind) {
    // Mode 1 asks for the software displayer, mode 0 for the accelerated one.
    AVSHOW_SetDdrawMode(kind == Kind::Software ? 1 : 0);
    if (kind == Kind::Accelerated) {
        AVSHOW_Initialize();
        // Returns null after recording a failure, so OpenOnWindow skips attaching and
        // initialising.
        if (AVSHOW_IsSupport() == 0) {
            ADD_FAILURE() << "OpenGL ES is not usable on this display";
            return nullptr;
        }
    }
    AVSHOW_HANDLE port = nullptr;
    EXPECT_EQ(AVSHOW_DWOpenDraw(&port), 0);
    EXPECT_EQ(KindOf(port), static_cast<int>(kind));
    return port;
}

int PortTest::KindOf(AVSHOW_HANDLE port) {
    if (port == nullptr) {
        return -1;
    }
    // The handle is the DisplayPort itself; the kind is read from the concrete displayer it holds.
    const IDisplayerF* displayer = static_cast<DisplayPort*>(port)->displayer.get();
    return static_cast<int>(dynamic_cast<const XImageDisplayer*>(displayer) != nullptr
                                ? Kind::Software
                                : Kind::Accelerated);
}

int PortTest::Draw(AVSHOW_HANDLE port, const YuvPlanes& picture, int frameA, int frameB) {
    // The luma stride is the picture width and the chroma stride its half width.
    return AVSHOW_DWDrawYUV420(port, picture.Y(), picture.Width(), picture.U(), picture.V(),
                               picture.ChromaWidth(), 0, frameA, frameB);
}

AVSHOW_HANDLE PortTest::OpenOnWindow(Kind kind, int width, int height, int gdiOnly) {
    // The window exists before the port, so its Id can be passed to AVSHOW_DWSetHwnd.
    window_ = std::make_unique<TestWindow>(width, height);
    port_ = Open(kind);
    if (port_ != nullptr) {
        EXPECT_EQ(AVSHOW_DWSetHwnd(port_, window_->Id()), 0);
        EXPECT_EQ(AVSHOW_DWInitDraw(port_, width, height, gdiOnly), 0);
    }
    return port_;
}

}  // namespace tv::test
