/*
 * Tests CWndPickerSlider's geometry, mouse and wheel handling and colours, and CWndSliderEx's
 * drawing from images. It calls the public mapping methods directly and sends synthetic events to
 * widgets that are shown or grabbed.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "player/widgets/CWndSliderEx.h"

namespace tv {
namespace {

void Wheel(QWidget& widget, int delta) {
    // Sends a vertical wheel turn of the given angle delta at (10, 5); 120 is one notch.
    QWheelEvent event(QPointF(10, 5), widget.mapToGlobal(QPointF(10, 5)), QPoint(),
                      QPoint(0, delta), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&widget, &event);
}

TEST(SliderTest, ThumbSizeAndRatio) {
    CWndPickerSlider slider;
    slider.resize(300, 20);
    EXPECT_EQ(slider.ThumbSize(), QSize(298, 20));  // the default ratio 1.0
    slider.SetThumbRatio(0.5);
    // The thumb length is width × ratio − 2: 300 × 0.5 − 2 = 148, while 300 × 0.02 − 2 = 4 is
    // raised to the minimum.
    EXPECT_EQ(slider.ThumbSize(), QSize(148, 20));
    slider.SetThumbRatio(0.02);
    EXPECT_EQ(slider.ThumbSize(), QSize(20, 20));  // at least 20 pixels

    // Ratios outside 0.01..0.99 are clamped to the nearer bound.
    const std::pair<double, double> ratios[] = {{1.5, 0.99},     {0.99, 0.99}, {0.3, 0.3},
                                                {0.00001, 0.01}, {-2, 0.01},   {0.005, 0.01}};
    for (const auto& [given, kept] : ratios) {
        slider.SetThumbRatio(given);
        EXPECT_DOUBLE_EQ(slider.ThumbRatio(), kept) << given;
    }

    CWndPickerSlider vertical(Qt::Vertical);
    vertical.resize(16, 400);
    // 400 × 0.1 − 2 = 38 is below the vertical minimum, and 400 × 0.5 − 2 = 198 is kept.
    vertical.SetThumbRatio(0.1);
    EXPECT_EQ(vertical.ThumbSize(), QSize(16, 50));  // at least 50 pixels
    vertical.SetThumbRatio(0.5);
    EXPECT_EQ(vertical.ThumbSize(), QSize(16, 198));
}

TEST(SliderTest, PositionAndThumbPlacement) {
    CWndPickerSlider slider;
    slider.resize(200, 20);
    slider.SetThumbRatio(0.1);  // 18 pixels, raised to 20: half 10
    // x 189 is 94.5, truncated to 94. From x 190 the half thumb reaches the end and gives 100, and
    // a negative x clamps to 0.
    const std::pair<int, int> points[] = {{0, 0},     {100, 50},  {150, 75}, {189, 94},
                                          {190, 100}, {250, 100}, {-30, 0}};
    for (const auto& [x, position] : points) {
        EXPECT_EQ(slider.PositionFromPoint(QPoint(x, 5)), position) << "x " << x;
    }
    slider.SetPosition(0);
    // The 20-pixel thumb is centred on the position's pixel and kept on the track: position 0
    // starts at 0 rather than -10, and 100 starts at 180 rather than 190.
    EXPECT_EQ(slider.ThumbRect(), QRect(0, 0, 20, 20));
    slider.SetPosition(50);
    EXPECT_EQ(slider.ThumbRect(), QRect(90, 0, 20, 20));
    slider.SetPosition(100);
    EXPECT_EQ(slider.ThumbRect(), QRect(180, 0, 20, 20));
    slider.SetPosition(400);
    EXPECT_EQ(slider.Position(), 100);

    CWndPickerSlider vertical(Qt::Vertical);
    vertical.resize(16, 400);
    vertical.SetThumbRatio(0.1);
    vertical.SetRange(0, 1000);
    // y 200 of 400 is half of 1000. At 1000 the 50-pixel thumb is pulled back from 375 to 350.
    EXPECT_EQ(vertical.PositionFromPoint(QPoint(5, 200)), 500);
    vertical.SetPosition(1000);
    EXPECT_EQ(vertical.ThumbRect(), QRect(0, 350, 16, 50));

    CWndPickerSlider empty;
    empty.resize(0, 0);
    // A zero-length track maps every point to 0.
    EXPECT_EQ(empty.PositionFromPoint(QPoint(3, 3)), 0);
}

TEST(SliderTest, MouseSetsAndDragsTheThumb) {
    CWndPickerSlider slider;
    slider.resize(200, 20);
    slider.SetThumbRatio(0.1);
    slider.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&slider));
    QSignalSpy set(&slider, &CWndPickerSlider::positionSet);
    QSignalSpy changing(&slider, &CWndPickerSlider::positionChanging);

    QTest::mousePress(&slider, Qt::LeftButton, {}, QPoint(100, 10));
    EXPECT_TRUE(slider.IsHeld());
    ASSERT_EQ(set.count(), 1);
    // The press itself sets the position, 100 of 200 pixels giving 50. The move to x 40 then drags
    // it to 20.
    EXPECT_EQ(set[0][0].toInt(), 50);
    QMouseEvent move(QEvent::MouseMove, QPointF(40, 10), slider.mapToGlobal(QPointF(40, 10)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&slider, &move);
    ASSERT_EQ(changing.count(), 1);
    EXPECT_EQ(changing[0][0].toInt(), 20);
    QTest::mouseRelease(&slider, Qt::LeftButton, {}, QPoint(40, 10));
    EXPECT_FALSE(slider.IsHeld());
    // Sending the move again after release emits nothing, because the release cleared the held
    // state.
    QApplication::sendEvent(&slider, &move);
    EXPECT_EQ(changing.count(), 1);  // no button, no drag
}

TEST(SliderTest, WheelStepsWithinTheRange) {
    CWndPickerSlider slider;
    slider.resize(200, 20);
    slider.SetPosition(50);
    EXPECT_EQ(slider.WheelStep(), 3);  // 100 x 0.02 + 1
    QSignalSpy set(&slider, &CWndPickerSlider::positionSet);
    Wheel(slider, -120);  // towards the user
    // 50 + 3 = 53; then two notches away take off 6, giving 47.
    EXPECT_EQ(slider.Position(), 53);
    Wheel(slider, 240);  // two notches away
    EXPECT_EQ(slider.Position(), 47);
    Wheel(slider, 60);  // half a notch waits for the other half
    EXPECT_EQ(slider.Position(), 47);
    Wheel(slider, 60);
    EXPECT_EQ(slider.Position(), 44);
    // Only the three turns that moved the thumb emit; half notches emit nothing.
    ASSERT_EQ(set.count(), 3);
    EXPECT_EQ(set.last()[0].toInt(), 44);

    // A step that would leave the range is not taken.
    slider.SetPosition(99);
    // 99 + 3 = 102 is past the maximum of 100, so nothing moves and nothing is emitted.
    Wheel(slider, -120);
    EXPECT_EQ(slider.Position(), 99);
    EXPECT_EQ(set.count(), 3);
}

QString Solid(const QTemporaryDir& folder, const QString& name, const QColor& colour) {
    // An 8×20 solid image, which the slider stretches to whatever size each part needs.
    QImage image(8, 20, QImage::Format_RGB32);
    image.fill(colour);
    const QString path = folder.filePath(name);
    image.save(path);
    return path;
}

TEST(SliderTest, ImagesDrawTrackAndThumb) {
    QTemporaryDir folder;
    CWndSliderEx slider;
    slider.resize(200, 20);
    slider.SetThumbRatio(0.2);  // 38 pixels
    const QString red = Solid(folder, "r.png", Qt::red);
    const QString green = Solid(folder, "g.png", Qt::green);
    const QString blue = Solid(folder, "b.png", Qt::blue);
    const QString yellow = Solid(folder, "y.png", Qt::yellow);
    EXPECT_TRUE(slider.SetTrackImages(red, green, blue));
    EXPECT_TRUE(slider.SetThumbImages(yellow, Solid(folder, "c.png", Qt::cyan), yellow));
    slider.SetPosition(100);  // thumb from 162 to 200

    QImage shot = slider.grab().toImage();
    // The track's left end covers x 0..4, and its middle runs from there up to 195.
    EXPECT_EQ(shot.pixelColor(2, 10), QColor(Qt::red));
    EXPECT_EQ(shot.pixelColor(100, 10), QColor(Qt::green));
    EXPECT_EQ(slider.ThumbRect(), QRect(162, 0, 38, 20));
    // The thumb's ends are 5 and 6 pixels, so it is yellow at 162..166 and 194..199 with the cyan
    // middle between.
    EXPECT_EQ(shot.pixelColor(164, 10), QColor(Qt::yellow));
    EXPECT_EQ(shot.pixelColor(180, 10), QColor(Qt::cyan));
    EXPECT_EQ(shot.pixelColor(197, 10), QColor(Qt::yellow));

    // A part with an image missing is not drawn at all.
    EXPECT_FALSE(slider.SetThumbImages(yellow, folder.filePath("none.png"), yellow));
    shot = slider.grab().toImage();
    // With no thumb drawn, the track shows through: its green middle, and at 198 its blue right
    // end.
    EXPECT_EQ(shot.pixelColor(180, 10), QColor(Qt::green));
    EXPECT_EQ(shot.pixelColor(198, 10), QColor(Qt::blue));
}

TEST(SliderTest, PlainSliderColours) {
    CWndPickerSlider slider;
    slider.resize(200, 20);
    slider.SetThumbRatio(0.2);
    slider.SetPosition(0);
    const QImage shot = slider.grab().toImage();
    // Position 0 puts the 38-pixel thumb at 0..37, so x 150 shows the plain track colour.
    EXPECT_EQ(shot.pixelColor(150, 10), QColor(0xF2, 0xF2, 0xF2));
    EXPECT_EQ(shot.pixelColor(19, 10), QColor(0xB0, 0xCA, 0xDA));
    EXPECT_FALSE(slider.accessibleName().isEmpty());
}

}  // namespace
}  // namespace tv
