// The exported SCOUTLINK_ calls.
#include "common/DiagLog.h"
#include "scoutlink.h"
#include "scoutlink/CScoutLink.h"

namespace {

// Runs when the library is loaded, so the log carries the module name before any SCOUTLINK_ call.
__attribute__((constructor)) void NameModuleLog() {
    if (tv::DiagLog* log = tv::DiagLog::Instance()) {
        log->SetModuleName("libscoutlink");
    }
}

}  // namespace

TV_API int32_t SCOUTLINK_SetSearchCallBack(void* user, SCOUTLINK_SearchCallBack callback) {
    tv::CScoutLink::Instance().SetCallBack(user, callback);
    return 0;
}

TV_API int32_t SCOUTLINK_StopSearchDevice(void) {
    tv::CScoutLink::Instance().Stop();
    return 0;
}

// Returns 1 for a bad port or a failed start, else 0.
TV_API int32_t SCOUTLINK_StartSearchDevice(int32_t port) {
    return tv::CScoutLink::Instance().Start(port);
}
