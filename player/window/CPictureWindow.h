#pragma once

#include <QWidget>

namespace tv {

// The native X11 window that the playback library draws a channel's pictures into. Qt must not
// paint over it: no paint engine, no system background, an empty paint handler. Mouse events are
// left to the channel window that holds it.
class CPictureWindow : public QWidget {
    Q_OBJECT
  public:
    explicit CPictureWindow(QWidget* parent);

    // The window id handed to the playback library.
    uintptr_t NativeId();

    QPaintEngine* paintEngine() const override { return nullptr; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
};

}  // namespace tv
