#pragma once

#include <QImage>
#include <QString>
#include <QTimer>
#include <QWidget>

#include "player/models/Recording.h"
#include "player/models/TimeScale.h"

class QPushButton;

namespace tv {

class CWndSliderEx;

// The time axis of a day shared by the timeline and the curves: the zoomable window with its
// scale, the slider that moves the window, the zoom buttons, and the marker at the play position
// or where the mouse was pressed. Subclasses draw the plot and decide what a double click does.
class CWndCurveBase : public QWidget {
    Q_OBJECT
  public:
    static constexpr int kRightMargin = 40;
    static constexpr int kZoomLabelMs = 500;

    explicit CWndCurveBase(QWidget* parent = nullptr);

    // Images of the zoom buttons, marker and slider; a missing image leaves the drawn default.
    void SetImageFolders(const QString& themeFolder, const QString& sliderFolder);
    // 100 pixels, 80 for the language with the shorter labels.
    void SetLabelWidth(int width);
    int LabelWidth() const { return labelWidth_; }

    const TimeScale& Scale() const { return scale_; }
    void ZoomIn();
    void ZoomOut();
    void Slide(double position);

    // The displayed day (time fields zero).
    void SetDay(const DayDate& day);
    const DayDate& Day() const { return day_; }
    // Wall-clock seconds: the marker follows when they fall on the displayed day.
    void SetPlayPosition(qint64 seconds);

    QRect PlotRect() const { return plot_; }
    int MarkerX() const { return markerX_; }
    QString MarkerText() const { return markerText_; }
    double HoveredSecond() const { return hovered_; }
    bool ZoomLabelShown() const { return zoomLabelTimer_.isActive(); }
    double SecondAtX(int x) const;
    int XOfSecond(double second) const;

  signals:
    void windowChanged(double start, double end);
    // A double click asks to play what was recorded then (wall-clock seconds of the day shown).
    void playAt(qint64 seconds);

  protected:
    virtual void DrawContent(QPainter& painter, const QRect& plot, double start, double end);
    virtual void WindowChanged(double start, double end);
    virtual QString TimeText(double second) const;
    virtual void DrawBackground(QPainter& painter, const QRect& client);
    virtual void DoubleClickAction(double second);
    // Appended to the marker text while the mouse hovers the plot (value at that time).
    virtual QString HoverText(double second) const;
    // The area below the scale where the content goes.
    QRect ContentRect() const;
    int ScaleHeight() const;
    void RefreshMarker();

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void leaveEvent(QEvent* event) override;

    bool held_ = false;

  private:
    void Layout();
    void PlaceChildren();
    void AfterWindowChange();
    void AfterZoom();
    void DrawScale(QPainter& painter);
    void DrawMarker(QPainter& painter);
    void Hover(int x, bool showValue);

    TimeScale scale_;
    DayDate day_;
    CWndSliderEx* slider_;
    QPushButton* zoomIn_;
    QPushButton* zoomOut_;
    QImage marker_;
    QRect plot_;
    int labelWidth_ = 100;
    int markerX_ = 0;
    double hovered_ = 0;
    QString markerText_;
    QTimer zoomLabelTimer_;
};

}  // namespace tv
