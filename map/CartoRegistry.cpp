/*
 * Keeps one engine registry in a function-local static slot: Create builds it only when none
 * exists, and Destroy frees it together with every map and track it holds. A map's handle is the
 * address of its MapInstance, and a track id maps back to the handle of its map, so track calls
 * reach their widget through FindMap. Removing a map drops its track entries first, and a queued
 * type-pick only reaches a map still registered when it is delivered.
 */
#include "map/CartoRegistry.h"

#include <QCoreApplication>
#include <limits>

namespace tv::carto {
namespace {
std::unique_ptr<CartoRegistry>& Slot() {
    static std::unique_ptr<CartoRegistry> registry;
    return registry;
}
}  // namespace

CartoRegistry* CartoRegistry::Instance() {
    return Slot().get();
}

void CartoRegistry::Create() {
    if (!Slot()) {
        Slot() = std::make_unique<CartoRegistry>();
    }
}

void CartoRegistry::Destroy() {
    Slot().reset();
}

CartoRegistry::~CartoRegistry() {
    tracks_.clear();
    maps_.clear();
}

MAP_HANDLE CartoRegistry::AddMap(std::unique_ptr<MapInstance> map) {
    // The handle is the object's own address, which stays the same after the unique_ptr is moved
    // into maps_.
    MAP_HANDLE handle = map.get();
    if (MapWidget* widget = map->Widget()) {
        // Queued, and through the application object: the callback may free this very map.
        QObject::connect(
            widget, &MapWidget::TypePicked, QCoreApplication::instance(),
            [handle](int mapType) {
                // Looked up again when the queued call runs: if the registry was destroyed or the
                // map removed in the meantime, the pick is dropped.
                if (CartoRegistry* registry = Instance()) {
                    if (MapInstance* target = registry->FindMap(handle)) {
                        target->ReportTypePicked(mapType);
                    }
                }
            },
            Qt::QueuedConnection);
    }
    maps_.emplace(handle, std::move(map));
    return handle;
}

MapInstance* CartoRegistry::FindMap(MAP_HANDLE handle) const {
    const auto it = maps_.find(handle);
    return it == maps_.end() ? nullptr : it->second.get();
}

bool CartoRegistry::RemoveMap(MAP_HANDLE handle) {
    const auto it = maps_.find(handle);
    if (it == maps_.end()) {
        return false;
    }
    // erase returns the next iterator. Every track entry of this map goes, so no id is left naming
    // a freed handle.
    for (auto t = tracks_.begin(); t != tracks_.end();) {
        t = t->second == handle ? tracks_.erase(t) : std::next(t);
    }
    maps_.erase(it);
    return true;
}

int32_t CartoRegistry::AddTrack(MAP_HANDLE handle) {
    MapInstance* map = FindMap(handle);
    // An unknown handle and a map without a widget both give -1.
    if (map == nullptr || map->Widget() == nullptr) {
        return -1;
    }
    // Ids are never reused while the engine lives, so a stale id cannot reach a newer track.
    if (nextTrack_ == std::numeric_limits<int32_t>::max()) {
        return -1;
    }
    // Ids start at 1 and count up, so the first track gets 1 and the second 2.
    const int32_t id = nextTrack_++;
    map->Widget()->AddTrack(id);
    tracks_.emplace(id, handle);
    return id;
}

CartoRegistry::TrackRef CartoRegistry::FindTrack(int32_t id) const {
    const auto it = tracks_.find(id);
    if (it == tracks_.end()) {
        return {};
    }
    MapInstance* map = FindMap(it->second);
    MapWidget* widget = map != nullptr ? map->Widget() : nullptr;
    if (widget == nullptr) {
        return {};
    }
    return {widget, widget->FindTrack(id)};
}

bool CartoRegistry::RemoveTrack(int32_t id) {
    const auto it = tracks_.find(id);
    if (it == tracks_.end()) {
        return false;
    }
    // The map is looked up before the entry is erased; the id counts as deleted even when the
    // widget is already gone.
    MapInstance* map = FindMap(it->second);
    tracks_.erase(it);
    if (map != nullptr && map->Widget() != nullptr) {
        map->Widget()->RemoveTrack(id);
    }
    return true;
}

}  // namespace tv::carto
