// A small recording-file plug-in for the plug-in manager's tests. TEST_PLUGIN_NAME is the word a
// path must contain to be accepted; every call is appended to the file named by
// TV_TEST_PLUGIN_LOG.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "avfile.h"

namespace {

// Writes one line, "<TEST_PLUGIN_NAME> <what>", per call. The temporary stream closes at the end
// of the statement, so the line is in the file when the call returns. Without the variable,
// nothing is written.
void Note(const char* what) {
    if (const char* path = std::getenv("TV_TEST_PLUGIN_LOG")) {
        std::ofstream(path, std::ios::app) << TEST_PLUGIN_NAME << ' ' << what << '\n';
    }
}

bool Accepts(const char* path) {
    // A null path is refused. A path containing "both" is accepted by every build of this plug-in,
    // so two plug-ins can claim one path.
    return path != nullptr &&
           (std::strstr(path, TEST_PLUGIN_NAME) != nullptr || std::strstr(path, "both") != nullptr);
}

}  // namespace

TV_API int32_t AVFILE_Initialize(void) {
    Note("init");
    return 0;
}

TV_API int32_t AVFILE_UnInitialize(void) {
    Note("uninit");
    return 0;
}

TV_API int32_t AVFILE_CheckFileName(const char* path) {
    // 0 means accepted and 1 refused.
    return Accepts(path) ? 0 : 1;
}

#ifndef TEST_PLUGIN_MINIMAL
namespace {
// Every successful open hands out the address of this one variable as the handle.
int g_handle = 0;
}

TV_API int32_t AVFILE_CheckFolder(const char* folder, PasswordEntry*, int32_t, int32_t, void*,
                                  void*) {
    return Accepts(folder) ? 3 : 1;
}

TV_API int32_t AVFILE_SearchFile(const char* folder, void* user, AVFILE_FileCallback callback) {
    SearchResult result{};
    // snprintf cuts a path that is too long to fit paths[0].
    std::snprintf(result.paths[0], sizeof result.paths[0], "%s/%s", folder, TEST_PLUGIN_NAME);
    result.count = 1;
    callback(&result, user);
    return 0;
}

TV_API int32_t AVFILE_FEOpenFile(FileRecord* file, int32_t, PasswordEntry*, int32_t, int32_t,
                                 AVFILE_HANDLE* out) {
    // "locked" is tested before Accepts, so such a path returns TEST_PLUGIN_LOCKED even if it
    // would be refused; *out is untouched on both failures.
    if (std::strstr(file->path, "locked") != nullptr) {
        return TEST_PLUGIN_LOCKED;
    }
    if (!Accepts(file->path)) {
        return 1;
    }
    *out = &g_handle;
    Note("open");
    return 0;
}

TV_API int32_t AVFILE_FECloseFile(AVFILE_HANDLE) {
    Note("close");
    return 0;
}

TV_API int32_t AVFILE_FECopyFile(const char*, const char*, int32_t failIfExists) {
    // Logs the flag passed as 1, 0, or any other value as "?".
    Note(failIfExists == 1 ? "copy 1" : failIfExists == 0 ? "copy 0" : "copy ?");
    return 0;
}

TV_API int32_t AVFILE_FEReadFrame(AVFILE_HANDLE, FrameDescriptor* result, FrameDescriptor*) {
    // Logs whether the caller cleared result->length before calling. It fills nothing and always
    // returns 1.
    Note(result->length == 0 ? "read cleared" : "read dirty");
    return 1;
}
#endif
