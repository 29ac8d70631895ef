/*
 * Implements the day axis shared by the timeline and the curves. scale_ holds the visible window
 * and the current second, plot_ is its pixel area, and SecondAtX and XOfSecond convert between the
 * two. The zoom buttons, the wheel and the slider all change scale_ and then pass through
 * AfterWindowChange, which updates the slider thumb, calls the WindowChanged hook, emits
 * windowChanged, refreshes the marker and repaints. paintEvent draws the background, scale,
 * subclass content and marker in that order, so each layer covers the ones before it. The marker
 * follows the play position unless the mouse is held inside the plot, in which case it follows the
 * pointer.
 */
#include "player/widgets/CWndCurveBase.h"

#include <QIcon>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QWheelEvent>

#include <cmath>

#include "player/widgets/CWndSliderEx.h"

namespace tv {

namespace {
// Distance of the plot from the top of the widget; kBottom is the band below it that holds the
// slider.
constexpr int kTop = 4;
constexpr int kBottom = 22;
constexpr int kButtonWidth = 28;
constexpr int kButtonHeight = 21;
// Lengths of the minor/major ticks and of the small ticks between them.
constexpr int kTick = 10;
constexpr int kSmallTick = 5;
const QColor kScalePen(0x7B, 0x7B, 0x7B);
const QColor kScaleText(0xFF, 0xFF, 0x00);

// Formats seconds of the day as hours and minutes; 3725 gives "01:02".
QString Clock(int second) {
    return QStringLiteral("%1:%2")
        .arg(second / 3600, 2, 10, QLatin1Char('0'))
        .arg(second % 3600 / 60, 2, 10, QLatin1Char('0'));
}
}  // namespace

CWndCurveBase::CWndCurveBase(QWidget* parent)
    : QWidget(parent),
      day_(DayDate::FromQDate(QDate::currentDate())),
      slider_(new CWndSliderEx(Qt::Horizontal, this)),
      zoomIn_(new QPushButton(QStringLiteral("+"), this)),
      zoomOut_(new QPushButton(QStringLiteral("-"), this)) {
    setMouseTracking(true);
    setMinimumSize(300, 100);
    // The slider spans 0..TimeScale::kDay, with the thumb filling the whole range and placed at
    // its end.
    slider_->SetRange(0, static_cast<int>(TimeScale::kDay));
    slider_->SetPosition(static_cast<int>(TimeScale::kDay));
    slider_->SetThumbRatio(1.0);
    slider_->setAccessibleName(QStringLiteral("Time window"));
    zoomIn_->setAccessibleName(QStringLiteral("Zoom in"));
    zoomOut_->setAccessibleName(QStringLiteral("Zoom out"));
    // Clicking a zoom button does not take keyboard focus.
    zoomIn_->setFocusPolicy(Qt::NoFocus);
    zoomOut_->setFocusPolicy(Qt::NoFocus);
    connect(zoomIn_, &QPushButton::clicked, this, &CWndCurveBase::ZoomIn);
    connect(zoomOut_, &QPushButton::clicked, this, &CWndCurveBase::ZoomOut);
    // Both the drag and the release slide the window, so it follows the thumb live.
    connect(slider_, &CWndPickerSlider::positionSet, this, [this](int p) { Slide(p); });
    connect(slider_, &CWndPickerSlider::positionChanging, this, [this](int p) { Slide(p); });
    zoomLabelTimer_.setSingleShot(true);
    zoomLabelTimer_.setInterval(kZoomLabelMs);
    // The timeout repaints, and the repaint drops the zoom label once the timer has stopped.
    connect(&zoomLabelTimer_, &QTimer::timeout, this, qOverload<>(&QWidget::update));
    // The marker text comes with the first resize, when the subclass is complete.
    PlaceChildren();
}

void CWndCurveBase::SetImageFolders(const QString& themeFolder, const QString& sliderFolder) {
    const QString plus = themeFolder + QStringLiteral("track_plus_normal.jpg");
    const QString less = themeFolder + QStringLiteral("track_less_normal.jpg");
    // The icons replace the "+" and "-" text only when both images load.
    if (QImage(plus).isNull() == false && QImage(less).isNull() == false) {
        zoomIn_->setIcon(QIcon(plus));
        zoomOut_->setIcon(QIcon(less));
        zoomIn_->setText({});
        zoomOut_->setText({});
    }
    // A null marker image makes DrawMarker draw a plain line instead.
    marker_ = QImage(themeFolder + QStringLiteral("curve/time_scale_thumb.png"));
    slider_->SetTrackImages(sliderFolder + QStringLiteral("slider_bk_left.jpg"),
                            sliderFolder + QStringLiteral("slider_bk_mid.jpg"),
                            sliderFolder + QStringLiteral("slider_bk_right.jpg"));
    slider_->SetThumbImages(sliderFolder + QStringLiteral("slider_thumb_left.png"),
                            sliderFolder + QStringLiteral("slider_thumb_mid.png"),
                            sliderFolder + QStringLiteral("slider_thumb_right.png"));
    update();
}

void CWndCurveBase::SetLabelWidth(int width) {
    labelWidth_ = width;
    Layout();
}

void CWndCurveBase::Layout() {
    PlaceChildren();
    RefreshMarker();
}

void CWndCurveBase::PlaceChildren() {
    const int w = width();
    const int h = height();
    // The plot runs from the label column to the right margin and from kTop down to kBottom above
    // the bottom edge; the corners are inclusive, hence the -1.
    plot_ = QRect(QPoint(labelWidth_, kTop), QPoint(w - kRightMargin - 1, h - kBottom - 1));
    // The 10-pixel slider sits 22 pixels above the bottom edge, inside the kBottom band.
    slider_->setGeometry(1, h - 12 - 10, std::max(0, w - 2), 10);
    // The buttons are centred in the right margin and stacked 10 pixels apart, centred on the
    // plot's height; at width 400, x is 400 - 40 + 6 = 366.
    const int x = w - kRightMargin + (kRightMargin - kButtonWidth) / 2;
    const int y = plot_.top() + (plot_.height() - 2 * kButtonHeight - 10) / 2;
    zoomIn_->setGeometry(x, y, kButtonWidth, kButtonHeight);
    zoomOut_->setGeometry(x, y + kButtonHeight + 10, kButtonWidth, kButtonHeight);
}

int CWndCurveBase::ScaleHeight() const {
    return std::max(14, fontMetrics().height());
}

QRect CWndCurveBase::ContentRect() const {
    // The content starts below the band of scale labels and ticks.
    return plot_.adjusted(0, ScaleHeight() + kTick, 0, 0);
}

double CWndCurveBase::SecondAtX(int x) const {
    // A plot with no width maps every x to second 0.
    if (plot_.width() <= 0) {
        return 0;
    }
    return scale_.SecondAt(x - plot_.left(), plot_.width());
}

int CWndCurveBase::XOfSecond(double second) const {
    return plot_.left() + static_cast<int>(std::lround(scale_.XOf(second, plot_.width())));
}

void CWndCurveBase::ZoomIn() {
    scale_.ZoomIn();
    AfterZoom();
}

void CWndCurveBase::ZoomOut() {
    scale_.ZoomOut();
    AfterZoom();
}

void CWndCurveBase::AfterZoom() {
    // Restarting the timer keeps the zoom label visible for kZoomLabelMs after the latest zoom.
    zoomLabelTimer_.start();
    AfterWindowChange();
}

void CWndCurveBase::Slide(double position) {
    // Only a change that TimeScale reports leads to signals and a repaint.
    if (scale_.Slide(position)) {
        AfterWindowChange();
    }
}

void CWndCurveBase::AfterWindowChange() {
    const double length = scale_.End() - scale_.Start();
    // The thumb's size is the share of the day that is visible, and its position is the window's
    // end; a window of a quarter of kDay gives a ratio of 0.25.
    slider_->SetThumbRatio(length / TimeScale::kDay);
    slider_->SetPosition(static_cast<int>(scale_.End()));
    WindowChanged(scale_.Start(), scale_.End());
    emit windowChanged(scale_.Start(), scale_.End());
    RefreshMarker();
    update();
}

void CWndCurveBase::SetDay(const DayDate& day) {
    day_ = day;
    RefreshMarker();
    update();
}

void CWndCurveBase::SetPlayPosition(qint64 seconds) {
    // Positions on another day, or any position while the mouse is held, leave the marker alone.
    if (DayOfSeconds(seconds) != day_ || held_) {
        return;
    }
    // Converts wall-clock seconds to seconds since the start of the displayed day.
    scale_.SetCurrent(static_cast<int>(seconds - WallSeconds(day_.ToQDate())));
    RefreshMarker();
    update();
}

void CWndCurveBase::RefreshMarker() {
    const double start = scale_.Start();
    const double end = scale_.End();
    // An inverted window puts the marker at x 0, which DrawMarker skips whenever the plot starts
    // right of 0.
    markerX_ = start > end ? 0 : XOfSecond(scale_.Current());
    hovered_ = scale_.Current();
    markerText_ = TimeText(scale_.Current());
}

QString CWndCurveBase::TimeText(double second) const {
    // Fractions are truncated: 3725.9 gives the day's text followed by 01:02:05.
    const int s = static_cast<int>(second);
    return QStringLiteral("%1 %2:%3:%4")
        .arg(day_.Text())
        .arg(s / 3600, 2, 10, QLatin1Char('0'))
        .arg(s % 3600 / 60, 2, 10, QLatin1Char('0'))
        .arg(s % 60, 2, 10, QLatin1Char('0'));
}

QString CWndCurveBase::HoverText(double /*second*/) const {
    return {};
}

void CWndCurveBase::DrawContent(QPainter& painter, const QRect& plot, double /*start*/,
                                double /*end*/) {
    QPainterPath frame;
    frame.addRoundedRect(plot, 7, 7);
    painter.setPen(Qt::black);
    painter.drawPath(frame);
}

void CWndCurveBase::WindowChanged(double /*start*/, double /*end*/) {}

void CWndCurveBase::DrawBackground(QPainter& painter, const QRect& client) {
    // The top two fifths are white, and the rest is a gradient down to light grey.
    const int upper = client.height() * 2 / 5;
    painter.fillRect(QRect(client.left(), client.top(), client.width(), upper), Qt::white);
    QLinearGradient gradient(0, upper, 0, client.bottom());
    gradient.setColorAt(0, Qt::white);
    gradient.setColorAt(1, QColor(0xE8, 0xE8, 0xE8));
    painter.fillRect(QRect(client.left(), upper, client.width(), client.height() - upper),
                     gradient);
}

void CWndCurveBase::DoubleClickAction(double second) {
    // The second of the displayed day becomes wall-clock seconds for playAt.
    emit playAt(WallSeconds(day_.ToQDate(), static_cast<int>(second)));
}

void CWndCurveBase::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    DrawBackground(painter, rect());
    DrawScale(painter);
    DrawContent(painter, ContentRect(), scale_.Start(), scale_.End());
    DrawMarker(painter);
    // The zoom level's label is shown in a 50 by 24 box at the plot's centre while the timer runs.
    if (zoomLabelTimer_.isActive()) {
        const QString label = QString::fromLatin1(scale_.CurrentLevel().label);
        QFont font = painter.font();
        font.setPixelSize(12);
        painter.setFont(font);
        const QRect box(plot_.center().x() - 25, plot_.center().y() - 12, 50, 24);
        painter.setPen(QColor(0xCA, 0xCA, 0xCA));
        painter.setBrush(QColor(0xFA, 0xFA, 0xFA));
        painter.drawRoundedRect(box, 8, 8);
        painter.setPen(Qt::black);
        painter.drawText(box, Qt::AlignCenter, label);
    }
}

