#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <map>
#include <memory>

#include "map/MapViewport.h"
#include "map/TileLayer.h"
#include "map/Track.h"
#include "map/Vehicle.h"

class QComboBox;
class QToolButton;

namespace tv::carto {

// The map window: tiles, tracks and the vehicle, with drag to pan, wheel, double click and
// buttons to zoom, a scale bar, the source's attribution and a map-type picker.
class MapWidget : public QWidget {
    Q_OBJECT
    // Read-only state for tools and tests that hold only the widget.
    Q_PROPERTY(int zoom READ Zoom)
    Q_PROPERTY(double centerLon READ CenterLon)
    Q_PROPERTY(double centerLat READ CenterLat)
    Q_PROPERTY(QString vehicleName READ VehicleName)
    Q_PROPERTY(QString vehicleTip READ VehicleTip)
    Q_PROPERTY(int trackCount READ TrackCount)
    Q_PROPERTY(qlonglong drawnTrackPoints READ DrawnTrackPoints)
    Q_PROPERTY(QString attribution READ Attribution)
  public:
    explicit MapWidget(QWidget* parent = nullptr);
    ~MapWidget() override;
    MapWidget(const MapWidget&) = delete;
    MapWidget& operator=(const MapWidget&) = delete;

    void SetSource(std::unique_ptr<TileWorker> worker);
    // Map types offered by the picker and the one shown as chosen; an empty list hides it.
    void SetTypeChoices(const QList<int>& types, int current);
    void SetControlsVisible(bool visible);

    void SetCenter(LonLat center, int zoom);
    void SetZoom(int zoom);
    const MapViewport& View() const { return view_; }
    // Sticky: once the first view has loaded the map stays loaded.
    bool IsLoadComplete();

    Vehicle& GetVehicle() { return vehicle_; }
    // Tracks by the process-wide ids handed out by the registry.
    Track& AddTrack(int32_t id);
    Track* FindTrack(int32_t id);
    bool RemoveTrack(int32_t id);
    // Repaints after a change of vehicle or tracks.
    void Refresh() { update(); }

    int Zoom() const { return view_.Zoom(); }
    double CenterLon() const { return view_.CenterLonLat().lon; }
    double CenterLat() const { return view_.CenterLonLat().lat; }
    QString VehicleName() const { return vehicle_.Name(); }
    QString VehicleTip() const { return vehicle_.TipText(); }
    int TrackCount() const { return static_cast<int>(tracks_.size()); }
    qlonglong DrawnTrackPoints() const;
    QString Attribution() const { return tiles_.Attribution(); }

  signals:
    void TypePicked(int mapType);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

  private:
    void ViewChanged();
    void ZoomAt(int zoom, QPointF at);
    void LayoutControls();
    void PaintOverlay(QPainter& painter);

    MapViewport view_;
    TileLayer tiles_;
    Vehicle vehicle_;
    std::map<int32_t, std::unique_ptr<Track>> tracks_;
    bool loadComplete_ = false;
    bool dragging_ = false;
    QPointF dragLast_;
    int wheelRest_ = 0;
    QToolButton* zoomIn_ = nullptr;    // child
    QToolButton* zoomOut_ = nullptr;   // child
    QComboBox* typePicker_ = nullptr;  // child
    bool controlsVisible_ = true;
};

}  // namespace tv::carto
