/*
 * Implements a horizontal track bar whose position_ is kept within minimum_..maximum_. ThumbRect
 * turns the position into a thumb rectangle, and paintEvent splits the bar at the thumb's centre
 * into a played part and a rest, each drawn from its image or filled with palette colours. A left
 * press sets pressed_, and Track then moves the position with the pointer, emitting
 * positionChanging on every move; the release emits positionSet. While pressed_ is set,
 * SetPosition ignores outside updates, so the thumb stays under the user's drag.
 */
#include "player/widgets/CStaticProgress.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace tv {

namespace {

// Width of the thumb that is drawn when no thumb image is loaded.
constexpr int kPlainThumbWidth = 10;

}  // namespace

CStaticProgress::CStaticProgress(QWidget* parent) : QWidget(parent) {
    setAccessibleName(QStringLiteral("Progress"));
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void CStaticProgress::SetRange(int minimum, int maximum) {
    minimum_ = minimum;
    // An inverted range collapses to its minimum, so maximum_ - minimum_ is never negative;
    // SetRange(50, 10) gives 50..50.
    maximum_ = std::max(minimum, maximum);
    position_ = std::clamp(position_, minimum_, maximum_);
    update();
}

void CStaticProgress::SetPosition(int position) {
    // Ignoring outside updates during a drag keeps them from pulling the thumb away from the
    // pointer.
    if (pressed_) {
        return;
    }
    position = std::clamp(position, minimum_, maximum_);
    if (position != position_) {
        position_ = position;
        update();
    }
}

void CStaticProgress::SetImages(const QString& played, const QString& rest, const QString& thumb) {
    // A file that fails to load also gives a null image, which paintEvent draws plain like an
    // empty path.
    played_ = played.isEmpty() ? QImage() : QImage(played);
    rest_ = rest.isEmpty() ? QImage() : QImage(rest);
    thumb_ = thumb.isEmpty() ? QImage() : QImage(thumb);
    update();
}

void CStaticProgress::SetDragCursor(const QCursor& cursor) {
    setCursor(cursor);
    hasCursor_ = true;
}

int CStaticProgress::PositionFromX(int x) const {
    const int width = this->width();
    if (width <= 0) {
        return 0;
    }
    // An x past the right edge caps the share at 1, and a negative x is clamped to minimum_ below;
    // with width 200, range 0..100 and x 50, the share is 0.25 and the position 25.
    const double share = static_cast<double>(std::min(x, width)) / width;
    const auto position = static_cast<int>(minimum_ + share * (maximum_ - minimum_));
    return std::clamp(position, minimum_, maximum_);
}

QRect CStaticProgress::ThumbRect() const {
    const int thumbWidth = thumb_.isNull() ? kPlainThumbWidth : thumb_.width();
    const int thumbHeight = thumb_.isNull() ? height() : std::min(thumb_.height(), height());
    const int span = maximum_ - minimum_;
    // The product is taken in 64 bits so that a large span times the width cannot overflow int;
    // range 0..100, position 25 and width 200 give centre 50.
    const int centre =
        span > 0 ? static_cast<int>(static_cast<int64_t>(position_ - minimum_) * width() / span)
                 : 0;
    // The thumb is kept inside the widget: centre 50 with a 10-pixel thumb gives left 45, and
    // centre 0 gives left 0 rather than -5.
    const int left = std::clamp(centre - thumbWidth / 2, 0, std::max(0, width() - thumbWidth));
    return QRect(left, (height() - thumbHeight) / 2, thumbWidth, thumbHeight);
}

QSize CStaticProgress::sizeHint() const {
    return QSize(200, std::max(12, thumb_.isNull() ? 12 : thumb_.height()));
}

void CStaticProgress::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    const QRect thumb = ThumbRect();
    // Splitting at the thumb's centre makes the played part end under the thumb.
    const int split = thumb.center().x();
    const auto bar = [this](const QImage& image, int from, int to) {
        const int barHeight = std::min(image.height(), height());
        return QRect(from, (height() - barHeight) / 2, std::max(0, to - from), barHeight);
    };
    if (!played_.isNull()) {
        painter.drawImage(bar(played_, 0, split), played_);
    } else {
        // Without images, both parts are 4-pixel strips centred vertically, highlight on the left
        // and mid on the right.
        painter.fillRect(QRect(0, height() / 2 - 2, split, 4), palette().highlight());
    }
    if (!rest_.isNull()) {
        painter.drawImage(bar(rest_, split, width()), rest_);
    } else {
        painter.fillRect(QRect(split, height() / 2 - 2, width() - split, 4), palette().mid());
    }
    if (!thumb_.isNull()) {
        painter.drawImage(thumb.topLeft(), thumb_);
    } else {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(palette().dark().color());
        painter.setBrush(palette().button());
        painter.drawRoundedRect(thumb.adjusted(0, 0, -1, -1), 3, 3);
    }
}

void CStaticProgress::Track(int x) {
    const int position = PositionFromX(x);
    if (position != position_) {
        position_ = position;
        update();
    }
    // Emitted on every tracked move, even when the position did not change.
    emit positionChanging(position_);
}

void CStaticProgress::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    pressed_ = true;
    // A click alone moves the thumb at once, but positionSet waits for the release.
    Track(event->position().toPoint().x());
}

void CStaticProgress::mouseMoveEvent(QMouseEvent* event) {
    if (pressed_ && (event->buttons() & Qt::LeftButton) != 0) {
        Track(event->position().toPoint().x());
    }
}

void CStaticProgress::mouseReleaseEvent(QMouseEvent* event) {
    // A release without a matching press goes to the base class and emits nothing.
    if (event->button() != Qt::LeftButton || !pressed_) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    pressed_ = false;
    emit positionSet(position_);
}

void CStaticProgress::leaveEvent(QEvent* event) {
    // Leaving the bar gives up the drag without setting a position.
    pressed_ = false;
    QWidget::leaveEvent(event);
}

}  // namespace tv
