// The MAP functions: argument checks, the GUI-thread rule, and hand-over to the registry.

#include <QApplication>
#include <QThread>
#include <QWidget>
#include <memory>

#include "common/DiagLog.h"
#include "common/Utils.h"
#include "map.h"
#include "map/CartoRegistry.h"
#include "map/GeoConvert.h"
#include "map/WideText.h"

using tv::carto::CartoRegistry;
using tv::carto::GeoConvert;
using tv::carto::LonLat;
using tv::carto::MapInstance;
using tv::carto::MapWidget;
using tv::carto::SourceChoice;
using tv::carto::WideText;

namespace {

// Every MAP function returns kOk (0) on success and kFail (1) otherwise; MAP_IsLoadComplete also
// uses kFail for a map that is still loading.
constexpr int32_t kOk = 0;
constexpr int32_t kFail = 1;

// Widgets live on the application's thread; the registry is touched only there.
CartoRegistry* GuiRegistry() {
    // Returns null when the application object is missing or is only a QCoreApplication
    // (qobject_cast to QApplication fails, so no widgets exist), or when the caller is on another
    // thread; each entry point that needs the registry then returns kFail.
    QCoreApplication* app = QCoreApplication::instance();
    if (qobject_cast<QApplication*>(app) == nullptr || QThread::currentThread() != app->thread()) {
        return nullptr;
    }
    return CartoRegistry::Instance();
}

// Null when off the GUI thread, when the handle is unknown, or when the instance's host window has
// been destroyed, since MapInstance::Widget then returns null.
MapWidget* GuiWidget(MAP_HANDLE map) {
    CartoRegistry* registry = GuiRegistry();
    MapInstance* instance = registry != nullptr ? registry->FindMap(map) : nullptr;
    return instance != nullptr ? instance->Widget() : nullptr;
}

// Longitude is parsed with 180 and latitude with 90 as the second argument to WideText::Degrees;
// if either fails, the whole position is rejected.
std::optional<LonLat> Position(const wchar_t* lon, const wchar_t* lat) {
    const auto x = WideText::Degrees(lon, 180.0);
    const auto y = WideText::Degrees(lat, 90.0);
    if (!x || !y) {
        return std::nullopt;
    }
    return LonLat{*x, *y};
}

// Splits on commas and skips empty parts, non-integers and negative numbers, keeping the first of
// any duplicates in their listed order; for example " 3, x,1,3,,-2" with current 5 gives [3, 1,
// 5].
QList<int> TypeList(const QString& text, int current) {
    QList<int> types;
    for (const QString& part : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const int type = part.trimmed().toInt(&ok);
        if (ok && type >= 0 && !types.contains(type)) {
            types.append(type);
        }
    }
    // The current type is appended only when something valid was listed, so an empty or
    // all-invalid list stays empty and MapWidget::SetTypeChoices then hides the picker.
    if (!types.isEmpty() && !types.contains(current)) {
        types.append(current);
    }
    return types;
}

}  // namespace

// The log module is named before the first log line, then the registry is created; unlike
// teardown, this call makes no thread check.
TV_API int32_t MAP_Initialize(void) {
    if (tv::DiagLog* log = tv::DiagLog::Instance()) {
        log->SetModuleName("libcarto");
    }
    CartoRegistry::Create();
    TV_LOG(3, "map engine initialised");
    return kOk;
}

// Proceeds when there is no application object at all, but refuses any thread other than the
// application's.
TV_API int32_t MAP_UnInitialize(void) {
    QCoreApplication* app = QCoreApplication::instance();
    if (app != nullptr && QThread::currentThread() != app->thread()) {
        return kFail;
    }
    CartoRegistry::Destroy();
    TV_LOG(3, "map engine released");
    return kOk;
}

// Needs the GUI thread and a non-null path; the path is read as UTF-8.
TV_API int32_t MAP_InitLangague(const char* languageFile) {
    CartoRegistry* registry = GuiRegistry();
    if (registry == nullptr || languageFile == nullptr) {
        return kFail;
    }
    registry->SetLanguageFile(QString::fromUtf8(languageFile));
    TV_LOG(3, "language file %s", languageFile);
    return kOk;
}

