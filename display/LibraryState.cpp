#include "display/LibraryState.h"

#include <X11/Xlib.h>

#include <cstdlib>
#include <cstring>

#include "common/DiagLog.h"
#include "display/Rgb13Converter.h"
#include "display/Rgb565Converter.h"

namespace tv {

std::atomic<int>& LibraryState::AcceleratedUnusable() {
    static std::atomic<int> flag{0};
    return flag;
}

std::atomic<int>& LibraryState::SoftwareForced() {
    static std::atomic<int> flag{0};
    return flag;
}

bool LibraryState::EnvironmentForcesSoftware() {
    const char* value = std::getenv("TARNVIEW_DISPLAY");
    return value != nullptr && std::strcmp(value, "x11") == 0;
}

namespace {

__attribute__((constructor)) void LoadLibrary() {
    XInitThreads();
    Rgb13Converter::Instance();
    Rgb565Converter::Instance();
    if (DiagLog* log = DiagLog::Instance()) {
        log->SetModuleName("liblumen");
    }
}

__attribute__((destructor)) void UnloadLibrary() {
    DiagLog::DestroyInstance();
}

}  // namespace

}  // namespace tv