void CWndCurveBase::DrawScale(QPainter& painter) {
    const QRect scale(plot_.left(), plot_.top(), plot_.width(), ScaleHeight() + kTick);
    QFont font = painter.font();
    font.setPixelSize(14);
    font.setBold(false);
    painter.setFont(font);
    painter.setPen(kScalePen);
    painter.drawLine(scale.left(), scale.top(), scale.right(), scale.top());
    const double start = scale_.Start();
    const double end = scale_.End();
    // An empty or inverted window draws only the top line of the scale.
    if (!(start < end)) {
        return;
    }
    const double perSecond = plot_.width() / (end - start);
    const int minor = scale_.CurrentLevel().MinorStep();
    // Small ticks fall at a sixth of the minor step and are drawn only when at least 3 pixels
    // apart; a minor step of 600 gives 100 seconds, which at 0.05 pixels per second is 5 pixels.
    const double small = minor / 6.0;
    // Minor ticks and their small neighbours where they are far enough apart to be seen.
    if (small * perSecond >= 3) {
        // The indices are taken from the window, so only visible small ticks are drawn.
        const auto first = static_cast<long>(std::ceil(start / small));
        const auto last = static_cast<long>(std::floor(end / small));
        for (long i = first; i <= last; ++i) {
            const int x = XOfSecond(static_cast<double>(i) * small);
            painter.drawLine(x, scale.top(), x, scale.top() + kSmallTick);
        }
    }
    for (const int t : scale_.MinorTicks()) {
        const int x = XOfSecond(t);
        painter.drawLine(x, scale.top(), x, scale.top() + kTick);
    }
    // Labels are wall-clock times of the day at every level.
    const int charWidth = painter.fontMetrics().horizontalAdvance(QLatin1Char('0'));
    for (const int t : scale_.MajorTicks()) {
        const int x = XOfSecond(t);
        painter.setPen(kScalePen);
        painter.drawLine(x, scale.top(), x, scale.top() + kTick);
        painter.setPen(kScaleText);
        // The label box starts two characters left of the tick and is six characters wide, enough
        // for "HH:MM".
        painter.drawText(
            QRect(x - 2 * charWidth, scale.top() + kTick, 6 * charWidth, ScaleHeight()),
            Qt::AlignLeft | Qt::AlignBottom, Clock(t));
    }
    // The window's start is labelled at the edge when the first label leaves room for it.
    const std::vector<int> majors = scale_.MajorTicks();
    // The start time goes in the 40 pixels left of the plot when there are no major ticks or the
    // first label starts more than 3 pixels right of the plot's edge.
    if (majors.empty() || XOfSecond(majors.front()) - 2 * charWidth - plot_.left() > 3) {
        painter.setPen(kScaleText);
        painter.drawText(QRect(plot_.left() - 40 - 4, scale.top() + kTick, 40, ScaleHeight()),
                         Qt::AlignRight | Qt::AlignBottom, Clock(static_cast<int>(start)));
    }
}