TV_API int32_t MAP_InitMap(int32_t mapType, uintptr_t hostWnd, int32_t /*reserved1*/,
                           const wchar_t* lon, const wchar_t* lat, int32_t /*reserved2*/,
                           const wchar_t* source, int32_t showControls, const wchar_t* typeList,
                           MAP_HANDLE* map) {
    // *map is nulled right after this check, so every later failure returns a null handle.
    if (map == nullptr) {
        return kFail;
    }
    *map = nullptr;
    CartoRegistry* registry = GuiRegistry();
    if (registry == nullptr || hostWnd == 0) {
        return kFail;
    }
    // QWidget::find only knows widgets of this application, so an id of a window from elsewhere
    // yields null and the call fails.
    QWidget* host = QWidget::find(static_cast<WId>(hostWnd));
    const auto center = Position(lon, lat);
    if (host == nullptr || !center) {
        TV_LOG(1, "MAP_InitMap: %s", host == nullptr ? "no host window" : "bad centre");
        return kFail;
    }
    // zoom is left at the Options default of 15; the reserved arguments are ignored.
    MapInstance::Options options;
    options.mapType = mapType;
    options.center = *center;
    // SourceChoice::Resolve picks the tile source from the map type, the caller's source text and
    // the executable's folder.
    options.source = SourceChoice::Resolve(mapType, WideText::ToQString(source),
                                           QString::fromStdString(tv::ExeFolder()));
    options.showControls = showControls != 0;
    options.types = TypeList(WideText::ToQString(typeList), mapType);
    TV_LOG(3, "MAP_InitMap type %d source kind %d %s", mapType,
           static_cast<int>(options.source.kind), qUtf8Printable(options.source.location));
    *map = registry->AddMap(std::make_unique<MapInstance>(host, options));
    return kOk;
}

// Replaces any earlier callback and user value. A null callback makes ReportTypePicked return
// without calling anything. Because this needs only the instance, it succeeds even after the host
// window has gone.
TV_API int32_t MAP_SetMapMarkerCB(MAP_HANDLE map, intptr_t user, MAP_MARKER_CB callback) {
    CartoRegistry* registry = GuiRegistry();
    MapInstance* instance = registry != nullptr ? registry->FindMap(map) : nullptr;
    if (instance == nullptr) {
        return kFail;
    }
    instance->SetMarkerCallback(user, callback);
    return kOk;
}

// kFail covers both a map still loading and a bad handle or thread; loaded state is sticky in
// MapWidget.
TV_API int32_t MAP_IsLoadComplete(MAP_HANDLE map) {
    MapWidget* widget = GuiWidget(map);
    return widget != nullptr && widget->IsLoadComplete() ? kOk : kFail;
}

// A zoom of 0 or less keeps the current level because MapWidget::SetCenter skips it; larger values
// are clamped by the viewport. Flags are ignored.
TV_API int32_t MAP_SetCenter(MAP_HANDLE map, const wchar_t* lon, const wchar_t* lat, int32_t zoom,
                             int32_t /*flags*/) {
    MapWidget* widget = GuiWidget(map);
    const auto center = Position(lon, lat);
    if (widget == nullptr || !center) {
        return kFail;
    }
    widget->SetCenter(*center, zoom);
    return kOk;
}

// Sets the widget's geometry to the host's current rectangle; fails once the host, and the widget
// with it, is gone.
TV_API int32_t MAP_MoveWnd(MAP_HANDLE map) {
    CartoRegistry* registry = GuiRegistry();
    MapInstance* instance = registry != nullptr ? registry->FindMap(map) : nullptr;
    if (instance == nullptr || instance->Widget() == nullptr) {
        return kFail;
    }
    instance->FitToHost();
    return kOk;
}

// An unknown handle makes RemoveMap fail, which gives kFail.
TV_API int32_t MAP_FreeMap(MAP_HANDLE map) {
    CartoRegistry* registry = GuiRegistry();
    return registry != nullptr && registry->RemoveMap(map) ? kOk : kFail;
}

// Only vehicle 0 is accepted, because each widget holds a single Vehicle.
TV_API int32_t MAP_InsertVehicle(MAP_HANDLE map, int32_t vehicle) {
    MapWidget* widget = GuiWidget(map);
    if (widget == nullptr || vehicle != 0) {
        return kFail;
    }
    widget->GetVehicle().Insert();
    widget->Refresh();
    return kOk;
}

// The vehicle must have been inserted first; the name is cut to 256 UTF-16 units.
TV_API int32_t MAP_SetVehicleName(MAP_HANDLE map, int32_t vehicle, const wchar_t* name) {
    MapWidget* widget = GuiWidget(map);
    if (widget == nullptr || vehicle != 0 || !widget->GetVehicle().Exists()) {
        return kFail;
    }
    widget->GetVehicle().SetName(WideText::ToQString(name).left(256));
    widget->Refresh();
    return kOk;
}

