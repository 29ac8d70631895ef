// Library start and stop, and the requests that go straight to a plug-in.
#include <algorithm>
#include <cstring>
#include <string>

#include "avplay.h"
#include "common/DiagLog.h"
#include "playback/exports/KinemaLibrary.h"
#include "playback/group/WaterMarkText.h"
#include "playback/pluginhost/CAVFileMgr.h"

using tv::KinemaLibrary;

namespace {

// The log goes with the library's static objects when it is unloaded; destroying it again from
// a destructor function would free it twice.
__attribute__((constructor)) void ModuleLoaded() {
    // Instance may return no log; the module name is set only when one exists.
    if (tv::DiagLog* log = tv::DiagLog::Instance()) {
        log->SetModuleName("libkinema");
    }
}

// The caller's buffer holds a file name of up to 259 characters.
void CopyName(const std::string& name, char* out) {
    // The name's 259 characters plus the terminating '\0'. A 300-character name is cut to its
    // first 259 characters with out[259] = '\0'; an empty name writes only the terminator.
    constexpr size_t kRoom = 260;
    const size_t length = std::min(name.size(), kRoom - 1);
    std::memcpy(out, name.data(), length);
    out[length] = '\0';
}

}  // namespace

// The plug-ins load before AVSHOW_Initialize runs. LoadPlugins loads nothing while the manager
// already holds plug-ins, so a repeated call keeps them. The result is always 0.
int32_t AVPLAY_Initialize(void) {
    KinemaLibrary::LoadPlugins();
    AVSHOW_Initialize();
    return 0;
}

// Every separation job is closed before the manager is destroyed. A later call that reaches
// Manager creates a new, empty manager.
int32_t AVPLAY_UnInitialize(void) {
    KinemaLibrary::Release();
    return 0;
}

// The parameter is accepted and ignored.
int32_t AVPLAY_SetDDrawParam(int32_t /*param*/) {
    return 0;
}

int32_t AVPLAY_SetVideoParam(int32_t watermarkOn) {
    // Any nonzero value switches the watermark on and is stored as 1; zero stores 0.
    tv::WaterMarkText::DisplaySwitch() = watermarkOn != 0 ? 1 : 0;
    return 0;
}

int32_t AVPLAY_CheckFileName(const char* file, char* pluginOut) {
    // A null file returns 1 without consulting the manager.
    if (file == nullptr) {
        return 1;
    }
    std::string name;
    const int32_t result = KinemaLibrary::Manager().CheckFile(file, &name);
    // The manager's result is passed back unchanged; the plug-in name is copied only on success,
    // and only when the caller gave a buffer.
    if (result == 0 && pluginOut != nullptr) {
        CopyName(name, pluginOut);
    }
    return result;
}

int32_t AVPLAY_CheckFolder(const char* folder, PasswordEntry* passwords, int32_t count,
                           int32_t checkPassword, char* pluginOut, void* terminalInfoOut,
                           void* ioNameOut) {
    if (folder == nullptr) {
        return 1;
    }
    std::string name;
    const int32_t result = KinemaLibrary::Manager().CheckFolder(
        folder, passwords, count, checkPassword, &name, terminalInfoOut, ioNameOut);
    // Results 0 and 3 both come with a plug-in name; any other result leaves pluginOut untouched.
    if ((result == 0 || result == 3) && pluginOut != nullptr) {
        CopyName(name, pluginOut);
    }
    return result;
}

int32_t AVPLAY_SearchDay(const char* folder, const char* plugin, void* user,
                         AVFILE_DayCallback callback) {
    // Only the plug-in name is checked here; folder goes to the manager as given, even when null.
    if (plugin == nullptr) {
        return 1;
    }
    return KinemaLibrary::Manager().SearchDay(folder, plugin, user, callback);
}

int32_t AVPLAY_SearchFile(const char* folder, const char* plugin, void* user,
                          AVFILE_FileCallback callback) {
    if (plugin == nullptr) {
        return 1;
    }
    return KinemaLibrary::Manager().SearchFile(folder, plugin, user, callback);
}

int32_t AVPLAY_SearchEvent(const char* folder, const char* plugin, void* user,
                           AVFILE_FileCallback callback) {
    if (plugin == nullptr) {
        return 1;
    }
    return KinemaLibrary::Manager().SearchEvent(folder, plugin, user, callback);
}

int32_t AVPLAY_CopyFile(const char* plugin, const char* from, const char* to,
                        int32_t failIfExists) {
    if (plugin == nullptr) {
        return 1;
    }
    return KinemaLibrary::Manager().CopyFile(plugin, from, to, failIfExists);
}
