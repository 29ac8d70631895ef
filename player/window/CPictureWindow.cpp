#include "CPictureWindow.h"

#include <QMouseEvent>
#include <QWheelEvent>

namespace tv {

CPictureWindow::CPictureWindow(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_NativeWindow);
    // Only this window needs an X11 window of its own; its ancestors stay Qt-drawn.
    setAttribute(Qt::WA_DontCreateNativeAncestors);
    setAttribute(Qt::WA_PaintOnScreen);
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    setAccessibleName(QStringLiteral("picture"));
}

uintptr_t CPictureWindow::NativeId() {
    return static_cast<uintptr_t>(winId());
}

void CPictureWindow::paintEvent(QPaintEvent* /*event*/) {}

// The channel window handles the mouse; ignoring passes each event on to it.
void CPictureWindow::mousePressEvent(QMouseEvent* event) {
    event->ignore();
}
void CPictureWindow::mouseReleaseEvent(QMouseEvent* event) {
    event->ignore();
}
void CPictureWindow::mouseDoubleClickEvent(QMouseEvent* event) {
    event->ignore();
}
void CPictureWindow::mouseMoveEvent(QMouseEvent* event) {
    event->ignore();
}
void CPictureWindow::wheelEvent(QWheelEvent* event) {
    event->ignore();
}

}  // namespace tv