TV_API int32_t MAP_SelectVehicle(MAP_HANDLE map, int32_t vehicle) {
    MapWidget* widget = GuiWidget(map);
    if (widget == nullptr || vehicle != 0 || !widget->GetVehicle().Exists()) {
        return kFail;
    }
    widget->GetVehicle().Select();
    widget->Refresh();
    return kOk;
}

// Speed text is cut to 64 units, while the tip is passed whole; state and icon are ignored, and
// sector is passed on unchanged.
TV_API int32_t MAP_UpdateVehicle(MAP_HANDLE map, int32_t vehicle, const wchar_t* lon,
                                 const wchar_t* lat, int32_t sector, int32_t /*state*/,
                                 const wchar_t* speed, const wchar_t* /*icon*/,
                                 const wchar_t* tip) {
    MapWidget* widget = GuiWidget(map);
    const auto position = Position(lon, lat);
    if (widget == nullptr || vehicle != 0 || !widget->GetVehicle().Exists() || !position) {
        return kFail;
    }
    widget->GetVehicle().Update(*position, sector, WideText::ToQString(speed).left(64),
                                WideText::ToQString(tip));
    widget->Refresh();
    return kOk;
}

// Track ids come from the registry, not from the map. A negative id means failure, and *track is
// then left untouched.
TV_API int32_t MAP_TKInsertTrack(MAP_HANDLE map, int32_t* track) {
    CartoRegistry* registry = GuiRegistry();
    if (registry == nullptr || track == nullptr) {
        return kFail;
    }
    const int32_t id = registry->AddTrack(map);
    if (id < 0) {
        return kFail;
    }
    *track = id;
    return kOk;
}

// Push does not repaint. MAP_TKDrawPoint commits the pushed points and repaints the map that owns
// the track.
TV_API int32_t MAP_TKPushPoint(int32_t track, const wchar_t* lon, const wchar_t* lat) {
    CartoRegistry* registry = GuiRegistry();
    const auto position = Position(lon, lat);
    if (registry == nullptr || !position) {
        return kFail;
    }
    const CartoRegistry::TrackRef ref = registry->FindTrack(track);
    if (ref.track == nullptr) {
        return kFail;
    }
    ref.track->Push(*position);
    return kOk;
}

// TrackRef carries the owning widget along with the track, so the right map is refreshed; a
// default TrackRef has a null track and fails here.
TV_API int32_t MAP_TKDrawPoint(int32_t track) {
    CartoRegistry* registry = GuiRegistry();
    const CartoRegistry::TrackRef ref =
        registry != nullptr ? registry->FindTrack(track) : CartoRegistry::TrackRef{};
    if (ref.track == nullptr) {
        return kFail;
    }
    ref.track->Commit();
    ref.widget->Refresh();
    return kOk;
}

TV_API int32_t MAP_TKDeleteTrack(int32_t track) {
    CartoRegistry* registry = GuiRegistry();
    return registry != nullptr && registry->RemoveTrack(track) ? kOk : kFail;
}

// Applies the WGS-84 to GCJ-02 shift directly, with no datum range checks; only the out pointers
// are validated.
TV_API int32_t MAP_FixGps(double lon, double lat, double* outLon, double* outLat) {
    if (outLon == nullptr || outLat == nullptr) {
        return kFail;
    }
    const LonLat p = GeoConvert::WgsToGcj({lon, lat});
    *outLon = p.lon;
    *outLat = p.lat;
    return kOk;
}

TV_API int32_t MAP_ConvertGps(int32_t from, double lon, double lat, int32_t to, double* outLon,
                              double* outLat) {
    if (outLon == nullptr || outLat == nullptr) {
        return kFail;
    }
    // Only conversions where to is not before from pass the check: WGS-84 to BD-09 is accepted,
    // BD-09 to WGS-84 returns kFail.
    const bool known = from >= MAP_DATUM_WGS84 && from <= MAP_DATUM_BD09;
    const bool forward = known && to >= from && to <= MAP_DATUM_BD09;
    if (!forward) {
        return kFail;
    }
    LonLat p{lon, lat};
    // The same datum, or a point that OutOfChina rejects, is returned unchanged. From WGS-84 to
    // BD-09 both shifts apply; from WGS-84 to the middle datum only the first applies; from the
    // middle datum to BD-09 only the second applies.
    if (from != to && !GeoConvert::OutOfChina(p)) {
        if (from == MAP_DATUM_WGS84) {
            p = GeoConvert::WgsToGcj(p);
        }
        if (to == MAP_DATUM_BD09) {
            p = GeoConvert::GcjToBd(p);
        }
    }
    *outLon = p.lon;
    *outLat = p.lat;
    return kOk;
}
