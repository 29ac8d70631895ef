/*
 * Paints the slider's track and thumb from three images each, in place of the base class's flat
 * drawing, while keeping its geometry. SetTrackImages and SetThumbImages load the images and
 * repaint. DrawTrack and DrawThumb pass the widget or thumb rectangle to DrawParts with the fixed
 * end lengths.
 */
#include "player/widgets/CWndSliderEx.h"

#include <QPainter>

#include <algorithm>

namespace tv {

CWndSliderEx::CWndSliderEx(Qt::Orientation orientation, QWidget* parent)
    : CWndPickerSlider(orientation, parent) {}

bool CWndSliderEx::Load(Parts& parts, const QString& left, const QString& middle,
                        const QString& right) {
    parts = {QImage(left), QImage(middle), QImage(right)};
    // All three images are replaced even when some fail to load, so a failed load leaves the part
    // undrawn instead of keeping the old images.
    return std::none_of(parts.begin(), parts.end(), [](const QImage& i) { return i.isNull(); });
}

bool CWndSliderEx::SetTrackImages(const QString& left, const QString& middle,
                                  const QString& right) {
    const bool loaded = Load(track_, left, middle, right);
    update();
    return loaded;
}

bool CWndSliderEx::SetThumbImages(const QString& left, const QString& middle,
                                  const QString& right) {
    const bool loaded = Load(thumb_, left, middle, right);
    update();
    return loaded;
}

void CWndSliderEx::DrawParts(QPainter& painter, const Parts& parts, const QRect& rect,
                             int leftLength, int rightLength) const {
    if (std::any_of(parts.begin(), parts.end(), [](const QImage& i) { return i.isNull(); })) {
        return;
    }
    if (Orientation() == Qt::Horizontal) {
        // The ends keep their fixed lengths and the middle image is stretched over the rest,
        // floored at zero. A 38-pixel thumb at 162 gets 162..166, a 27-pixel middle and 194..199.
        const int middle = std::max(0, rect.width() - leftLength - rightLength);
        painter.drawImage(QRect(rect.left(), rect.top(), leftLength, rect.height()), parts[0]);
        painter.drawImage(QRect(rect.left() + leftLength, rect.top(), middle, rect.height()),
                          parts[1]);
        painter.drawImage(
            QRect(rect.left() + leftLength + middle, rect.top(), rightLength, rect.height()),
            parts[2]);
        return;
    }
    // Vertically, the left image is the top end and the right image the bottom end.
    const int middle = std::max(0, rect.height() - leftLength - rightLength);
    painter.drawImage(QRect(rect.left(), rect.top(), rect.width(), leftLength), parts[0]);
    painter.drawImage(QRect(rect.left(), rect.top() + leftLength, rect.width(), middle), parts[1]);
    painter.drawImage(
        QRect(rect.left(), rect.top() + leftLength + middle, rect.width(), rightLength), parts[2]);
}

void CWndSliderEx::DrawTrack(QPainter& painter) {
    DrawParts(painter, track_, rect(), kTrackEnd, kTrackEnd);
}

void CWndSliderEx::DrawThumb(QPainter& painter, const QRect& thumb) {
    DrawParts(painter, thumb_, thumb, kThumbLeft, kThumbRight);
}

}  // namespace tv
