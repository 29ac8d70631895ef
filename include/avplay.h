/* The playback library's interface: recording files opened as playback groups of up to ten
 * channels, conversion jobs and GPS separation jobs. Every function returns 0 on success and 1
 * on failure or for a null handle (2: wrong password from an open); the job objects are opaque. */
#pragma once

#include <stdint.h>

#include "avfile.h"
#include "avshow.h"
#include "tv_export.h"
#include "wintypes.h"

#ifdef __cplusplus
namespace tv {
class CMulPlay;
class CAVConvert;
class CGpsSeparation;
}  // namespace tv
typedef tv::CMulPlay* AVPLAY_GROUP;
typedef tv::CAVConvert* AVPLAY_CONVERT;
typedef tv::CGpsSeparation* AVPLAY_SEPARATION;
#else
typedef void* AVPLAY_GROUP;
typedef void* AVPLAY_CONVERT;
typedef void* AVPLAY_SEPARATION;
#endif

/* Callbacks; each receives the user value registered with it. */
typedef void (*AVPLAY_EndCallback)(int32_t channel, void* user);
typedef void (*AVPLAY_InfoFrameCallback)(int32_t channel, const char* data, int32_t length,
                                         uint32_t timeLow, uint32_t timeHigh, void* user);
/* Conversion progress: state AVPLAY_CONVERT_RUNNING with the time converted so far (ms from the
 * start of the recording), AVPLAY_CONVERT_FINISHED once the range is converted and the file
 * completed, or AVPLAY_CONVERT_FAILED when a write failed (disk full, I/O error): the job has
 * ended, the file is not completed and whatever the output path held before is left as it was;
 * milliseconds then gives how far the conversion had come. */
typedef void (*AVPLAY_ConvertCallback)(int32_t state, int32_t milliseconds, void* user);
#define AVPLAY_CONVERT_RUNNING 0
#define AVPLAY_CONVERT_FINISHED 1
#define AVPLAY_CONVERT_FAILED 2
typedef void (*AVPLAY_SeparationFrameCallback)(int32_t frameType, const char* data, int32_t length,
                                               uint32_t timeLow, uint32_t timeHigh, void* user);
typedef void (*AVPLAY_SeparationMsgCallback)(int32_t message, int32_t param, void* user);

/* Library and plug-ins. */
TV_API int32_t AVPLAY_Initialize(void);
TV_API int32_t AVPLAY_UnInitialize(void);
TV_API int32_t AVPLAY_SetDDrawParam(int32_t param);
TV_API int32_t AVPLAY_SetVideoParam(int32_t watermarkOn);
TV_API int32_t AVPLAY_CheckFileName(const char* file, char* pluginOut);
TV_API int32_t AVPLAY_CheckFolder(const char* folder, PasswordEntry* passwords, int32_t count,
                                  int32_t checkPassword, char* pluginOut, void* terminalInfoOut,
                                  void* ioNameOut);
TV_API int32_t AVPLAY_SearchDay(const char* folder, const char* plugin, void* user,
                                AVFILE_DayCallback callback);
TV_API int32_t AVPLAY_SearchFile(const char* folder, const char* plugin, void* user,
                                 AVFILE_FileCallback callback);
TV_API int32_t AVPLAY_SearchEvent(const char* folder, const char* plugin, void* user,
                                  AVFILE_FileCallback callback);
TV_API int32_t AVPLAY_CopyFile(const char* plugin, const char* from, const char* to,
                               int32_t failIfExists);

/* Opening and file information. */
TV_API int32_t AVPLAY_OpenFile(const char* plugin, FileRecord* files, int32_t* channels,
                               HWND* windows, int32_t count, PasswordEntry* passwords,
                               int32_t passwordCount, int32_t checkPassword, AVPLAY_GROUP* group);
TV_API int32_t AVPLAY_OpenFileEx(const char* plugin, const char* files, const char* channels,
                                 const char* windows, int32_t count, AVPLAY_GROUP* group);
