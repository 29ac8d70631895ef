/*
 * Checks CStaticProgress on a shown 200×12 bar with range 0..1000. It covers the mapping from x to
 * position, clicking and dragging with their signals, clamping, and drawing from the played, rest
 * and thumb images.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

#include "player/widgets/CStaticProgress.h"

namespace tv {
namespace {

class ProgressTest : public ::testing::Test {
  protected:
    ProgressTest() {
        bar_.SetRange(0, 1000);
        bar_.resize(200, 12);
        bar_.show();
        // Waiting for exposure means the later grabs and synthetic mouse events reach a visible
        // widget.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&bar_));
    }
    CStaticProgress bar_;
};

TEST_F(ProgressTest, PositionFromX) {
    // Each pixel is 1000/200 = 5 units. An x at or past the width gives the maximum, and a
    // negative x gives the minimum.
    const std::pair<int, int> cases[] = {{0, 0},      {1, 5},      {100, 500}, {199, 995},
                                         {200, 1000}, {250, 1000}, {-10, 0}};
    for (const auto& [x, position] : cases) {
        EXPECT_EQ(bar_.PositionFromX(x), position) << "x " << x;
    }
    bar_.SetRange(100, 200);
    // With range 100..200, x 100 is half way, which is 150. A zero-width bar gives 0.
    EXPECT_EQ(bar_.PositionFromX(100), 150);
    bar_.resize(0, 12);
    EXPECT_EQ(bar_.PositionFromX(5), 0);
}

// A click at the middle sets half the range when the button is released; dragging reports
// each step and sets the last one.
TEST_F(ProgressTest, ClickAndDrag) {
    QSignalSpy set(&bar_, &CStaticProgress::positionSet);
    QSignalSpy changing(&bar_, &CStaticProgress::positionChanging);
    QTest::mouseClick(&bar_, Qt::LeftButton, {}, QPoint(100, 6));
    // A click is a press and a release, and the position is set only once.
    ASSERT_EQ(set.count(), 1);
    EXPECT_EQ(set[0][0].toInt(), 500);

    QTest::mousePress(&bar_, Qt::LeftButton, {}, QPoint(20, 6));
    EXPECT_TRUE(bar_.IsPressed());
    // The one-second timer does not move the thumb from under the user's mouse.
    bar_.SetPosition(900);
    // The press at x 20 set 100, and the later SetPosition is ignored while the bar is pressed.
    EXPECT_EQ(bar_.Position(), 100);
    QMouseEvent move(QEvent::MouseMove, QPointF(150, 6), bar_.mapToGlobal(QPointF(150, 6)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&bar_, &move);
    // x 150 of 200 is 750.
    EXPECT_EQ(changing.last()[0].toInt(), 750);
    QTest::mouseRelease(&bar_, Qt::LeftButton, {}, QPoint(150, 6));
    ASSERT_EQ(set.count(), 2);
    EXPECT_EQ(set[1][0].toInt(), 750);
    EXPECT_FALSE(bar_.IsPressed());

    // Leaving the bar gives the drag up: no position is set.
    QTest::mousePress(&bar_, Qt::LeftButton, {}, QPoint(20, 6));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&bar_, &leave);
    QTest::mouseRelease(&bar_, Qt::LeftButton, {}, QPoint(20, 6));
    EXPECT_EQ(set.count(), 2);
}

TEST_F(ProgressTest, PositionClampedAndDrawnFromImages) {
    bar_.SetPosition(5000);
    EXPECT_EQ(bar_.Position(), 1000);
    bar_.SetPosition(-3);
    EXPECT_EQ(bar_.Position(), 0);

    QImage played(4, 4, QImage::Format_RGB32);
    played.fill(Qt::red);
    QImage rest(4, 4, QImage::Format_RGB32);
    rest.fill(Qt::blue);
    QImage thumb(10, 12, QImage::Format_RGB32);
    thumb.fill(Qt::green);
    QTemporaryDir folder;
    ASSERT_TRUE(played.save(folder.filePath("p.bmp")));
    ASSERT_TRUE(rest.save(folder.filePath("r.bmp")));
    ASSERT_TRUE(thumb.save(folder.filePath("t.bmp")));
    bar_.SetImages(folder.filePath("p.bmp"), folder.filePath("r.bmp"), folder.filePath("t.bmp"));
    bar_.SetPosition(500);
    // Position 500 centres the 10-pixel thumb image on x 100, so it starts at 95.
    EXPECT_EQ(bar_.ThumbRect(), QRect(95, 0, 10, 12));
    const QImage shot = bar_.grab().toImage();
    // Left of the thumb shows the played image, then comes the green thumb, and right of it the
    // rest image.
    EXPECT_EQ(shot.pixelColor(40, 6), QColor(Qt::red));
    EXPECT_EQ(shot.pixelColor(100, 6), QColor(Qt::green));
    EXPECT_EQ(shot.pixelColor(160, 6), QColor(Qt::blue));
}

}  // namespace
}  // namespace tv
