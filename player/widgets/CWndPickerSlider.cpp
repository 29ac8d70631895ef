/*
 * Keeps an integer position within a minimum..maximum range and maps it to and from pixels along
 * one axis. ThumbSize sets the thumb's length from the ratio, ThumbRect centres the thumb on the
 * position's share of the track, and PositionFromPoint reverses that mapping for clicks and drags.
 * The mouse and wheel handlers go through SetPosition and then emit the stored position.
 * paintEvent calls the virtual DrawTrack and DrawThumb, so a subclass can change the drawing and
 * keep this geometry.
 */
#include "player/widgets/CWndPickerSlider.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>

namespace tv {

namespace {

constexpr int kMinThumbHorizontal = 20;
constexpr int kMinThumbVertical = 50;
const QColor kTrackColour(0xF2, 0xF2, 0xF2);
const QColor kThumbColour(0xB0, 0xCA, 0xDA);  // the recorder software's 0xDACAB0 (BGR)
constexpr int kWheelNotch = 120;

}  // namespace

CWndPickerSlider::CWndPickerSlider(Qt::Orientation orientation, QWidget* parent)
    : QWidget(parent), orientation_(orientation) {
    setAccessibleName(QStringLiteral("Slider"));
    setFocusPolicy(Qt::ClickFocus);
}

void CWndPickerSlider::SetRange(int minimum, int maximum) {
    minimum_ = minimum;
    maximum_ = maximum;
    // A range whose maximum is below its minimum is stored as given, but the position is left
    // unclamped because std::clamp needs a low bound that is not above the high one.
    if (maximum_ >= minimum_) {
        position_ = std::clamp(position_, minimum_, maximum_);
    }
    update();
}

void CWndPickerSlider::SetPosition(int position) {
    if (maximum_ >= minimum_) {
        position = std::clamp(position, minimum_, maximum_);
    }
    if (position != position_) {
        position_ = position;
        update();
    }
}

void CWndPickerSlider::SetThumbRatio(double ratio) {
    ratio = std::clamp(ratio, 0.01, 0.99);
    if (ratio != ratio_) {
        ratio_ = ratio;
        update();
    }
}

void CWndPickerSlider::SetDragCursor(const QCursor& cursor) {
    cursor_ = cursor;
    hasCursor_ = true;
}

QSize CWndPickerSlider::ThumbSize() const {
    if (orientation_ == Qt::Horizontal) {
        // The thumb is the ratio's share of the width less two pixels, floored at the minimum: 300
        // wide at 0.5 gives 148, and at 0.02 gives 4, which is raised to 20.
        const int length = std::max(static_cast<int>(width() * ratio_ - 2), kMinThumbHorizontal);
        return QSize(length, height());
    }
    const int length = std::max(static_cast<int>(height() * ratio_ - 2), kMinThumbVertical);
    return QSize(width(), length);
}

QRect CWndPickerSlider::ThumbRect() const {
    const QSize thumb = ThumbSize();
    const bool horizontal = orientation_ == Qt::Horizontal;
    const int track = horizontal ? width() : height();
    const int length = horizontal ? thumb.width() : thumb.height();
    const int span = maximum_ - minimum_;
    // The centre sits at the position's share of the track. On 200 pixels, 50 of 0..100 gives 100,
    // so a 20-pixel thumb starts at 90. At 100 the centre is 200, and the start is pulled back to
    // 180.
    const int centre =
        span > 0 ? static_cast<int>(static_cast<double>(position_ - minimum_) / span * track) : 0;
    // Moved inwards so that the whole thumb stays on the track.
    const int start = std::max(0, std::min(centre - length / 2, track - length));
    return horizontal ? QRect(start, 0, length, thumb.height())
                      : QRect(0, start, thumb.width(), length);
}

int CWndPickerSlider::PositionFromPoint(const QPoint& point) const {
    const bool horizontal = orientation_ == Qt::Horizontal;
    const int track = horizontal ? width() : height();
    if (track <= 0) {
        return 0;
    }
    const int at = horizontal ? point.x() : point.y();
    const QSize thumb = ThumbSize();
    const int half = (horizontal ? thumb.width() : thumb.height()) / 2;
    // A point within half a thumb of the far end counts as the maximum. On 200 pixels with a
    // 20-pixel thumb, x 190 already gives 100, while x 189 gives 94.
    if (at >= track || at + half >= track) {
        return maximum_;
    }
    const auto position =
        static_cast<int>(minimum_ + static_cast<double>(at) / track * (maximum_ - minimum_));
    return maximum_ >= minimum_ ? std::clamp(position, minimum_, maximum_) : position;
}

int CWndPickerSlider::WheelStep() const {
    // Two percent of the maximum plus one, truncated: a maximum of 100 steps 3 per notch, whatever
    // the minimum.
    return static_cast<int>(maximum_ * 0.02 + 1);
}

void CWndPickerSlider::DrawTrack(QPainter& painter) {
    painter.fillRect(rect(), kTrackColour);
}

void CWndPickerSlider::DrawThumb(QPainter& painter, const QRect& thumb) {
    const int corner = orientation_ == Qt::Horizontal ? 8 : 6;
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(kThumbColour);
    // The corner is the ellipse's diameter, as a rounded rectangle of Windows takes it.
    painter.drawRoundedRect(thumb, corner / 2.0, corner / 2.0);
}

void CWndPickerSlider::paintEvent(QPaintEvent* /*event*/) {
    if (maximum_ < minimum_) {
        return;
    }
    QPainter painter(this);
    DrawTrack(painter);
    DrawThumb(painter, ThumbRect());
}

void CWndPickerSlider::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    setFocus(Qt::MouseFocusReason);
    if (hasCursor_) {
        setCursor(cursor_);
    }
    held_ = true;
    // The click jumps straight to the pointed position and sets held_, so later moves drag from
    // there until the left button is released.
    SetPosition(PositionFromPoint(event->position().toPoint()));
    emit positionSet(position_);
}

void CWndPickerSlider::mouseMoveEvent(QMouseEvent* event) {
    if (!held_) {
        return;
    }
    SetPosition(PositionFromPoint(event->position().toPoint()));
    emit positionChanging(position_);
}

void CWndPickerSlider::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    held_ = false;
    unsetCursor();
}

void CWndPickerSlider::wheelEvent(QWheelEvent* event) {
    wheelRemainder_ += event->angleDelta().y();
    // Integer division truncates towards zero, so the leftover keeps its sign. Two turns of 60 add
    // up to one notch and bring the remainder back to 0.
    const int notches = wheelRemainder_ / kWheelNotch;
    wheelRemainder_ -= notches * kWheelNotch;
    event->accept();
    if (notches == 0) {
        return;
    }
    // A turn towards the user (negative delta) moves forward.
    const int64_t target = int64_t{position_} - int64_t{notches} * WheelStep();
    // A step that would leave the range is dropped whole rather than stopping at the end, and its
    // notches are already used up.
    if (target < minimum_ || target > maximum_) {
        return;
    }
    SetPosition(static_cast<int>(target));
    emit positionSet(position_);
}

}  // namespace tv
