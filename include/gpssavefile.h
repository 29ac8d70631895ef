// The GPS track file interface: writes positions to a KML document or to NMEA "$GPRMC" text,
// and reads such text back on a worker thread.
//
// Results: 0 success, 1 failure or a null handle.
#pragma once

#include <stddef.h>
#include <stdint.h>
#include <wchar.h>

#include "avfile_records.h"
#include "tv_export.h"

// A track file object; pointer-sized so that it can carry the object's address.
typedef intptr_t GPSSAVEFILE_HANDLE;

// File kinds of the open calls.
enum {
    GPSSAVEFILE_KIND_KML = 2,
    GPSSAVEFILE_KIND_TEXT = 4,
};

// Reader callbacks run on the handle's reader thread. They must not close the handle that
// calls them.
//
// One position: data points at a _tagAVFILEGPSInfo_S of length bytes, valid during the call.
typedef void (*GPSSAVEFILE_DataCallback)(char* data, int32_t length, uint64_t time, void* user);
// The end of the file was reached (code 0); called once per handle.
typedef void (*GPSSAVEFILE_EndCallback)(int32_t code, GPSSAVEFILE_HANDLE handle, void* user);

TV_API int32_t GPSSAVEFILE_Initialize(void);
TV_API int32_t GPSSAVEFILE_UnInitialize(void);

// Writing: OpenSave, any number of InputGPSData, CloseSave. KML is UTF-8, NMEA text is ASCII,
// both with CR LF line ends. *handle is set only on success.
TV_API int32_t GPSSAVEFILE_OpenSave(int32_t kind, const wchar_t* path, GPSSAVEFILE_HANDLE* handle);
// time: seconds since 1970, UTC. 1 also for a null record, a handle opened for reading, or a
// file that could not take the text.
TV_API int32_t GPSSAVEFILE_InputGPSData(GPSSAVEFILE_HANDLE handle,
                                        const _tagAVFILEGPSInfo_S* record, int64_t time);
// Frees the handle; 1 when written data was lost on the way to the disk.
TV_API int32_t GPSSAVEFILE_CloseSave(GPSSAVEFILE_HANDLE handle);

// Reading: OpenRead (the reader starts paused), the two callback setters, StartRead (and
// PauseRead at will), CloseRead. Text is read as ASCII, or as UTF-16LE when it begins with a
// byte order mark; kind is not needed for that. CloseRead waits for the callback in progress
// and refuses (1, nothing closed) when called from the handle's own callback.
TV_API int32_t GPSSAVEFILE_OpenRead(int32_t kind, const wchar_t* path, GPSSAVEFILE_HANDLE* handle);
TV_API int32_t GPSSAVEFILE_SetGPSDataCB(GPSSAVEFILE_HANDLE handle, void* user,
                                        GPSSAVEFILE_DataCallback callback);
TV_API int32_t GPSSAVEFILE_ReadEnd(GPSSAVEFILE_HANDLE handle, void* user,
                                   GPSSAVEFILE_EndCallback callback);
TV_API int32_t GPSSAVEFILE_StartRead(GPSSAVEFILE_HANDLE handle);
TV_API int32_t GPSSAVEFILE_PauseRead(GPSSAVEFILE_HANDLE handle);
TV_API int32_t GPSSAVEFILE_CloseRead(GPSSAVEFILE_HANDLE handle);
