/*
 * Implements the map window around a MapViewport: a TileLayer draws the tiles, the tracks and the
 * vehicle are drawn over them, and the scale bar and attribution go on top. Each view change goes
 * through ViewChanged, which updates the viewport size, asks the tile layer to prepare for the
 * view, latches load state and schedules a repaint. The tile layer's Changed signal re-prepares
 * the current view, so tiles that arrive later get painted. Dragging pans the viewport, while
 * wheel, double click and the zoom buttons go through ZoomAt.
 */
#include "map/MapWidget.h"

#include <QComboBox>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>
#include <QWheelEvent>

#include "map/ScaleBar.h"
#include "map/SourceChoice.h"
#include "map/TrackPainter.h"

namespace tv::carto {

MapWidget::MapWidget(QWidget* parent)
    : QWidget(parent),
      zoomIn_(new QToolButton(this)),
      zoomOut_(new QToolButton(this)),
      typePicker_(new QComboBox(this)) {
    setObjectName(QStringLiteral("cartoMap"));
    zoomIn_->setObjectName(QStringLiteral("zoomIn"));
    zoomOut_->setObjectName(QStringLiteral("zoomOut"));
    typePicker_->setObjectName(QStringLiteral("mapTypePicker"));
    // Qt does not erase the background before paintEvent.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // With tracking off, mouseMoveEvent arrives only while a button is held, which is when a drag
    // pans the map.
    setMouseTracking(false);
    setFocusPolicy(Qt::ClickFocus);
    setCursor(Qt::OpenHandCursor);
    zoomIn_->setText(QStringLiteral("+"));
    zoomOut_->setText(QStringLiteral("\u2212"));
    zoomIn_->setToolTip(tr("Zoom in"));
    zoomOut_->setToolTip(tr("Zoom out"));
    for (QToolButton* button : {zoomIn_, zoomOut_}) {
        button->setFixedSize(28, 28);
        button->setCursor(Qt::ArrowCursor);
    }
    // Both buttons zoom around the widget's centre through SetZoom.
    connect(zoomIn_, &QToolButton::clicked, this, [this] { SetZoom(view_.Zoom() + 1); });
    connect(zoomOut_, &QToolButton::clicked, this, [this] { SetZoom(view_.Zoom() - 1); });
    typePicker_->setCursor(Qt::ArrowCursor);
    typePicker_->hide();
    // activated fires only on a user's choice, so setCurrentIndex in SetTypeChoices never emits
    // TypePicked.
    connect(typePicker_, &QComboBox::activated, this,
            [this](int index) { emit TypePicked(typePicker_->itemData(index).toInt()); });
    connect(&tiles_, &TileLayer::Changed, this, [this] {
        tiles_.Prepare(view_);
        update();
    });
    LayoutControls();
}

MapWidget::~MapWidget() = default;

// A new source must settle again before IsLoadComplete reports true.
void MapWidget::SetSource(std::unique_ptr<TileWorker> worker) {
    tiles_.SetSource(std::move(worker));
    loadComplete_ = false;
    ViewChanged();
}

void MapWidget::SetTypeChoices(const QList<int>& types, int current) {
    typePicker_->clear();
    for (int type : types) {
        typePicker_->addItem(SourceChoice::TypeName(type), type);
    }
    const int index = typePicker_->findData(current);
    if (index >= 0) {
        typePicker_->setCurrentIndex(index);
    }
    typePicker_->adjustSize();
    // Shown only when controls are on and there is at least one type.
    typePicker_->setVisible(controlsVisible_ && !types.isEmpty());
    LayoutControls();
}

void MapWidget::SetControlsVisible(bool visible) {
    controlsVisible_ = visible;
    zoomIn_->setVisible(visible);
    zoomOut_->setVisible(visible);
    typePicker_->setVisible(visible && typePicker_->count() > 0);
}

void MapWidget::SetCenter(LonLat center, int zoom) {
    // A zoom of 0 or less keeps the current level.
    if (zoom > 0) {
        view_.SetZoom(zoom);
    }
    view_.SetCenter(center);
    ViewChanged();
}

void MapWidget::SetZoom(int zoom) {
    ZoomAt(zoom, QPointF(width() / 2.0, height() / 2.0));
}

bool MapWidget::IsLoadComplete() {
    if (!loadComplete_ && tiles_.IsSettled(view_)) {
        loadComplete_ = true;
    }
    return loadComplete_;
}

Track& MapWidget::AddTrack(int32_t id) {
    // operator[] reuses an existing slot, so adding a known id replaces its track with a fresh,
    // empty one.
    auto& slot = tracks_[id];
    slot = std::make_unique<Track>();
    return *slot;
}

Track* MapWidget::FindTrack(int32_t id) {
    const auto it = tracks_.find(id);
    return it == tracks_.end() ? nullptr : it->second.get();
}

bool MapWidget::RemoveTrack(int32_t id) {
    if (tracks_.erase(id) == 0) {
        return false;
    }
    update();
    return true;
}

qlonglong MapWidget::DrawnTrackPoints() const {
    qlonglong total = 0;
    for (const auto& [id, track] : tracks_) {
        total += static_cast<qlonglong>(track->DrawnCount());
    }
    return total;
}

void MapWidget::ViewChanged() {
    // The viewport does not follow the widget's size itself, so the size is copied in before tiles
    // are prepared for it.
    view_.SetSize(size());
    tiles_.Prepare(view_);
    // Called for its side effect of latching loadComplete_ once the tiles settle.
    IsLoadComplete();
    update();
}

void MapWidget::ZoomAt(int zoom, QPointF at) {
    // ZoomAround measures the cursor from the window centre, so the size must be current first.
    view_.SetSize(size());
    view_.ZoomAround(zoom, at);
    ViewChanged();
}

void MapWidget::LayoutControls() {
    zoomIn_->move(8, 8);
    zoomOut_->move(8, 8 + zoomIn_->height() + 2);
    // Right-aligned with an 8 px margin, held at x 0 when the widget is narrower than the picker.
    typePicker_->move(std::max(0, width() - typePicker_->width() - 8), 8);
}

void MapWidget::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    // The size is copied here too, so painting uses the widget's present size.
    view_.SetSize(size());
    tiles_.Paint(painter, view_);
    for (auto& [id, track] : tracks_) {
        TrackPainter::Paint(painter, view_, *track);
    }
    vehicle_.Paint(painter, view_);
    PaintOverlay(painter);
}

