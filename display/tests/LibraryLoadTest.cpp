// The library as a program loads it at run time, in a process of its own: used with a display
// port and a sound port, then unloaded (or not) before the process exits.
#include <dlfcn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>

#include "avshow.h"

namespace {

template <typename Fn>
Fn Bind(void* library, const char* name) {
    return reinterpret_cast<Fn>(::dlsym(library, name));
}

// Exit status of the child, or -1 when it died of a signal.
int LoadUseAndExit(bool unloadFirst) {
    pid_t child = ::fork();
    if (child == 0) {
        void* library = ::dlopen(LUMEN_LIBRARY, RTLD_NOW | RTLD_LOCAL);
        if (library == nullptr) {
            ::_exit(10);
        }
        auto initialize = Bind<int32_t (*)()>(library, "AVSHOW_Initialize");
        auto openDraw = Bind<int32_t (*)(AVSHOW_HANDLE*)>(library, "AVSHOW_DWOpenDraw");
        auto initDraw = Bind<int32_t (*)(AVSHOW_HANDLE, int32_t, int32_t, int32_t)>(
            library, "AVSHOW_DWInitDraw");
        auto closeDraw = Bind<int32_t (*)(AVSHOW_HANDLE)>(library, "AVSHOW_DWCloseDraw");
        auto openWave = Bind<int32_t (*)(AVSHOW_HANDLE*)>(library, "AVSHOW_WVOpenWave");
        auto closeWave = Bind<int32_t (*)(AVSHOW_HANDLE)>(library, "AVSHOW_WVCloseWave");
        if (initialize == nullptr || openDraw == nullptr || initDraw == nullptr ||
            closeDraw == nullptr || openWave == nullptr || closeWave == nullptr) {
            ::_exit(11);
        }
        AVSHOW_HANDLE draw = nullptr;
        AVSHOW_HANDLE wave = nullptr;
        if (initialize() != 0 || openDraw(&draw) != 0 || initDraw(draw, 64, 48, 0) != 0 ||
            closeDraw(draw) != 0 || openWave(&wave) != 0 || closeWave(wave) != 0) {
            ::_exit(12);
        }
        if (unloadFirst && ::dlclose(library) != 0) {
            ::_exit(13);
        }
        std::exit(0);  // runs the exit handlers and the library's finalisers
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child) {
        return -2;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(LumenLibraryLoad, ProcessExitsCleanlyWithTheLibraryLoaded) {
    EXPECT_EQ(LoadUseAndExit(false), 0);
}

TEST(LumenLibraryLoad, UnloadsCleanly) {
    EXPECT_EQ(LoadUseAndExit(true), 0);
}

}  // namespace
