// MAP: the map engine (libcarto). A slippy map drawn into a host window of the program, with one
// vehicle and its tip, GPS tracks, and the coordinate conversions used for Chinese map datums.
//
// Every call returns 0 on success and 1 on failure or for a null or unknown handle. Texts are wide
// (wchar_t); coordinates are decimal degrees, as text ("%.07f") or double. Map calls must come
// from the thread that runs the QApplication; calls from another thread fail with 1.
#pragma once

#include <stdint.h>
#include <wchar.h>

#include "tv_export.h"

#ifdef __cplusplus
extern "C" {
#endif

// Opaque handle of one map, pointer-sized.
typedef void* MAP_HANDLE;

// Called on the GUI thread when the user acts on the map. For MAP_EVENT_MAP_TYPE, text holds the
// decimal number of the map type the user picked (for example L"3"); id and arg are 0.
typedef void (*MAP_MARKER_CB)(intptr_t user, const wchar_t* text, int32_t event, int32_t id,
                              intptr_t arg);

enum {
    MAP_EVENT_MAP_TYPE = 1,
};

// Datums of MAP_ConvertGps.
enum {
    MAP_DATUM_WGS84 = 0,
    MAP_DATUM_GCJ02 = 1,
    MAP_DATUM_BD09 = 2,
};

// Once at start-up, before any map.
TV_API int32_t MAP_Initialize(void);
// Once after every map has been freed: frees what is left (maps, tracks, tile workers).
TV_API int32_t MAP_UnInitialize(void);
// The language file of the program (UTF-8 path); remembered for the engine's own texts.
TV_API int32_t MAP_InitLangague(const char* languageFile);

// Creates a map filling the host widget whose native window id is hostWnd, centred on lon/lat.
// mapType selects the tile source together with source: L"default" (or empty) picks the built-in
// source of the type; otherwise source is an online template ("https://host/{z}/{x}/{y}.png"),
// an MBTiles file or a tile folder ("<folder>/{z}/{x}/{y}.png" or ".jpg"). showControls non-zero
// shows the zoom buttons and the map-type picker, which offers the types listed in typeList
// (comma-separated numbers, for example L"0,3"). reserved1 and reserved2 are 0.
TV_API int32_t MAP_InitMap(int32_t mapType, uintptr_t hostWnd, int32_t reserved1,
                           const wchar_t* lon, const wchar_t* lat, int32_t reserved2,
                           const wchar_t* source, int32_t showControls, const wchar_t* typeList,
                           MAP_HANDLE* map);
TV_API int32_t MAP_SetMapMarkerCB(MAP_HANDLE map, intptr_t user, MAP_MARKER_CB callback);
// 0 once the source is open and the tiles of the first view have arrived or failed; 1 until then.
TV_API int32_t MAP_IsLoadComplete(MAP_HANDLE map);
// Recentres the map. zoom 1..19 also sets the zoom level; 0 keeps it. flags is 0.
TV_API int32_t MAP_SetCenter(MAP_HANDLE map, const wchar_t* lon, const wchar_t* lat, int32_t zoom,
                             int32_t flags);
// Refits the map to its host window after the host was resized.
TV_API int32_t MAP_MoveWnd(MAP_HANDLE map);
TV_API int32_t MAP_FreeMap(MAP_HANDLE map);

// Vehicle 0 is the only vehicle; other ids fail.
TV_API int32_t MAP_InsertVehicle(MAP_HANDLE map, int32_t vehicle);
TV_API int32_t MAP_SetVehicleName(MAP_HANDLE map, int32_t vehicle, const wchar_t* name);
TV_API int32_t MAP_SelectVehicle(MAP_HANDLE map, int32_t vehicle);
// sector: course in 45-degree steps, 0 = north, clockwise (taken modulo 8). state is 0 and icon
// is L"" (reserved). tip is a rich-text (HTML) fragment shown beside the selected vehicle; the
// class "b" is drawn bold.
TV_API int32_t MAP_UpdateVehicle(MAP_HANDLE map, int32_t vehicle, const wchar_t* lon,
                                 const wchar_t* lat, int32_t sector, int32_t state,
                                 const wchar_t* speed, const wchar_t* icon, const wchar_t* tip);

// Tracks: ids are unique in the process and never -1; pushed points appear at the next draw.
TV_API int32_t MAP_TKInsertTrack(MAP_HANDLE map, int32_t* track);
TV_API int32_t MAP_TKPushPoint(int32_t track, const wchar_t* lon, const wchar_t* lat);
TV_API int32_t MAP_TKDrawPoint(int32_t track);
TV_API int32_t MAP_TKDeleteTrack(int32_t track);

// WGS-84 to GCJ-02; positions outside China come back unchanged.
TV_API int32_t MAP_FixGps(double lon, double lat, double* outLon, double* outLat);
// From one MAP_DATUM_* to another: WGS-84 or GCJ-02 to GCJ-02 or BD-09 (and a datum to itself).
// Positions outside China come back unchanged.
TV_API int32_t MAP_ConvertGps(int32_t from, double lon, double lat, int32_t to, double* outLon,
                              double* outLat);

#ifdef __cplusplus
}  // extern "C"
#endif
