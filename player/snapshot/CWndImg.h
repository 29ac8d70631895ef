#pragma once

#include <QString>
#include <QWidget>

namespace tv {

// A picture box: the BMP of a path stretched over the whole box (black without one), with a
// caption centred in white. A left press tells the owner which box it was; so does a double click.
class CWndImg : public QWidget {
    Q_OBJECT
  public:
    CWndImg(int index, QWidget* parent);

    int Index() const { return index_; }
    // The picture is read from the file on every paint, so a file replaced on disk shows at once.
    void SetPath(const QString& path);
    const QString& Path() const { return path_; }
    void SetCaption(const QString& caption);

  signals:
    void pressed(int index);
    void doubleClicked(int index);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

  private:
    int index_;
    QString path_;
    QString caption_;
};

}  // namespace tv
