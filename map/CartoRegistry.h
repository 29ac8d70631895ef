#pragma once

#include <QString>
#include <cstdint>
#include <map>
#include <memory>

#include "map.h"
#include "map/MapInstance.h"

namespace tv::carto {

// The engine's state between MAP_Initialize and MAP_UnInitialize: the live maps by handle and
// the tracks by id (track calls name only the track, so its map is found here).
class CartoRegistry {
  public:
    static CartoRegistry* Instance();
    static void Create();
    static void Destroy();

    CartoRegistry() = default;
    ~CartoRegistry();
    CartoRegistry(const CartoRegistry&) = delete;
    CartoRegistry& operator=(const CartoRegistry&) = delete;

    MAP_HANDLE AddMap(std::unique_ptr<MapInstance> map);
    MapInstance* FindMap(MAP_HANDLE handle) const;
    bool RemoveMap(MAP_HANDLE handle);

    // A new track on a map; -1 when the map has no widget any more.
    int32_t AddTrack(MAP_HANDLE handle);
    struct TrackRef {
        MapWidget* widget = nullptr;
        Track* track = nullptr;
    };
    // Both null when the id is unknown or its map has gone.
    TrackRef FindTrack(int32_t id) const;
    bool RemoveTrack(int32_t id);

    void SetLanguageFile(const QString& file) { languageFile_ = file; }
    QString LanguageFile() const { return languageFile_; }

  private:
    std::map<MAP_HANDLE, std::unique_ptr<MapInstance>> maps_;
    std::map<int32_t, MAP_HANDLE> tracks_;
    int32_t nextTrack_ = 1;
    QString languageFile_;
};

}  // namespace tv::carto