void CWndCurveBase::DrawMarker(QPainter& painter) {
    // The marker is hidden when it lies outside the plot.
    if (markerX_ < plot_.left() || markerX_ > plot_.right()) {
        return;
    }
    if (!marker_.isNull()) {
        painter.drawImage(markerX_ - marker_.width() / 2, plot_.top(), marker_);
    } else {
        painter.setPen(QPen(QColor(0xFF, 0xFF, 0x00), 1));
        painter.drawLine(markerX_, plot_.top(), markerX_, plot_.bottom());
    }
    QFont font = painter.font();
    font.setPixelSize(12);
    painter.setFont(font);
    const int textWidth = painter.fontMetrics().horizontalAdvance(markerText_) + 4;
    int left = markerX_ - textWidth / 2;
    // The text is kept inside the plot; text wider than the plot starts at its left edge.
    left = std::clamp(left, plot_.left(), std::max(plot_.left(), plot_.right() - textWidth));
    painter.setPen(QColor(0xFF, 0xFF, 0x00));
    painter.drawText(QRect(left, plot_.bottom() - 16, textWidth, 16), Qt::AlignCenter, markerText_);
}

void CWndCurveBase::resizeEvent(QResizeEvent* /*event*/) {
    Layout();
}

void CWndCurveBase::Hover(int x, bool showValue) {
    hovered_ = SecondAtX(x);
    // The marker sits at the pointer's x, not at a tick.
    markerX_ = x;
    markerText_ = TimeText(hovered_);
    if (showValue) {
        const QString value = HoverText(hovered_);
        if (!value.isEmpty()) {
            markerText_ += QLatin1Char(' ') + value;
        }
    }
    update();
}