void MapWidget::PaintOverlay(QPainter& painter) {
    const double mpp = WebMercator::MetresPerPixel(view_.CenterLonLat().lat, view_.Zoom());
    // The scale bar is chosen from metres per pixel at the centre's latitude, with 120 passed to
    // Choose, and anchored 10 px from the bottom-left.
    ScaleBar::Paint(painter, QPointF(10, height() - 10), ScaleBar::Choose(mpp, 120));

    const QString attribution = Attribution();
    if (attribution.isEmpty()) {
        return;
    }
    painter.save();
    QFont font = painter.font();
    // Never smaller than 6 pt, which also covers a font whose point size reads -1.
    font.setPointSizeF(std::max(6.0, font.pointSizeF() * 0.85));
    painter.setFont(font);
    QRectF box = painter.fontMetrics().boundingRect(attribution);
    box.adjust(-4, -1, 4, 1);
    // Sits in the bottom-right corner on a translucent white box.
    box.moveBottomRight(QPointF(width(), height()));
    painter.fillRect(box, QColor(255, 255, 255, 190));
    painter.setPen(QColor(40, 40, 40));
    painter.drawText(box, Qt::AlignCenter, attribution);
    painter.restore();
}

void MapWidget::resizeEvent(QResizeEvent* /*event*/) {
    LayoutControls();
    ViewChanged();
}

void MapWidget::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        dragging_ = true;
        dragLast_ = event->position();
        setCursor(Qt::ClosedHandCursor);
    }
}

void MapWidget::mouseMoveEvent(QMouseEvent* event) {
    if (!dragging_) {
        return;
    }
    const QPointF now = event->position();
    // dragLast_ moves on each event, so each pan uses only the distance since the previous move.
    view_.PanBy(now - dragLast_);
    dragLast_ = now;
    ViewChanged();
}

void MapWidget::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && dragging_) {
        dragging_ = false;
        setCursor(Qt::OpenHandCursor);
    }
}

void MapWidget::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        ZoomAt(view_.Zoom() + 1, event->position());
    } else if (event->button() == Qt::RightButton) {
        ZoomAt(view_.Zoom() - 1, event->position());
    }
}

void MapWidget::wheelEvent(QWheelEvent* event) {
    // Wheel units add up until they reach 120, one notch; three 40-unit events from a fine-grained
    // wheel give one step. Integer division truncates toward zero, so -130 gives -1 step and a
    // rest of -10.
    wheelRest_ += event->angleDelta().y();
    const int steps = wheelRest_ / 120;
    if (steps != 0) {
        wheelRest_ -= steps * 120;
        ZoomAt(view_.Zoom() + steps, event->position());
    }
    event->accept();
}

}  // namespace tv::carto
