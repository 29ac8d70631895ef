#pragma once

#include <QAbstractButton>
#include <QPixmap>

namespace tv {

// A button drawn from three theme images: "<word>_normal.jpg", "<word>_over.jpg" (mouse over)
// and "<word>_focus.jpg" (pressed or focused). Its accessible name is its tooltip.
class CImageButton : public QAbstractButton {
    Q_OBJECT
  public:
    CImageButton(const QString& themeFolder, const QString& word, QWidget* parent);

    // Shows the images of another word (play/pause, the mirror modes).
    void SetImages(const QString& word);
    QString Word() const { return word_; }
    void SetToolTipText(const QString& text);

    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

  private:
    QString folder_;
    QString word_;
    QPixmap normal_;
    QPixmap over_;
    QPixmap focus_;
    bool hovered_ = false;
};

}  // namespace tv
