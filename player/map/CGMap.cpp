/*
 * Wraps one map handle of the engine's C interface together with the ids of its single vehicle and
 * its track, plus static helpers that turn a GPS record into the strings the engine takes. Init
 * must succeed before any other member reaches the engine; each member checks the handle or the id
 * and otherwise does nothing or returns false. Texts cross into the engine as wide strings. Free
 * drops the track, the handle, the vehicle id and the map-type handler together. The engine
 * reports the picked map type through the static OnMarker, which finds the object from the user
 * value it was registered with.
 */
#include "CGMap.h"

#include <QWidget>
#include <cstdint>
#include <string>

#include "map.h"
#include "player/app/CLanguage.h"

namespace tv {

namespace {

constexpr int kTextFirstDirection = 20601;
constexpr int kTextIgnitionOn = 20300;
constexpr int kTextIgnitionOff = 20301;
constexpr int kTextBrake = 20302;
constexpr int kTextLeftTurn = 20303;
constexpr int kTextRightTurn = 20304;
constexpr int kTextTime = 20402;
constexpr int kTextSpeed = 20508;
constexpr int kTextDriver = 20507;
constexpr int kTextPosition = 20310;
constexpr int kTextStatus = 20409;

constexpr double kKmhToMph = 0.6213712;
constexpr double kMphToKmh = 1.609344;

// map_ is held as void*; every engine call casts it back here.
MAP_HANDLE Handle(void* map) {
    return static_cast<MAP_HANDLE>(map);
}

// The engine's texts are wide; a null-terminated copy lives as long as the call.
std::wstring Wide(const QString& text) {
    return text.toStdWString();
}

// Trailing ASCII or full-width colons are stripped and one ASCII colon is added, so "Time:" and
// "Time：" both become <span class ='b'>Time:</span>; the text is HTML-escaped first.
QString Label(int number) {
    QString text = CLanguage::Instance().GetText(number);
    // The language files carry labels with or without their colon.
    while (text.endsWith(QLatin1Char(':')) || text.endsWith(QChar(0xFF1A))) {
        text.chop(1);
    }
    return QStringLiteral("<span class ='b'>") + text.toHtmlEscaped() + QStringLiteral(":</span>");
}

}  // namespace

CGMap::~CGMap() {
    // Destruction frees the map, so the engine's handle never outlives this object.
    Free();
}

bool CGMap::Init(QWidget* host, int mapType, const QString& lon, const QString& lat,
                 const QString& source) {
    // Any earlier map is dropped first, so a failed Init leaves the object without a map.
    Free();
    if (host == nullptr) {
        return false;
    }
    // winId creates the host's native window if it has none yet; the engine receives its handle as
    // an integer.
    const auto window = static_cast<uintptr_t>(host->winId());
    const std::wstring wlon = Wide(lon);
    const std::wstring wlat = Wide(lat);
    // An empty source is passed as "default".
    const std::wstring wsource = Wide(source.isEmpty() ? QStringLiteral("default") : source);
    MAP_HANDLE map = nullptr;
    // A non-zero result and a null handle both count as failure, and map_ is left null.
    if (MAP_InitMap(mapType, window, 0, wlon.c_str(), wlat.c_str(), 0, wsource.c_str(), 1, L"0,3",
                    &map) != 0 ||
        map == nullptr) {
        return false;
    }
    map_ = map;
    MAP_SetCenter(map, wlon.c_str(), wlat.c_str(), 0, 0);
    return true;
}

void CGMap::Free() {
    if (map_ == nullptr) {
        return;
    }
    // The track is deleted before the map it was drawn on is freed.
    DeleteTrack();
    MAP_FreeMap(Handle(map_));
    map_ = nullptr;
    vehicle_ = -1;
    // The handler is cleared because its registration went with the freed map; SetMapTypeHandler
    // must be called again after the next Init.
    onMapType_ = nullptr;
}

bool CGMap::SetMapTypeHandler(MapTypeHandler handler) {
    if (map_ == nullptr) {
        return false;
    }
    // The handler is stored before registering, so it is in place however soon the engine calls
    // back. Since this object's address is the user value, copying is deleted.
    onMapType_ = std::move(handler);
    return MAP_SetMapMarkerCB(Handle(map_), reinterpret_cast<intptr_t>(this), &CGMap::OnMarker) ==
           0;
}

void CGMap::OnMarker(intptr_t user, const wchar_t* text, int32_t event, int32_t /*id*/,
                     intptr_t /*arg*/) {
    // The engine hands back the user value it was given: this map's address.
    auto* self = reinterpret_cast<CGMap*>(user);  // NOLINT(performance-no-int-to-ptr)
    // Only map-type events with a text and a handler are handled. The text is trimmed and parsed
    // as a decimal integer: e.g. " 3 " gives 3, while unparsable text is ignored.
    if (self == nullptr || event != MAP_EVENT_MAP_TYPE || text == nullptr || !self->onMapType_) {
        return;
    }
    bool ok = false;
    const int type = QString::fromWCharArray(text).trimmed().toInt(&ok);
    if (ok) {
        self->onMapType_(type);
    }
}

bool CGMap::IsLoadComplete() const {
    // A zero result from the engine means the load is complete; without a map the answer is false.
    return map_ != nullptr && MAP_IsLoadComplete(Handle(map_)) == 0;
}

bool CGMap::SetCenter(const QString& lon, const QString& lat, int zoom) {
    if (map_ == nullptr) {
        return false;
    }
    return MAP_SetCenter(Handle(map_), Wide(lon).c_str(), Wide(lat).c_str(), zoom, 0) == 0;
}

void CGMap::MoveWnd() {
    if (map_ != nullptr) {
        MAP_MoveWnd(Handle(map_));
    }
}

bool CGMap::EnsureTrack() {
    // An existing track is kept, so calling this for every position creates only one track.
    if (track_ != -1) {
        return true;
    }
    if (map_ == nullptr) {
        return false;
    }
    int32_t track = -1;
    if (MAP_TKInsertTrack(Handle(map_), &track) != 0) {
        return false;
    }
    track_ = track;
    return true;
}

void CGMap::DeleteTrack() {
    if (track_ != -1) {
        // Tracks are addressed by id alone, without the map handle.
        MAP_TKDeleteTrack(track_);
        track_ = -1;
    }
}

void CGMap::PushTrackPoint(const QString& lon, const QString& lat) {
    if (track_ == -1) {
        return;
    }
    MAP_TKPushPoint(track_, Wide(lon).c_str(), Wide(lat).c_str());
    // Each point is drawn as soon as it is pushed.
    MAP_TKDrawPoint(track_);
}

bool CGMap::InsertVehicle(const QString& name) {
    // Returns false both without a map and when the vehicle exists already, so true means it was
    // inserted by this call.
    if (map_ == nullptr || vehicle_ != -1) {
        return false;
    }
    if (MAP_InsertVehicle(Handle(map_), 0) != 0) {
        return false;
    }
    // Only vehicle 0 is ever inserted, so at most one vehicle is kept.
    vehicle_ = 0;
    MAP_SetVehicleName(Handle(map_), vehicle_, Wide(name).c_str());
    return true;
}

bool CGMap::UpdateVehicle(const QString& lon, const QString& lat, int sector, const QString& speed,
                          const QString& tip) {
    if (map_ == nullptr || vehicle_ == -1) {
        return false;
    }
    return MAP_UpdateVehicle(Handle(map_), vehicle_, Wide(lon).c_str(), Wide(lat).c_str(), sector,
                             0, Wide(speed).c_str(), L"", Wide(tip).c_str()) == 0;
}

void CGMap::SelectVehicle() {
    if (map_ != nullptr && vehicle_ != -1) {
        MAP_SelectVehicle(Handle(map_), vehicle_);
    }
}

QString CGMap::Coordinate(double degrees) {
    // Seven decimals, e.g. 113.2644 becomes "113.2644000".
    return QString::asprintf("%.07f", degrees);
}

void CGMap::MapPosition(int mapType, int fixGps, double& lon, double& lat) {
    double outLon = lon;
    double outLat = lat;
    // outLon and outLat are copied back only on success, so a failed conversion, or any map type
    // other than 3 and 0 with fixGps, leaves lon and lat unchanged.
    if (mapType == 3) {
        if (MAP_ConvertGps(MAP_DATUM_WGS84, lon, lat, MAP_DATUM_BD09, &outLon, &outLat) != 0) {
            return;
        }
    } else if (mapType == 0 && fixGps != 0) {
        if (MAP_FixGps(lon, lat, &outLon, &outLat) != 0) {
            return;
        }
    } else {
        return;
    }
    lon = outLon;
    lat = outLat;
}

// Adding 22 rounds to the nearest 45°: 22 gives 0, 23 gives 1, 337 gives 7 and 338 gives 8 % 8 =
// 0.
int CGMap::DirectionSector(int course) {
    // Courses beyond 359 come from bad records; the modulo keeps them in a sector.
    return ((course + 22) / 45) % 8;
}

QString CGMap::DirectionText(int sector) {
    // Negative sectors are wrapped into 0..7 first; e.g. -1 gives 7, the last of the eight texts.
    return CLanguage::Instance().GetText(kTextFirstDirection + ((sector % 8) + 8) % 8);
}

QString CGMap::SpeedText(int speedHundredths, int unitFlag, int speedUnit) {
    // Hundredths are truncated to tenths, converted to the other unit, and divided by 10 for
    // printing; e.g. 12345 in km/h gives 1234 tenths, so 123.4 km/h, or 1234 × 0.6213712 / 10 ≈
    // 76.7 mp/h.
    const int tenths = speedHundredths / 10;
    double kmh = 0;
    double mph = 0;
    if (unitFlag == 1) {
        kmh = tenths;
        mph = tenths * kKmhToMph;
    } else {
        mph = tenths;
        kmh = tenths * kMphToKmh;
    }
    if (speedUnit == 2) {
        return QString::asprintf("%.01lf mp/h", mph / 10);
    }
    return QString::asprintf("%.01lf km/h", kmh / 10);
}

QString CGMap::Tip(const TipLines& lines) {
    // Each line is a bold label followed by an HTML-escaped value, except longitude and latitude,
    // which are inserted as given.
    const QString br = QStringLiteral("<br/>");
    QString tip;
    tip += Label(kTextTime) + lines.playTime.toHtmlEscaped() + br;
    tip += Label(kTextSpeed) + lines.speed.toHtmlEscaped() + br;
    tip += Label(kTextDriver) + lines.secondary.toHtmlEscaped() + br;
    tip += Label(kTextPosition) + lines.longitude + QStringLiteral(", ") + lines.latitude + br;
    tip += Label(kTextStatus) + lines.status.join(QLatin1Char(',')).toHtmlEscaped();
    tip += br + QStringLiteral("<span class ='b'>") + QStringLiteral("&nbsp;");
    return tip;
}

QStringList CGMap::StatusTexts(const unsigned char* block, int size) {
    QStringList texts;
    // Null or fewer than 3 bytes give an empty list.
    if (block == nullptr || size < 3) {
        return texts;
    }
    CLanguage& language = CLanguage::Instance();
    // Byte 0 gives ignition on for 1, off for 0 and neither for other values. A non-zero byte 1
    // adds the brake text; bits 0 and 1 of byte 2 add left and right turn. E.g. {1, 0, 3} gives
    // ignition on, left, right.
    if (block[0] == 1) {
        texts << language.GetText(kTextIgnitionOn);
    } else if (block[0] == 0) {
        texts << language.GetText(kTextIgnitionOff);
    }
    if (block[1] != 0) {
        texts << language.GetText(kTextBrake);
    }
    if ((block[2] & 0x01) != 0) {
        texts << language.GetText(kTextLeftTurn);
    }
    if ((block[2] & 0x02) != 0) {
        texts << language.GetText(kTextRightTurn);
    }
    return texts;
}

}  // namespace tv