TV_API int32_t AVPLAY_CloseFile(AVPLAY_GROUP group);
TV_API int32_t AVPLAY_GetFileInfo(AVPLAY_GROUP group, int32_t channel, RecordFileInfo* out);
TV_API int32_t AVPLAY_GetFileInfoEx(AVPLAY_GROUP group, int32_t channel, char* out);
TV_API int32_t AVPLAY_GetTerminalInfo(AVPLAY_GROUP group, int32_t channel, void* out);
TV_API int32_t AVPLAY_GetIOName(AVPLAY_GROUP group, int32_t channel, void* out);
TV_API int32_t AVPLAY_GetVideoSize(AVPLAY_GROUP group, int32_t channel, int32_t* width,
                                   int32_t* height);

/* Play control and time. */
TV_API int32_t AVPLAY_Play(AVPLAY_GROUP group);
TV_API int32_t AVPLAY_Stop(AVPLAY_GROUP group);
TV_API int32_t AVPLAY_Pause(AVPLAY_GROUP group, int32_t pause);
TV_API int32_t AVPLAY_IsPause(AVPLAY_GROUP group);
TV_API int32_t AVPLAY_PlayOneByOne(AVPLAY_GROUP group);
TV_API int32_t AVPLAY_SetPlayRate(AVPLAY_GROUP group, int32_t rate);
TV_API int32_t AVPLAY_SetMinPlayRate(AVPLAY_GROUP group, int32_t rate);
TV_API int32_t AVPLAY_SetFrameMode(AVPLAY_GROUP group, int32_t mode);
TV_API int32_t AVPLAY_SetPlayMode(AVPLAY_GROUP group, int32_t channel, int32_t mode);
TV_API int32_t AVPLAY_PlayOneFrame(AVPLAY_GROUP group, int32_t channel, int32_t direction);
TV_API int32_t AVPLAY_PlayFirstFrame(AVPLAY_GROUP group);
TV_API int32_t AVPLAY_GetPlayTime(AVPLAY_GROUP group, int32_t channel, int32_t* milliseconds);
TV_API int32_t AVPLAY_GetPlayFullTime(AVPLAY_GROUP group, uint64_t* microseconds);
TV_API int32_t AVPLAY_SetPlayTime(AVPLAY_GROUP group, int32_t channel, int32_t seconds);

/* Display geometry and overlays, forwarded to the channel's display port. */
TV_API int32_t AVPLAY_SetPlayRect(AVPLAY_GROUP group, int32_t channel, const RECT* rect);
TV_API int32_t AVPLAY_SetMirrorMode(AVPLAY_GROUP group, int32_t channel, int32_t mode);
TV_API int32_t AVPLAY_SetZoom(AVPLAY_GROUP group, int32_t channel, int32_t x, int32_t y,
                              int32_t factor);
TV_API int32_t AVPLAY_SetMosaics(AVPLAY_GROUP group, int32_t channel, int32_t x1, int32_t y1,
                                 int32_t x2, int32_t y2);
TV_API int32_t AVPLAY_UpdateMosaics(AVPLAY_GROUP group, int32_t channel, int32_t commit);
TV_API int32_t AVPLAY_SetRClickPt(AVPLAY_GROUP group, int32_t channel, int32_t x, int32_t y);
TV_API int32_t AVPLAY_SetOffsetStart(AVPLAY_GROUP group, int32_t channel, int32_t start, int32_t x,
                                     int32_t y);
TV_API int32_t AVPLAY_SetOffsetEnd(AVPLAY_GROUP group, int32_t channel, int32_t x, int32_t y);
TV_API int32_t AVPLAY_SplitScreen(AVPLAY_GROUP group, int32_t channel, int32_t flags);
TV_API int32_t AVPLAY_ShowOSDText(AVPLAY_GROUP group, int32_t channel, int32_t index,
                                  const char* text, int32_t x, int32_t y, int32_t anchor,
                                  COLORREF colour);
TV_API int32_t AVPLAY_AdjustedWnd(AVPLAY_GROUP group);
TV_API int32_t AVPLAY_SetDisplayCallBack(AVPLAY_GROUP group, void* user,
                                         AVSHOW_DisplayCallback callback);
/* The picture-size notification: an X11 ClientMessage of type message to window, with the
 * channel in its first data word. */
