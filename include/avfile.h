// The recording-file plug-in interface. Every plug-in exports these names; the playback library
// binds them with dlsym and treats a missing one as always failing with 1.
//
// Results: 0 success, 1 failure or a null handle, 2 wrong password (opens and folder checks).
#pragma once

#include <stdint.h>

#include "avfile_records.h"
#include "tv_export.h"

typedef void* AVFILE_HANDLE;

// Search callbacks run on the caller's thread, inside the search call. Writing "stop" into the
// first four bytes of the record's (first) path ends the search.
typedef void (*AVFILE_DayCallback)(DayRecord* record, void* user);
typedef void (*AVFILE_FileCallback)(SearchResult* result, void* user);

TV_API int32_t AVFILE_Initialize(void);
TV_API int32_t AVFILE_UnInitialize(void);

TV_API int32_t AVFILE_CheckFileName(const char* path);
TV_API int32_t AVFILE_CheckFolder(const char* folder, PasswordEntry* passwords, int32_t count,
                                  int32_t checkPassword, void* terminalInfoOut, void* ioNameOut);
TV_API int32_t AVFILE_SearchDay(const char* folder, void* user, AVFILE_DayCallback callback);
TV_API int32_t AVFILE_SearchFile(const char* folder, void* user, AVFILE_FileCallback callback);
TV_API int32_t AVFILE_SearchEvent(const char* folder, void* user, AVFILE_FileCallback callback);

TV_API int32_t AVFILE_FEOpenFile(FileRecord* file, int32_t channel, PasswordEntry* passwords,
                                 int32_t count, int32_t checkPassword, AVFILE_HANDLE* out);
TV_API int32_t AVFILE_FECloseFile(AVFILE_HANDLE handle);
TV_API int32_t AVFILE_FEGetWaveFormat(AVFILE_HANDLE handle, WAVEFORMATEX* format,
                                      int32_t* frameLength, int32_t* codec, int32_t* reserved);
TV_API int32_t AVFILE_FEGetFileInfo(AVFILE_HANDLE handle, RecordFileInfo* info);
TV_API int32_t AVFILE_FEGetIOName(AVFILE_HANDLE handle, void* out);
TV_API int32_t AVFILE_FEGetTerminalInfo(AVFILE_HANDLE handle, void* out);
TV_API int32_t AVFILE_FESeekBegin(AVFILE_HANDLE handle);
TV_API int32_t AVFILE_FEReadFrame(AVFILE_HANDLE handle, FrameDescriptor* result,
                                  FrameDescriptor* request);
TV_API int32_t AVFILE_FESeekIFrame(AVFILE_HANDLE handle, uint32_t timeLow, uint32_t timeHigh);
// Named the other way round from their direction: Backward moves to the next (later) key
// frame, Forward to the previous (earlier) one.
TV_API int32_t AVFILE_FEBackwardIFrame(AVFILE_HANDLE handle, FrameDescriptor* result,
                                       FrameDescriptor* request);
TV_API int32_t AVFILE_FEForwardIFrame(AVFILE_HANDLE handle, FrameDescriptor* result,
                                      FrameDescriptor* request);

TV_API int32_t AVFILE_CheckWaterMark(const char* data, int32_t length);
TV_API int32_t AVFILE_FECopyFile(const char* from, const char* to, int32_t failIfExists);
