#include "map/MapInstance.h"

#include <memory>
#include <string>

namespace tv::carto {

MapInstance::MapInstance(QWidget* host, const Options& options)
    : host_(host), widget_(new MapWidget(host)) {
    widget_->SetControlsVisible(options.showControls);
    widget_->SetTypeChoices(options.types, options.mapType);
    widget_->setGeometry(host->rect());
    widget_->SetCenter(options.center, options.zoom);
    widget_->SetSource(options.source.CreateWorker());
    widget_->show();
}

MapInstance::~MapInstance() {
    // The widget is the host's child; when the host still stands, take it back and delete it now,
    // which also stops its tile thread and aborts its network replies.
    std::unique_ptr<MapWidget> owned(widget_.data());
}

void MapInstance::FitToHost() {
    if (widget_ && host_) {
        widget_->setGeometry(host_->rect());
    }
}

void MapInstance::ReportTypePicked(int mapType) const {
    if (callback_ == nullptr) {
        return;
    }
    const std::wstring text = std::to_wstring(mapType);
    callback_(user_, text.c_str(), MAP_EVENT_MAP_TYPE, 0, 0);
}

}  // namespace tv::carto
