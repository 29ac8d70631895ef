/* The interface as a C caller sees it: same record layout, same calls. */
#include <stddef.h>

#include "gpssavefile.h"

_Static_assert(sizeof(_tagAVFILEGPSInfo_S) == 44, "record size");
_Static_assert(offsetof(_tagAVFILEGPSInfo_S, speed) == 10, "speed offset");
_Static_assert(offsetof(_tagAVFILEGPSInfo_S, latitude) == 20, "latitude offset");
_Static_assert(sizeof(GPSSAVEFILE_HANDLE) == sizeof(void*), "handle holds a pointer");

/* Writes one southern, eastern position; the result of the close, or -1. */
int WriteOnePositionFromC(int32_t kind, const wchar_t* path) {
    GPSSAVEFILE_HANDLE handle = 0;
    _tagAVFILEGPSInfo_S record = {0};
    if (GPSSAVEFILE_OpenSave(kind, path, &handle) != 0) {
        return -1;
    }
    record.valid = 1;
    record.speedUnit = 1;
    record.course = 90;
    record.speed = 1852;
    record.longitude = 151.25;
    record.latitude = -33.5;
    if (GPSSAVEFILE_InputGPSData(handle, &record, 0) != 0) {
        GPSSAVEFILE_CloseSave(handle);
        return -1;
    }
    return GPSSAVEFILE_CloseSave(handle);
}