void CWndCurveBase::mousePressEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    // Only a left press inside the plot starts a hold.
    if (event->button() == Qt::LeftButton && plot_.contains(at)) {
        held_ = true;
        Hover(at.x(), true);
    }
}

void CWndCurveBase::mouseMoveEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    if (held_) {
        // During a hold, x is clamped so the marker stays at the plot's edge when the pointer
        // leaves it.
        Hover(std::clamp(at.x(), plot_.left(), plot_.right()), true);
    } else if (plot_.contains(at)) {
        Hover(at.x(), true);
    }
}

void CWndCurveBase::mouseReleaseEvent(QMouseEvent* /*event*/) {
    // Any button's release ends the hold.
    held_ = false;
}

void CWndCurveBase::mouseDoubleClickEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    if (plot_.contains(at)) {
        DoubleClickAction(SecondAtX(at.x()));
    }
}

void CWndCurveBase::leaveEvent(QEvent* /*event*/) {
    // Leaving during a hold keeps the pointer marker; otherwise the marker returns to the current
    // second.
    if (!held_) {
        RefreshMarker();
        update();
    }
}

void CWndCurveBase::wheelEvent(QWheelEvent* event) {
    // Any delta that is not upward, including zero, zooms out.
    if (event->angleDelta().y() > 0) {
        ZoomIn();
    } else {
        ZoomOut();
    }
}

}  // namespace tv
