#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

class QWidget;

namespace tv {

// One map of the engine in a host widget, with its vehicle and its track, and the texts the map
// shows for a position: coordinates, speed, direction and the vehicle's tip. GUI thread only.
class CGMap {
  public:
    // Called when the user picks a map type in the map.
    using MapTypeHandler = std::function<void(int mapType)>;

    // What the tip of the vehicle shows.
    struct TipLines {
        QString playTime;   // "yyyy-MM-dd hh:mm:ss"
        QString speed;      // speed text, with the direction when the recorder reports it
        QString secondary;  // the terminal information's second text
        QString longitude;
        QString latitude;
        QStringList status;  // status texts, joined by ","
    };

    CGMap() = default;
    CGMap(const CGMap&) = delete;
    CGMap& operator=(const CGMap&) = delete;
    virtual ~CGMap();

    // Creates the map filling host (a native window is made for it), centred on lon/lat, then
    // recentres it there. source is the tile source (empty or "default" for the built-in one).
    bool Init(QWidget* host, int mapType, const QString& lon, const QString& lat,
              const QString& source = QString());
    // Frees the map (the vehicle and the track go with it).
    void Free();
    bool IsOpen() const { return map_ != nullptr; }
    // Registers the handler of the map-type picker; false without a map.
    bool SetMapTypeHandler(MapTypeHandler handler);
    bool IsLoadComplete() const;
    bool SetCenter(const QString& lon, const QString& lat, int zoom = 0);
    void MoveWnd();

    // The track: created when missing, deleted and forgotten.
    bool EnsureTrack();
    void DeleteTrack();
    bool HasTrack() const { return track_ != -1; }
    int TrackId() const { return track_; }
    void PushTrackPoint(const QString& lon, const QString& lat);

    bool HasVehicle() const { return vehicle_ != -1; }
    // Inserts vehicle 0 with its name when it does not exist; true when it was inserted now.
    bool InsertVehicle(const QString& name);
    bool UpdateVehicle(const QString& lon, const QString& lat, int sector, const QString& speed,
                       const QString& tip);
    void SelectVehicle();

    // Texts and arithmetic of a position.
    static QString Coordinate(double degrees);
    // The position as the map type draws it: BD-09 for type 3, GCJ-02 for type 0 with fixGps.
    static void MapPosition(int mapType, int fixGps, double& lon, double& lat);
    // Course in whole degrees to 45-degree sectors, 0 = north.
    static int DirectionSector(int course);
    // Name of a sector (texts 20601..20608).
    static QString DirectionText(int sector);
    // speedHundredths in the recorder's unit (unitFlag 1 = km/h, else mph); speedUnit 2 shows
    // "mp/h", anything else "km/h".
    static QString SpeedText(int speedHundredths, int unitFlag, int speedUnit);
    // The tip as an HTML fragment.
    static QString Tip(const TipLines& lines);
    // Status texts of the 28-byte status block (empty when the block is shorter than 3 bytes).
    static QStringList StatusTexts(const unsigned char* block, int size);

  private:
    static void OnMarker(intptr_t user, const wchar_t* text, int32_t event, int32_t id,
                         intptr_t arg);

    void* map_ = nullptr;
    int track_ = -1;
    int vehicle_ = -1;
    MapTypeHandler onMapType_;
};

}  // namespace tv
