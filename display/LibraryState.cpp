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

std::atomic<int>& LibraryState::AcceleratedInSoftware() {
    static std::atomic<int> flag{0};
    return flag;
}

namespace {

bool DisplayEnvironmentIs(const char* wanted) {
    const char* value = std::getenv("TARNVIEW_DISPLAY");
    return value != nullptr && std::strcmp(value, wanted) == 0;
}

}  // namespace

bool LibraryState::EnvironmentForcesSoftware() {
    return DisplayEnvironmentIs("x11");
}

bool LibraryState::EnvironmentForcesGl() {
    return DisplayEnvironmentIs("gl");
}

namespace {

// The log goes with the library's static objects when it is unloaded; destroying it from a
// destructor function as well would free it twice.
__attribute__((constructor)) void LoadLibrary() {
    XInitThreads();
    Rgb13Converter::Instance();
    Rgb565Converter::Instance();
    if (DiagLog* log = DiagLog::Instance()) {
        log->SetModuleName("liblumen");
    }
}

}  // namespace

}  // namespace tv
