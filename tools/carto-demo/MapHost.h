#pragma once

#include <QWidget>

// The native window that the map engine fills; tells its owner when it was resized.
class MapHost : public QWidget {
    Q_OBJECT
  public:
    explicit MapHost(QWidget* parent = nullptr) : QWidget(parent) {
        setAttribute(Qt::WA_NativeWindow);
        setMinimumSize(200, 150);
    }

  signals:
    void Resized();

  protected:
    void resizeEvent(QResizeEvent* /*event*/) override { emit Resized(); }
};
