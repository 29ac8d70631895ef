/* The header as a C caller sees it: same record layout, same calls. */
#include <stddef.h>

#include "scoutlink.h"

_Static_assert(sizeof(DeviceRecord) == 520, "DeviceRecord size");
_Static_assert(offsetof(DeviceRecord, name) == 96, "name offset");
_Static_assert(offsetof(DeviceRecord, ip) == 456, "ip offset");

static void OnResult(DeviceRecord* record, int32_t status, void* user) {
    (void)record;
    (void)status;
    (void)user;
}

SCOUTLINK_SearchCallBack ScoutLinkCallbackFromC(void) {
    return OnResult;
}