TV_API int32_t AVPLAY_SetMsgInitDraw(AVPLAY_GROUP group, HWND window, uint32_t message);

/* Sound, capture, callbacks, information frames. */
TV_API int32_t AVPLAY_PlaySound(AVPLAY_GROUP group, int32_t channel);
TV_API int32_t AVPLAY_StopSound(AVPLAY_GROUP group);
TV_API int32_t AVPLAY_SetVolume(AVPLAY_GROUP group, int32_t volume);
TV_API int32_t AVPLAY_SetSplitScreenSound(AVPLAY_GROUP group, int32_t channel, int32_t sub);
TV_API int32_t AVPLAY_CaptureBMP(AVPLAY_GROUP group, int32_t channel, const char* path);
TV_API int32_t AVPLAY_CaptureJPEG(AVPLAY_GROUP group, int32_t channel, const char* path);
TV_API int32_t AVPLAY_SetDecCallBack(void* a, void* b, void* c);
TV_API int32_t AVPLAY_SetBFrameCallBack(AVPLAY_GROUP group, void* user,
                                        AVPLAY_InfoFrameCallback callback);
TV_API int32_t AVPLAY_SetEndCallBack(AVPLAY_GROUP group, void* user, AVPLAY_EndCallback callback);
TV_API int32_t AVPLAY_ReadInfoFrame(AVPLAY_GROUP group);
TV_API int32_t AVPLAY_ReadFirstGPSInfo(AVPLAY_GROUP group, int32_t channel, int32_t maxReads,
                                       void* out);

/* GPS separation. */
TV_API int32_t AVPLAY_OpenGPSDataSeparation(const char* plugin, FileRecord* file, int32_t channel,
                                            PasswordEntry* passwords, AVPLAY_SEPARATION* job);
TV_API int32_t AVPLAY_SetGPSDataMsgCallBack(AVPLAY_SEPARATION job, void* user,
                                            AVPLAY_SeparationMsgCallback callback);
TV_API int32_t AVPLAY_SetGPSDataFrameCallBack(AVPLAY_SEPARATION job, void* user,
                                              AVPLAY_SeparationFrameCallback callback);
TV_API int32_t AVPLAY_StartSeparation(AVPLAY_SEPARATION job);
TV_API int32_t AVPLAY_StopSeparation(AVPLAY_SEPARATION job);
TV_API int32_t AVPLAY_CloseSeparation(AVPLAY_SEPARATION job);

/* Conversion to AVI. */
TV_API int32_t AVPLAY_OpenConvert(const char* plugin, FileRecord* files, int32_t* channels,
                                  int32_t count, int32_t mosaic, int32_t audioIndex,
                                  PasswordEntry* passwords, int32_t passwordCount, int32_t* widths,
                                  int32_t* heights, AVPLAY_CONVERT* job);
TV_API int32_t AVPLAY_OpenConvertEx(const char* plugin, const char* files, const char* channels,
                                    int32_t count, int32_t mosaic, int32_t audioIndex,
                                    const char* passwords, int32_t passwordCount, int32_t* widths,
                                    int32_t* heights, AVPLAY_CONVERT* job);
TV_API int32_t AVPLAY_SetConvertCallBack(AVPLAY_CONVERT job, void* user,
                                         AVPLAY_ConvertCallback callback);
TV_API int32_t AVPLAY_StartConvert(AVPLAY_CONVERT job, int32_t startMs, int32_t endMs,
                                   const char* outputPath, int32_t flag);
/* The output is written beside the output path under a private name and takes its place when
 * complete. Start refuses (1) a range outside the recording and an output that is one of the
 * recordings read, through any link. Stop and Close give 1 when the conversion failed. */
TV_API int32_t AVPLAY_StopConvert(AVPLAY_CONVERT job);
TV_API int32_t AVPLAY_CloseConvert(AVPLAY_CONVERT job);
/* The system's error number (errno) of the write that ended the job's last conversion, 0 when
 * none failed; asked once AVPLAY_StopConvert has returned. */
TV_API int32_t AVPLAY_GetConvertError(AVPLAY_CONVERT job, int32_t* error);
