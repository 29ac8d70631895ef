#pragma once

#include <QCursor>
#include <QWidget>

namespace tv {

// A drawn slider with a thumb whose length is a share of the track. The user drags the thumb,
// clicks on the track or turns the wheel; clicks and wheel turns set the position, dragging
// moves it.
class CWndPickerSlider : public QWidget {
    Q_OBJECT
  public:
    explicit CWndPickerSlider(Qt::Orientation orientation = Qt::Horizontal,
                              QWidget* parent = nullptr);

    Qt::Orientation Orientation() const { return orientation_; }
    void SetRange(int minimum, int maximum);
    int Minimum() const { return minimum_; }
    int Maximum() const { return maximum_; }
    // Clamped to minimum..maximum; repaints when it changed.
    void SetPosition(int position);
    int Position() const { return position_; }
    // The thumb's share of the track, kept within 0.01..0.99.
    void SetThumbRatio(double ratio);
    double ThumbRatio() const { return ratio_; }
    void SetDragCursor(const QCursor& cursor);
    bool IsHeld() const { return held_; }

    // Thumb length along the track and thickness across it.
    QSize ThumbSize() const;
    QRect ThumbRect() const;
    int PositionFromPoint(const QPoint& point) const;
    // What one wheel notch moves.
    int WheelStep() const;

  signals:
    // A click on the track or a wheel turn set the position.
    void positionSet(int position);
    // Dragging with the button held moved it.
    void positionChanging(int position);

  protected:
    virtual void DrawTrack(QPainter& painter);
    virtual void DrawThumb(QPainter& painter, const QRect& thumb);

    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

  private:
    Qt::Orientation orientation_;
    int minimum_ = 0;
    int maximum_ = 100;
    int position_ = 0;
    double ratio_ = 1.0;
    bool held_ = false;
    bool hasCursor_ = false;
    QCursor cursor_;
    int wheelRemainder_ = 0;
};

}  // namespace tv
