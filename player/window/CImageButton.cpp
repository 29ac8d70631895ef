/*
 * Draws a clickable button from up to three theme pixmaps, loaded by SetImages from the theme
 * folder and the button's word. paintEvent picks the pressed image while the button is down or
 * checked, the hover image while hovered_ is set by the enter and leave handlers, and otherwise
 * the normal image. When the chosen image is missing, it paints a grey box with the word's first
 * two letters.
 */
#include "CImageButton.h"

#include <QPainter>

namespace tv {

CImageButton::CImageButton(const QString& themeFolder, const QString& word, QWidget* parent)
    : QAbstractButton(parent), folder_(themeFolder) {
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    SetImages(word);
}

void CImageButton::SetImages(const QString& word) {
    word_ = word;
    // The folder is joined to the name without a separator, so it must end with one. A failed load
    // leaves the pixmap null, which paintEvent tolerates.
    normal_.load(folder_ + word + QStringLiteral("_normal.jpg"));
    over_.load(folder_ + word + QStringLiteral("_over.jpg"));
    // The play button's pressed image carries the recorder firmware's spelling.
    const QString focusName = word == QStringLiteral("play") ? QStringLiteral("play_foucs.jpg")
                                                             : word + QStringLiteral("_focus.jpg");
    focus_.load(folder_ + focusName);
    // Needed because sizeHint follows the size of the normal image.
    updateGeometry();
    update();
}

void CImageButton::SetToolTipText(const QString& text) {
    setToolTip(text);
    setAccessibleName(text);
}

QSize CImageButton::sizeHint() const {
    return normal_.isNull() ? QSize(28, 28) : normal_.size();
}

void CImageButton::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    const QPixmap* image = &normal_;
    // The pressed image outranks the hover image, and both fall back to the normal one when their
    // file is missing.
    if ((isDown() || isChecked()) && !focus_.isNull()) {
        image = &focus_;
    } else if (hovered_ && !over_.isNull()) {
        image = &over_;
    }
    if (image->isNull()) {
        // Without the theme the button still shows what it is.
        painter.fillRect(rect(), isDown() ? QColor(0xB0, 0xB0, 0xB0) : QColor(0xDD, 0xDD, 0xDD));
        painter.drawText(rect(), Qt::AlignCenter, word_.left(2));
        return;
    }
    painter.drawPixmap(rect(), *image);
    // The dotted focus frame is drawn one pixel inside the right and bottom edges so it stays
    // within rect().
    if (hasFocus()) {
        painter.setPen(QPen(palette().highlight().color(), 1, Qt::DotLine));
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

void CImageButton::enterEvent(QEnterEvent* event) {
    hovered_ = true;
    update();
    QAbstractButton::enterEvent(event);
}

void CImageButton::leaveEvent(QEvent* event) {
    hovered_ = false;
    update();
    QAbstractButton::leaveEvent(event);
}

}  // namespace tv
