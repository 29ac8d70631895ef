/*
 * A clickable picture box. It draws the image at its path stretched over the box, or black when
 * there is none, with an optional white caption on top. It reports left presses and double clicks
 * with the index it was built with.
 */
#include "CWndImg.h"

#include <QImage>
#include <QMouseEvent>
#include <QPainter>

namespace tv {

CWndImg::CWndImg(int index, QWidget* parent) : QWidget(parent), index_(index) {
    // The name counts from 1, for example index 0 gives "picture 1".
    setAccessibleName(QStringLiteral("picture %1").arg(index + 1));
    // This holds because paintEvent always covers the whole rect with the image or with black.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CWndImg::SetPath(const QString& path) {
    path_ = path;
    update();
}

void CWndImg::SetCaption(const QString& caption) {
    caption_ = caption;
    update();
}

void CWndImg::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    const QImage image = path_.isEmpty() ? QImage() : QImage(path_);
    if (image.isNull()) {
        painter.fillRect(rect(), Qt::black);
    } else {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(rect(), image);
    }
    if (!caption_.isEmpty()) {
        QFont font = painter.font();
        font.setPixelSize(12);
        painter.setFont(font);
        painter.setPen(Qt::white);
        painter.drawText(rect(), Qt::AlignCenter, caption_);
    }
}

void CWndImg::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        emit pressed(index_);
    }
    QWidget::mousePressEvent(event);
}

void CWndImg::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        emit doubleClicked(index_);
    }
    QWidget::mouseDoubleClickEvent(event);
}

}  // namespace tv
