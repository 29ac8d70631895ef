#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

#include "map.h"
#include "map/MapWidget.h"
#include "map/SourceChoice.h"

namespace tv::carto {

// One map handle: the map widget placed in its host window, and the user's callback.
class MapInstance {
  public:
    struct Options {
        int mapType = 0;
        LonLat center;
        int zoom = 15;
        SourceChoice source;
        bool showControls = true;
        QList<int> types;
    };

    MapInstance(QWidget* host, const Options& options);
    ~MapInstance();
    MapInstance(const MapInstance&) = delete;
    MapInstance& operator=(const MapInstance&) = delete;

    // Null once the host window has gone (and the map widget with it).
    MapWidget* Widget() const { return widget_.data(); }
    void FitToHost();
    void SetMarkerCallback(intptr_t user, MAP_MARKER_CB callback) {
        user_ = user;
        callback_ = callback;
    }
    // Calls the marker callback with the wide text of the picked map type.
    void ReportTypePicked(int mapType) const;

  private:
    QPointer<QWidget> host_;
    QPointer<MapWidget> widget_;  // a child of the host
    intptr_t user_ = 0;
    MAP_MARKER_CB callback_ = nullptr;
};

}  // namespace tv::carto
