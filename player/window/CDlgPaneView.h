#pragma once

#include <QImage>
#include <QWidget>
#include <functional>

namespace tv {

class CPictureWindow;

// One channel window of the preview pane: a one-pixel frame (red when selected), the native
// picture window inside it placed by the picture mode, and the background image while no
// picture is shown. Mouse input becomes typed requests to the preview pane.
class CDlgPaneView : public QWidget {
    Q_OBJECT
  public:
    // Middle-button drag commands of dragRequested.
    static constexpr int kDragEnd = 0;
    static constexpr int kDragStart = 1;
    static constexpr int kDragMove = 0x10001;

    CDlgPaneView(int index, const QString& themeFolder, QWidget* parent);

    int Index() const { return index_; }
    uintptr_t PictureId();
    CPictureWindow* Picture() const { return picture_; }
    // The picture window's rectangle in global coordinates.
    QRect PictureGlobalRect() const;

    void SetSelected(bool selected);
    bool Selected() const { return selected_; }
    // A channel is open in this window: the picture window is shown instead of the background.
    void SetPictureValid(bool valid);
    bool PictureValid() const { return pictureValid_; }
    // 1 fill, 2 16:9, 3 4:3: places the picture window.
    void SetFilmMode(int mode);
    // Tells whether a point (thousandths of the window) lies in a mosaic; asked for the menu.
    void SetMosaicHitTest(std::function<bool(QPoint)> test) { mosaicHit_ = std::move(test); }

  signals:
    void selectRequested(int index);
    void aloneToggled(int index);
    void mousePressedAt(QPoint global);
    void mouseReleasedAt(QPoint global);
    void mouseMovedAt(QPoint global, bool leftHeld);
    void wheelTurned(int delta, QPoint global);
    void dragRequested(int command, QPoint global);
    void filmModeChosen(int mode);
    void deleteMosaicRequested();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

  private:
    void PlacePicture();
    void ShowContextMenu(QPoint local);
    bool InPicture(QPoint local) const;

    int index_;
    CPictureWindow* picture_;
    QImage background_;
    bool selected_ = false;
    bool pictureValid_ = false;
    bool dragging_ = false;
    int filmMode_ = 1;
    std::function<bool(QPoint)> mosaicHit_;
};

}  // namespace tv
