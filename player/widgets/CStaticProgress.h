#pragma once

#include <QImage>
#include <QString>
#include <QWidget>

namespace tv {

// A drawn horizontal track bar: the bar from one image (or the played part and the rest from
// two) and a thumb image. The user drags the thumb or clicks on the bar; the new position is
// announced when the button is released.
class CStaticProgress : public QWidget {
    Q_OBJECT
  public:
    explicit CStaticProgress(QWidget* parent = nullptr);

    void SetRange(int minimum, int maximum);
    int Minimum() const { return minimum_; }
    int Maximum() const { return maximum_; }
    // Clamped to the range; ignored while the user drags the thumb.
    void SetPosition(int position);
    int Position() const { return position_; }
    bool IsPressed() const { return pressed_; }

    // Full paths of the images; an empty path (or a file that does not load) is drawn plain.
    // played: the bar left of the thumb; rest: right of it (the same image for both is fine).
    void SetImages(const QString& played, const QString& rest, const QString& thumb);
    void SetDragCursor(const QCursor& cursor);

    // The position for a mouse x in widget coordinates.
    int PositionFromX(int x) const;
    QRect ThumbRect() const;

    QSize sizeHint() const override;

  signals:
    // The button was released at this position.
    void positionSet(int position);
    // The thumb moves with the button held.
    void positionChanging(int position);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

  private:
    void Track(int x);

    int minimum_ = 0;
    int maximum_ = 100;
    int position_ = 0;
    bool pressed_ = false;
    bool hasCursor_ = false;
    QImage played_;
    QImage rest_;
    QImage thumb_;
};

}  // namespace tv
