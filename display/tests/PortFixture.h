#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "avshow.h"
#include "display/YuvPlanes.h"
#include "display/tests/TestPicture.h"
#include "display/tests/TestWindow.h"

namespace tv::test {

enum class Kind { Accelerated = 0, Software = 1 };

// Display ports of a chosen kind on real X windows; skips without an X server.
class PortTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Opens a port of that kind (skips the test when the kind cannot be had here).
    AVSHOW_HANDLE Open(Kind kind);
    static int KindOf(AVSHOW_HANDLE port);
    static int Draw(AVSHOW_HANDLE port, const YuvPlanes& picture, int frameA = 0, int frameB = 0);
    // Opens a port on a new window of the picture's size, initialised for the picture.
    AVSHOW_HANDLE OpenOnWindow(Kind kind, int width, int height, int gdiOnly = 0);

    std::unique_ptr<TestWindow> window_;
    AVSHOW_HANDLE port_ = nullptr;
};

}  // namespace tv::test
